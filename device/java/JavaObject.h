#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "device/java/JavaValue.h"

namespace device::java {

// Parameter types of a Java method. Reference types accept null; Object accepts any
// object (maps included); there is no widening, as with calls by reflection.
enum class Param { Int, Long, Bool, Float, Double, String, LongArray, IntArray, StringArray, Map, Object, Proxy };
using Signature = std::vector<Param>;
using Handler = std::function<JavaValue(const JavaArgs& args)>;

// Methods by name with overloads by signature: what an instance or a class answers.
class MethodTable {
public:
    void Define(std::string name, Signature signature, Handler handler);
    // Throws java.lang.NoSuchMethodError when no overload of that name takes these arguments.
    JavaValue Invoke(const std::string& owner, const std::string& method, const JavaArgs& args) const;
    bool Has(const std::string& method) const { return methods_.count(method) != 0; }

private:
    struct Overload {
        Signature signature;
        Handler handler;
    };
    std::map<std::string, std::vector<Overload>, std::less<>> methods_;
};

// A Java object: its class name and the instance methods it answers.
class JavaObject : public std::enable_shared_from_this<JavaObject> {
public:
    explicit JavaObject(std::string className) : className_(std::move(className)) {}
    virtual ~JavaObject() = default;
    JavaObject(const JavaObject&) = delete;
    JavaObject& operator=(const JavaObject&) = delete;

    const std::string& ClassName() const { return className_; }
    JavaValue Invoke(const std::string& method, const JavaArgs& args) { return methods_.Invoke(className_, method, args); }
    template <class T = void, class... A>
    T Call(const std::string& method, A&&... args) {
        return ResultAs<T>(Invoke(method, JavaArgs{JavaValue(std::forward<A>(args))...}));
    }

protected:
    void Define(std::string name, Signature signature, Handler handler) {
        methods_.Define(std::move(name), std::move(signature), std::move(handler));
    }

private:
    std::string className_;
    MethodTable methods_;
};

// java.util.HashMap as the bridge builds it: "put" (returns the previous value), "get", "size".
// Entries keep their insertion order so recorded maps compare predictably.
class JavaHashMap : public JavaObject {
public:
    static constexpr const char* kClassName = "java.util.HashMap";
    JavaHashMap();
    const std::vector<std::pair<JavaValue, JavaValue>>& Entries() const { return entries_; }
    // The entries as text pairs (keys and values that are strings; others in their readable form).
    std::vector<std::pair<std::string, std::string>> StringEntries() const;

private:
    JavaValue Put(const JavaValue& key, const JavaValue& value);
    std::vector<std::pair<JavaValue, JavaValue>> entries_;
};

// A Java class: static methods, static fields and constructors.
class JavaClass {
public:
    explicit JavaClass(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }

    void DefineStatic(std::string method, Signature signature, Handler handler) {
        statics_.Define(std::move(method), std::move(signature), std::move(handler));
    }
    void DefineField(std::string field, std::function<JavaValue()> getter);
    void DefineConstructor(Signature signature, std::function<JavaRef(const JavaArgs&)> make);

    JavaValue InvokeStatic(const std::string& method, const JavaArgs& args) const {
        return statics_.Invoke(name_, method, args);
    }
    // Throws java.lang.NoSuchFieldError for an unknown field.
    JavaValue GetField(const std::string& field) const;
    // Throws java.lang.NoSuchMethodError when no constructor takes these arguments.
    JavaRef Construct(const JavaArgs& args) const;

    template <class T = void, class... A>
    T CallStatic(const std::string& method, A&&... args) const {
        return ResultAs<T>(InvokeStatic(method, JavaArgs{JavaValue(std::forward<A>(args))...}));
    }
    template <class T>
    T GetStatic(const std::string& field) const {
        return GetField(field).As<T>();
    }

private:
    std::string name_;
    MethodTable statics_;
    MethodTable constructors_;
    std::map<std::string, std::function<JavaValue()>, std::less<>> fields_;
};

// The class registry. Registering a name again replaces the class (the device does so on
// every reset, so each test meets fresh simulated classes).
void RegisterClass(std::unique_ptr<JavaClass> javaClass);
void UnregisterClass(const std::string& name);
// Throws java.lang.ClassNotFoundException.
const JavaClass& FindClass(const std::string& name);
bool HasClass(const std::string& name);

template <class... A>
JavaRef New(const std::string& className, A&&... args) {
    return FindClass(className).Construct(JavaArgs{JavaValue(std::forward<A>(args))...});
}

// Every method call and construction any simulated class or object receives (owner class,
// method or "<init>", arguments), before it is dispatched, on the calling thread. Cleared
// by the engine's static resets.
using CallListener = std::function<void(const std::string& owner, const std::string& method, const JavaArgs& args)>;
int AddCallListener(CallListener listener);
void RemoveCallListener(int id);

// The engine's own player class, whose static field "currentActivity" is the activity.
inline constexpr const char* kPlayerClass = "com.golfengine.player.GamePlayer";
inline constexpr const char* kCurrentActivityField = "currentActivity";

}  // namespace device::java
