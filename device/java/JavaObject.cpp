/*
 * Answers Java-style calls by name: an object or class passes its method name and arguments to a
 * MethodTable, which tells the call listeners, then runs the first overload whose signature
 * accepts the arguments. Constructors take the same path under the name "<init>", so listeners
 * hear them too. The listeners and the class registry are process-wide, each behind its own mutex,
 * and a class must be registered before FindClass can return it.
 */
#include "device/java/JavaObject.h"

#include <mutex>

#include "engine/core/Statics.h"

namespace device::java {

namespace {
// Ids key an ordered map, so listeners run in the order they were added. A reset clears the map
// but not `next`, so an id from before the reset cannot remove a newer listener.
struct CallListeners {
    std::mutex mutex;
    std::map<int, CallListener> byId;
    int next = 0;
};
CallListeners& Listeners() {
    static CallListeners l;
    return l;
}
[[maybe_unused]] const engine::StaticReset listenersReset_([] {
    std::lock_guard lock(Listeners().mutex);
    Listeners().byId.clear();
});

// Listeners run on a copy, after the lock is released. They may therefore add or remove listeners,
// which would otherwise lock the same non-recursive mutex twice. One removed while a call is being
// announced can still hear that call.
void Announce(const std::string& owner, const std::string& method, const JavaArgs& args) {
    std::map<int, CallListener> copy;
    {
        std::lock_guard lock(Listeners().mutex);
        if (Listeners().byId.empty()) return;
        copy = Listeners().byId;
    }
    for (auto& [id, listener] : copy) listener(owner, method, args);
}

// `exact` is indexed by Param, so its order must follow that enum. Map and Object are decided
// before the lookup; their entries only keep Proxy at the right index. A 32-bit 5 has kind Int and
// so fails Param::Long.
bool Accepts(Param p, const JavaValue& v) {
    static const JavaKind exact[] = {JavaKind::Int,      JavaKind::Long,     JavaKind::Bool,        JavaKind::Float,
                                     JavaKind::Double,   JavaKind::String,   JavaKind::LongArray,   JavaKind::IntArray,
                                     JavaKind::StringArray, JavaKind::Object, JavaKind::Object,     JavaKind::Proxy};
    JavaKind k = v.Kind();
    // Relies on Int to Double being the first five Params; one added among them changes what
    // accepts null.
    bool primitive = p <= Param::Double;
    if (k == JavaKind::Null) return !primitive;
    if (p == Param::Map)
        return k == JavaKind::Object && v.As<JavaRef>()->ClassName() == JavaHashMap::kClassName;
    if (p == Param::Object) return k == JavaKind::Object || k == JavaKind::Proxy;
    return k == exact[static_cast<int>(p)];
}

bool Matches(const Signature& s, const JavaArgs& args) {
    if (s.size() != args.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (!Accepts(s[i], args[i])) return false;
    return true;
}

std::string Describe(const JavaArgs& args) {
    std::string out = "(";
    for (size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + std::string(JavaKindName(args[i].Kind()));
    return out + ")";
}
}  // namespace

void MethodTable::Define(std::string name, Signature signature, Handler handler) {
    methods_[std::move(name)].push_back({std::move(signature), std::move(handler)});
}

// Listeners hear the call even when no overload fits and it ends in the exception. Overloads are
// tried in definition order, which matters for nulls, since a null fits every reference parameter.
JavaValue MethodTable::Invoke(const std::string& owner, const std::string& method, const JavaArgs& args) const {
    Announce(owner, method, args);
    if (auto it = methods_.find(method); it != methods_.end())
        for (auto& overload : it->second)
            if (Matches(overload.signature, args)) return overload.handler(args);
    // Calling get(5) on a map gives the message "java.util.HashMap.get(int)".
    throw JavaException("java.lang.NoSuchMethodError", owner + "." + method + Describe(args));
}

int AddCallListener(CallListener listener) {
    std::lock_guard lock(Listeners().mutex);
    // Incremented before use, so the first id is 1.
    Listeners().byId[++Listeners().next] = std::move(listener);
    return Listeners().next;
}

void RemoveCallListener(int id) {
    std::lock_guard lock(Listeners().mutex);
    Listeners().byId.erase(id);
}

// ---- java.util.HashMap -----------------------------------------------------------------

JavaHashMap::JavaHashMap() : JavaObject(kClassName) {
    // Param::Object refuses strings, hence the second overload. put("a", null) fails here on the
    // key and lands in the String one, where null is accepted.
    Define("put", {Param::Object, Param::Object}, [this](const JavaArgs& a) { return Put(a[0], a[1]); });
    Define("put", {Param::String, Param::String}, [this](const JavaArgs& a) { return Put(a[0], a[1]); });
    Define("get", {Param::String}, [this](const JavaArgs& a) {
        for (auto& [k, v] : entries_)
            if (k == a[0]) return v;
        // A missing key reads as null, just like a key stored with a null value.
        return JavaValue();
    });
    Define("size", {}, [this](const JavaArgs&) { return JavaValue(static_cast<int32_t>(entries_.size())); });
}

// Replacing keeps the entry's position: after a=1, b=2, putting a=3 returns 1 and leaves a=3, b=2.
JavaValue JavaHashMap::Put(const JavaValue& key, const JavaValue& value) {
    for (auto& [k, v] : entries_)
        if (k == key) return std::exchange(v, value);
    entries_.emplace_back(key, value);
    return JavaValue();
}

std::vector<std::pair<std::string, std::string>> JavaHashMap::StringEntries() const {
    std::vector<std::pair<std::string, std::string>> out;
    // Strings are taken raw because ToString would wrap them in quotes.
    auto text = [](const JavaValue& v) { return v.Kind() == JavaKind::String ? v.As<std::string>() : v.ToString(); };
    for (auto& [k, v] : entries_) out.emplace_back(text(k), text(v));
    return out;
}

// ---- classes ---------------------------------------------------------------------------

void JavaClass::DefineField(std::string field, std::function<JavaValue()> getter) {
    fields_[std::move(field)] = std::move(getter);
}

void JavaClass::DefineConstructor(Signature signature, std::function<JavaRef(const JavaArgs&)> make) {
    constructors_.Define("<init>", std::move(signature),
                         [make = std::move(make)](const JavaArgs& a) { return JavaValue(make(a)); });
}

JavaValue JavaClass::GetField(const std::string& field) const {
    auto it = fields_.find(field);
    if (it == fields_.end()) throw JavaException("java.lang.NoSuchFieldError", name_ + "." + field);
    // The getter runs on each read, so a field can follow changing state.
    return it->second();
}

JavaRef JavaClass::Construct(const JavaArgs& args) const {
    return constructors_.Invoke(name_, "<init>", args).As<JavaRef>();
}

namespace {
// Lookups may come from SDK worker threads; registration happens on resets only.
std::mutex& RegistryMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, std::shared_ptr<const JavaClass>, std::less<>>& Registry() {
    static std::map<std::string, std::shared_ptr<const JavaClass>, std::less<>> classes;
    return classes;
}
}  // namespace

void RegisterClass(std::unique_ptr<JavaClass> javaClass) {
    std::lock_guard lock(RegistryMutex());
    // The name is copied out first, because the move on the next line empties `javaClass`.
    std::string name = javaClass->Name();
    Registry()[name] = std::move(javaClass);
}

void UnregisterClass(const std::string& name) {
    std::lock_guard lock(RegistryMutex());
    Registry().erase(name);
}

// The reference outlives the lock but not the registration: replacing or removing the class can
// destroy it, so look it up again after a reset.
const JavaClass& FindClass(const std::string& name) {
    std::lock_guard lock(RegistryMutex());
    auto it = Registry().find(name);
    if (it == Registry().end()) throw JavaException("java.lang.ClassNotFoundException", name);
    return *it->second;
}

bool HasClass(const std::string& name) {
    std::lock_guard lock(RegistryMutex());
    return Registry().count(name) != 0;
}

}  // namespace device::java
