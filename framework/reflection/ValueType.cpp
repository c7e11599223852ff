/*
 * Names, compares and builds the value descriptions of the reflection layer, and reads loosely
 * typed values as numbers. Builtin fills the part every description shares, and the templates in
 * the header add object or enum details afterwards. ReadNumber is the common entry for numeric
 * conversions: it tries the stored C++ types first and falls back to parsing text.
 */
#include "framework/reflection/ValueType.h"

#include "framework/json/NumberText.h"

namespace Velkor::Tools {

namespace {
std::string LastPiece(const std::string& text, char separator) {
    const size_t at = text.rfind(separator);
    return at == std::string::npos ? text : text.substr(at + 1);
}
}  // namespace

std::string ValueType::Name() const { return IsList() ? ListSimpleName(fullName) : LastPiece(fullName, '.'); }

std::string ListSimpleName(const std::string& fullName) {
    // "List[Velkor.Shop.Item]" is cut to "Velkor.Shop.Item]", then to "Item]", and the pop drops
    // the closing bracket.
    const size_t open = fullName.find('[');
    std::string element = LastPiece(open == std::string::npos ? fullName : fullName.substr(open + 1), '.');
    if (!element.empty()) element.pop_back();
    return "List<" + element + ">";
}

bool ValueType::IsRelatedTo(const ValueType& other) const {
    // Engine objects share one id, that of engine::Object*, so for them this test passes and
    // objectId has to tell them apart.
    if (id != other.id) return false;
    if (kind != ValueKind::ENGINE_OBJECT) return true;
    if (objectId == other.objectId) return true;
    const auto* mine = ObjectType();
    const auto* theirs = other.ObjectType();
    return mine && theirs && (mine->IsSubclassOf(*theirs) || theirs->IsSubclassOf(*mine));
}

namespace detail {

ValueType Builtin(std::string name, ValueKind kind, std::type_index id) {
    ValueType t;
    t.fullName = std::move(name);
    t.kind = kind;
    t.id = id;
    return t;
}

namespace {
template <class... N>
bool ReadAny(const std::any& v, double& out) {
    return ((std::any_cast<N>(&v) ? (out = static_cast<double>(*std::any_cast<N>(&v)), true) : false) || ...);
}

bool ParseNumber(const std::string& text, double& out) {
    if (text == "True" || text == "true") return out = 1.0, true;
    if (text == "False" || text == "false") return out = 0.0, true;
    size_t used = 0;
    try {
        out = std::stod(text, &used);
    } catch (const std::logic_error&) {
        return false;
    }
    // Text must be used up entirely: "12" passes, while "12px" stops after two characters and
    // fails.
    return used == text.size();
}
}  // namespace

bool ReadNumber(const std::any& v, double& out) {
    if (ReadAny<int32_t, int64_t, uint32_t, uint64_t, int16_t, uint16_t, int8_t, uint8_t, char, float, double, bool>(v, out))
        return true;
    if (const auto* text = std::any_cast<std::string>(&v)) return ParseNumber(*text, out);
    if (const auto* chars = std::any_cast<const char*>(&v)) return ParseNumber(*chars, out);
    return false;
}

std::string NumberText(double v) { return Velkor::Libs::JSON::NumberText::Format(v); }

}  // namespace detail
}  // namespace Velkor::Tools
