/*
 * Answers questions about registered types by scanning the engine's registry and by cutting up
 * their full names. GetAllTypes gathers engine::Object and the types below it, and the other scans
 * filter that list. Generic types are recognised by text alone, from the part of the name before
 * the first angle bracket.
 */
#include "framework/reflection/TypesGetter.h"

#include "engine/core/Object.h"

namespace Velkor::Tools {

namespace {
using engine::reflect::TypeInfo;

std::string LastPiece(const std::string& text, char separator) {
    const size_t at = text.rfind(separator);
    return at == std::string::npos ? text : text.substr(at + 1);
}
}  // namespace

TypesGetter::TypeList TypesGetter::GetAllTypes() {
    const TypeInfo* root = engine::reflect::Of<engine::Object>();
    if (!root) return {};
    TypeList all{root};
    for (const TypeInfo* t : engine::reflect::SubclassesOf(*root, false)) all.push_back(t);
    return all;
}

TypesGetter::TypeList TypesGetter::GetTypesThatImplementsInterface(const TypeInfo& type) {
    TypeList out;
    // Abstract types are left out because CreateAll makes an instance of each type found.
    for (const TypeInfo* t : GetAllTypes())
        if (t->IsSubclassOf(type) && t->IsConcrete()) out.push_back(t);
    return out;
}

TypesGetter::TypeList TypesGetter::GetTypesThatImplementsGenericClass(const std::string& genericDefinition) {
    TypeList out;
    for (const TypeInfo* t : GetAllTypes()) {
        const TypeInfo* base = t->Base();
        // A plain base has an empty definition, so an empty argument is refused here; otherwise it
        // would match all of them.
        if (base && GenericDefinition(base->fullName) == genericDefinition && !genericDefinition.empty())
            out.push_back(t);
    }
    return out;
}

TypesGetter::TypeList TypesGetter::GetAllTypesImplementingOpenGenericInterface(const std::string&) { return {}; }

std::string TypesGetter::GetSimpleName(const TypeInfo& t) { return GetSimpleName(t.fullName, false); }

std::string TypesGetter::GetSimpleName(const ValueType& t) { return GetSimpleName(t.fullName, t.IsList()); }

std::string TypesGetter::GetSimpleName(const std::string& fullName, bool isList) {
    if (isList) return ListSimpleName(fullName);
    // For "A.B+C" the first cut leaves "B+C" and the second leaves "C".
    return LastPiece(LastPiece(fullName, '.'), '+');
}

std::string TypesGetter::GenericDefinition(const std::string& fullName) {
    const size_t open = fullName.find('<');
    return open == std::string::npos ? std::string() : fullName.substr(0, open);
}

bool TypesGetter::IsSubclassOfRawGeneric(const TypeInfo& toCheck, const std::string& generic) {
    // Accepts "Velkor.Tools.Pool" or "Velkor.Tools.Pool<Ball>", both reduced to the first. The
    // walk below starts at toCheck itself and stops before engine::Object.
    const std::string wanted = GenericDefinition(generic).empty() ? generic : GenericDefinition(generic);
    const TypeInfo* root = engine::reflect::Of<engine::Object>();
    for (const TypeInfo* level = &toCheck; level && level != root; level = level->Base())
        if (GenericDefinition(level->fullName) == wanted) return true;
    return false;
}

}  // namespace Velkor::Tools
