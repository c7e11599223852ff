/*
 * Provides the Java side of the vibrator, the region bridge, the native dialogs, external storage
 * and System.exit. The Register functions build a class and hand it to the Java registry; the
 * vibrator is a plain object that the activity gives out. Answers are mostly read from the current
 * Profile when a call arrives, so a new profile takes effect without registering again. Dialog
 * answers come back later, through MessagePump and SendMessage, unless the dialog is told to fail
 * or stay silent.
 */
#include "device/android/AndroidPlugins.h"

#include "device/MessagePump.h"
#include "device/Profile.h"
#include "device/java/SendMessage.h"
#include "engine/core/Application.h"

namespace device {

using java::JavaArgs;
using java::JavaValue;
using P = java::Param;

VibratorService::VibratorService() : JavaObject(kClassName) {
    Define("vibrate", {P::Long}, [this](const JavaArgs& a) {
        log_.Record(kClassName, "vibrate", a);
        return JavaValue();
    });
    // The second overload takes an array and an int. Both are recorded under the same name, so
    // only the arguments tell them apart in the log.
    Define("vibrate", {P::LongArray, P::Int}, [this](const JavaArgs& a) {
        log_.Record(kClassName, "vibrate", a);
        return JavaValue();
    });
    // Always true, and not recorded. A phone without a vibrator is played one step earlier, where
    // getSystemService returns an empty value instead of this object.
    Define("hasVibrator", {}, [](const JavaArgs&) { return JavaValue(true); });
}

// ---- region ----------------------------------------------------------------------------

namespace {
class RegionBridgeObject : public java::JavaObject {
public:
    RegionBridgeObject() : JavaObject(RegionPlugin::kClassName) {
        Answer("isInEurope", [](bool inEurope) { return JavaValue(inEurope); });
        Answer("getIsoCode", [](bool inEurope) { return JavaValue(inEurope ? "FR" : "US"); });
        Answer("getTimeZone", [](bool inEurope) { return JavaValue(inEurope ? "Europe/Paris" : "America/New_York"); });
    }

private:
    // Gives the three queries the same steps: record, refuse a null activity, refuse an empty
    // region, then turn the flag into the answer. Recording comes first, so calls that throw are
    // in the log too.
    void Answer(const std::string& name, std::function<JavaValue(bool)> fromRegion) {
        // name and fromRegion are captured by value because the constructor's temporaries are gone
        // when the method is called.
        Define(name, {P::Object}, [name, fromRegion](const JavaArgs& a) {
            RegionPlugin::Log().Record(RegionPlugin::kClassName, name, a);
            if (a[0].IsNull()) throw java::JavaException("java.lang.NullPointerException", "activity is null");
            auto inEurope = Profile::Current().inEurope;
            if (!inEurope) throw java::JavaException("java.lang.IllegalStateException", "region unavailable");
            return fromRegion(*inEurope);
        });
    }
};
}  // namespace

// One log for the class, so calls on different RegionBridge objects land in the same list.
CallLog& RegionPlugin::Log() {
    static CallLog log;
    return log;
}

void RegionPlugin::Register() {
    auto cls = std::make_unique<java::JavaClass>(kClassName);
    cls->DefineConstructor({}, [](const JavaArgs&) { return std::make_shared<RegionBridgeObject>(); });
    java::RegisterClass(std::move(cls));
}

// ---- dialogs ---------------------------------------------------------------------------

namespace {
// One row per dialog: the Java method and its parameters, the kind that selects the answer, and
// the object and method the answer is sent to.
struct DialogRoute {
    const char* method;
    java::Signature signature;
    PopupPlugin::Kind kind;
    const char* receiver;
    const char* callback;
};

const std::vector<DialogRoute>& Routes() {
    // Register's lambdas keep references to these rows, so the vector must outlive them and not
    // change once built.
    static const std::vector<DialogRoute> routes = {
        {"ShowRatePopup", {P::String, P::String, P::String, P::String, P::String}, PopupPlugin::Kind::Rate,
         "AndroidRateUsPopUp", "OnRatePopUpCallBack"},
        {"ShowDialogPopup", {P::String, P::String, P::String, P::String}, PopupPlugin::Kind::Dialog,
         "AndroidDialogPopup", "OnDialogPopUpCallBack"},
        {"ShowMessagePopup", {P::String, P::String, P::String}, PopupPlugin::Kind::Message, "AndroidMessagePopup",
         "OnMessagePopUpCallBack"},
    };
    return routes;
}

std::map<PopupPlugin::Kind, std::deque<std::string>>& Scripted() {
    static std::map<PopupPlugin::Kind, std::deque<std::string>> scripted;
    return scripted;
}

// Scripted answers are used once, oldest first, before the profile is asked. After
// ScriptAnswer(Kind::Rate, "2") the next rate dialog answers "2" and the one after it d.rate, "0"
// by default.
std::string NextAnswer(PopupPlugin::Kind kind) {
    auto& queue = Scripted()[kind];
    if (!queue.empty()) {
        std::string answer = queue.front();
        queue.pop_front();
        return answer;
    }
    const auto& d = Profile::Current().dialogs;
    switch (kind) {
        case PopupPlugin::Kind::Rate: return d.rate;
        case PopupPlugin::Kind::Dialog: return d.dialog;
        default: return d.message;
    }
}

JavaValue ShowDialog(const DialogRoute& route, const JavaArgs& a) {
    PopupPlugin::Log().Record(PopupPlugin::kClassName, route.method, a);
    // The answer is fixed when the dialog opens, not when it is delivered. "error" throws into the
    // caller at once; "never" uses up its turn and sends nothing.
    std::string answer = NextAnswer(route.kind);
    if (answer == "error") throw java::JavaException("java.lang.RuntimeException", "dialog could not be shown");
    if (answer == "never") return JavaValue();
    std::string receiver = route.receiver, callback = route.callback;
    // Even with afterFrames 0 the callback comes in the next frame, so the caller gets its return
    // value before the answer.
    MessagePump::Schedule(Reply::After(Profile::Current().dialogs.afterFrames),
                          [receiver, callback, answer] { java::SendMessage(receiver, callback, answer); });
    return JavaValue();
}
}  // namespace

CallLog& PopupPlugin::Log() {
    static CallLog log;
    return log;
}

void PopupPlugin::ScriptAnswer(Kind kind, std::string answer) { Scripted()[kind].push_back(std::move(answer)); }

// Drops scripted answers and the log. Answers already scheduled sit in MessagePump, which has its
// own Reset.
void PopupPlugin::Reset() {
    Scripted().clear();
    Log().Clear();
}

void PopupPlugin::Register() {
    auto cls = std::make_unique<java::JavaClass>(kClassName);
    // A plain object is enough, since the dialog and page methods are all static.
    cls->DefineConstructor({}, [](const JavaArgs&) { return std::make_shared<java::JavaObject>(kClassName); });
    for (const auto& route : Routes())
        cls->DefineStatic(route.method, route.signature, [&route](const JavaArgs& a) { return ShowDialog(route, a); });
    // page points to a string literal, which lives for the whole run, so the lambda may keep the
    // bare pointer.
    for (const char* page : {"OpenAppRatingPage", "OpenWebPage"})
        cls->DefineStatic(page, {P::String}, [page](const JavaArgs& a) {
            Log().Record(kClassName, page, a);
            return JavaValue();
        });
    java::RegisterClass(std::move(cls));
}

// ---- storage ---------------------------------------------------------------------------

void StoragePlugin::Register() {
    auto cls = std::make_unique<java::JavaClass>(kEnvironmentClass);
    cls->DefineStatic("getExternalStorageDirectory", {}, [](const JavaArgs&) {
        struct File : java::JavaObject {
            File() : JavaObject("java.io.File") {
                // The path is read when getAbsolutePath is called, not when the File is made.
                Define("getAbsolutePath", {}, [](const JavaArgs&) { return JavaValue(Profile::Current().externalStorage); });
            }
        };
        return JavaValue(std::make_shared<File>());
    });
    java::RegisterClass(std::move(cls));
}

// ---- system --------------------------------------------------------------------------

CallLog& SystemPlugin::Log() {
    static CallLog log;
    return log;
}

void SystemPlugin::Register() {
    // Registering also empties the log, so a fresh set of classes starts without earlier exits.
    Log().Clear();
    auto cls = std::make_unique<java::JavaClass>(kClassName);
    cls->DefineStatic("exit", {java::Param::Int}, [](const JavaArgs& a) {
        Log().Record(kClassName, "exit", a);
        // A further exit during quitting is still recorded but does not ask for a second quit.
        if (!engine::Application::IsQuitting()) engine::Application::Quit();
        return JavaValue();
    });
    java::RegisterClass(std::move(cls));
}

}  // namespace device
