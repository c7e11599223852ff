/*
 * Shows native dialogs through a Java plug-in and turns each pressed button into a MESSAGE_STATE.
 * A Create call makes a named receiver object, fills its texts and asks AndroidNative to show the
 * dialog; the answer comes back to the receiver's callback, which raises an event and destroys the
 * receiver. The events sit in one shared State, so listeners outlast the receivers. For ratings,
 * InitRateUS also ties the event to a promise, and ShowRatePopUp guards the request with a session
 * flag and a saved flag.
 */
#include "monetization/rating/RatingPopUp.h"

#include <exception>
#include <stdexcept>

#include "analytics/events/PopupEvents.h"
#include "device/java/JavaObject.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"
#include "framework/logging/ShellLog.h"
#include "persistence/userdata/DataSave.h"

namespace {
using Velkor::Tools::ShellLog;
namespace java = device::java;

// Set when the player declines as well as when they rate, so it really means that the question has
// been settled.
const std::string kAlreadyRated = "alreadyRatedApp";

// Shared by the receivers, the requests and PopupView. It lives apart from the receivers because
// each of those is destroyed once its dialog is answered.
struct State {
    bool _alreadyShownThisSession = false;
    MessageEvent rateComplete, dialogComplete, messageComplete;
    // The listener InitRateUS added last, kept so that the next request can remove it.
    int rateRequestToken = 0;
};
// Built on first use, so static initialisers can reach it whatever order they run in.
State& S() {
    static State s;
    return s;
}
// Resets the flag, the events and the token together, since a token means nothing without the
// event that issued it. The assignment happens in place, so the event addresses held in
// PopupView's tokens_ stay the same.
const engine::StaticReset reset_([] { S() = State{}; });

// The lambda runs the registrations during static initialisation; the int is there only to give it
// something to initialise. The names are plain strings, so renaming a method in C++ does not
// change the name it is registered under.
const int registered_ = [] {
    engine::reflect::Register<AndroidRateUsPopUp, engine::Behaviour>("AndroidRateUsPopUp")
        .Method("OnRatePopUpCallBack", &AndroidRateUsPopUp::OnRatePopUpCallBack);
    engine::reflect::Register<AndroidDialog, engine::Behaviour>("AndroidDialog")
        .Method("OnDialogPopUpCallBack", &AndroidDialog::OnDialogPopUpCallBack);
    engine::reflect::Register<AndroidMessage, engine::Behaviour>("AndroidMessage")
        .Method("OnMessagePopUpCallBack", &AndroidMessage::OnMessagePopUpCallBack);
    engine::reflect::Register<PopupView, engine::Behaviour>("PopupView").Field("gameLink", &PopupView::gameLink);
    return 0;
}();

template <class Receiver>
Receiver& MakeReceiver(const char* name) {
    // The new scene object owns the component, so the returned reference is good only until the
    // answer destroys that object.
    return engine::SceneObject::Create(name).AddComponent<Receiver>();
}

// Each answer is the pressed button's index; anything else counts as no index.
int Index(const std::string& text) {
    try {
        size_t used = 0;
        int index = std::stoi(text, &used);
        // stoi stops at the first character that is not part of the number, so the whole text must
        // have been used. "2" uses 1 of 1 characters and gives 2; "2x" uses 1 of 2 and gives -1.
        return used == text.size() ? index : -1;
    } catch (const std::exception&) {
        // stoi throws for empty text, for text without a leading number and for values that do not
        // fit an int.
        return -1;
    }
}

// Listeners hear the answer before the receiver is destroyed. The whole scene object goes, not
// just the component, so one receiver serves one dialog.
void Finish(engine::Component& receiver, MessageEvent& event, MESSAGE_STATE state) {
    event.Invoke(state);
    engine::Runtime::Destroy(receiver.GetSceneObject());
}
}  // namespace

// The table is indexed by the enum's value: its order must follow MESSAGE_STATE, and the bound of
// 7 must change along with it. A value outside 0 to 6, such as one cast from an int, gives
// "UNKNOWN".
const char* MessageStateName(MESSAGE_STATE state) {
    static const char* const names[] = {"OK", "YES", "NO", "RATED", "REMIND", "DECLINED", "CLOSED"};
    int i = static_cast<int>(state);
    return i >= 0 && i < 7 ? names[i] : "UNKNOWN";
}

// ---- Java calls ----------------------------------------------------------------------------

bool AndroidNative::CallStatic(const std::string& method, const std::vector<std::string>& args) {
    try {
        java::JavaRef plugin = java::New(kPopupClass);
        (void)plugin;
        auto activity = java::FindClass(java::kPlayerClass).GetStatic<java::JavaRef>(java::kCurrentActivityField);
        // Without an activity there is no UI thread to post to. The throw lands in the catch
        // below, so this case is logged and reported like the other failures.
        if (!activity) throw std::runtime_error("no current activity");
        java::JavaArgs boxed;
        for (const auto& a : args) boxed.emplace_back(a);
        // The method name and the arguments are captured by copy, because the runnable may run
        // after CallStatic has returned and the caller's strings are gone.
        activity->Call("runOnUiThread", java::JavaValue::Runnable([method, boxed] {
                           java::FindClass(kPopupClass).InvokeStatic(method, boxed);
                       }));
        // True means the call was handed over to the UI thread; it does not tell whether the
        // plug-in's method has run yet.
        return true;
    } catch (const std::exception& e) {
        ShellLog::LogWarning(e.what());
        return false;
    }
}

bool AndroidNative::showRateUsPopUP(const std::string& title, const std::string& message, const std::string& rate,
                                    const std::string& remind, const std::string& declined) {
    // The texts are passed by position. The three captions stand in the order of the indexes
    // OnRatePopUpCallBack reads: rate is 0, remind is 1, declined is 2.
    return CallStatic("ShowRatePopup", {title, message, rate, remind, declined});
}
bool AndroidNative::showDialog(const std::string& title, const std::string& message, const std::string& yes,
                               const std::string& no) {
    return CallStatic("ShowDialogPopup", {title, message, yes, no});
}
bool AndroidNative::showMessage(const std::string& title, const std::string& message, const std::string& ok) {
    return CallStatic("ShowMessagePopup", {title, message, ok});
}
bool AndroidNative::RedirectToAppStoreRatingPage(const std::string& appLink) {
    return CallStatic("OpenAppRatingPage", {appLink});
}
bool AndroidNative::RedirectToWebPage(const std::string& url) { return CallStatic("OpenWebPage", {url}); }

// ---- receivers -----------------------------------------------------------------------------

MessageEvent& AndroidRateUsPopUp::onRateUSPopupComplete() { return S().rateComplete; }

AndroidRateUsPopUp& AndroidRateUsPopUp::Create() { return Create("Like the Game?", "Rate US"); }

AndroidRateUsPopUp& AndroidRateUsPopUp::Create(const std::string& title, const std::string& message) {
    return Create(title, message, "Rate Now", "Ask me later", "No, thanks");
}

AndroidRateUsPopUp& AndroidRateUsPopUp::Create(const std::string& title, const std::string& message,
                                               const std::string& rate, const std::string& remind,
                                               const std::string& declined) {
    auto& receiver = MakeReceiver<AndroidRateUsPopUp>(kObjectName);
    receiver.title = title;
    receiver.message = message;
    receiver.rate = rate;
    receiver.remind = remind;
    receiver.declined = declined;
    // Has to come after the assignments, because init sends whatever the fields hold at that
    // moment.
    receiver.init();
    return receiver;
}

// The result is stored as well as returned: Create drops the return value, and InitRateUS later
// reads shown to decide whether an answer can be expected.
bool AndroidRateUsPopUp::init() {
    shown = AndroidNative::showRateUsPopUP(title, message, rate, remind, declined);
    return shown;
}

// Turns the index into a state for the listeners. The answer "1", for example, becomes REMIND, the
// one of the three buttons after which ShowRatePopUp saves nothing, so the player can be asked
// again in a later session.
void AndroidRateUsPopUp::OnRatePopUpCallBack(const std::string& buttonIndex) {
    switch (Index(buttonIndex)) {
        case 0:
            // Create does not take the link; whoever makes the receiver sets appLink afterwards,
            // as InitRateUS does.
            AndroidNative::RedirectToAppStoreRatingPage(appLink);
            Finish(*this, S().rateComplete, MESSAGE_STATE::RATED);
            break;
        case 1: Finish(*this, S().rateComplete, MESSAGE_STATE::REMIND); break;
        case 2: Finish(*this, S().rateComplete, MESSAGE_STATE::DECLINED); break;
        default: Finish(*this, S().rateComplete, MESSAGE_STATE::RATED);
    }
}

MessageEvent& AndroidDialog::onDialogPopupComplete() { return S().dialogComplete; }

AndroidDialog& AndroidDialog::Create(const std::string& title, const std::string& message) {
    return Create(title, message, "Yes", "No");
}

AndroidDialog& AndroidDialog::Create(const std::string& title, const std::string& message, const std::string& yes,
                                     const std::string& no) {
    auto& receiver = MakeReceiver<AndroidDialog>(kObjectName);
    receiver.title = title;
    receiver.message = message;
    receiver.yes = yes;
    receiver.no = no;
    receiver.init();
    return receiver;
}

bool AndroidDialog::init() { return AndroidNative::showDialog(title, message, yes, no); }

// Only 0 and 1 raise the event. For any other index, or text that is no number, the receiver is
// still removed but the listeners hear nothing.
void AndroidDialog::OnDialogPopUpCallBack(const std::string& buttonIndex) {
    int index = Index(buttonIndex);
    if (index == 0) {
        AndroidNative::RedirectToWebPage(urlString);
        S().dialogComplete.Invoke(MESSAGE_STATE::YES);
    } else if (index == 1) {
        S().dialogComplete.Invoke(MESSAGE_STATE::NO);
    }
    engine::Runtime::Destroy(GetSceneObject());
}

MessageEvent& AndroidMessage::onMessagePopupComplete() { return S().messageComplete; }

AndroidMessage& AndroidMessage::Create(const std::string& title, const std::string& message) {
    return Create(title, message, "Ok");
}

AndroidMessage& AndroidMessage::Create(const std::string& title, const std::string& message, const std::string& ok) {
    auto& receiver = MakeReceiver<AndroidMessage>(kObjectName);
    receiver.title = title;
    receiver.message = message;
    receiver.ok = ok;
    receiver.init();
    return receiver;
}

bool AndroidMessage::init() { return AndroidNative::showMessage(title, message, ok); }

// The dialog has a single button, so the text is not read and every answer counts as OK.
void AndroidMessage::OnMessagePopUpCallBack(const std::string&) { Finish(*this, S().messageComplete, MESSAGE_STATE::OK); }

// ---- requests ------------------------------------------------------------------------------

NativeRateUS::NativeRateUS(std::string t, std::string m)
    : NativeRateUS(std::move(t), std::move(m), "Rate app", "Later", "No, thanks") {}

NativeRateUS::NativeRateUS(std::string t, std::string m, std::string y, std::string l, std::string n)
    : title(std::move(t)), message(std::move(m)), yes(std::move(y)), later(std::move(l)), no(std::move(n)) {}

// Creates the receiver, which shows the dialog at once, and returns a promise for the answer. The
// promise is rejected straight away when the call to the plug-in failed.
engine::Promise<MESSAGE_STATE> NativeRateUS::InitRateUS() {
    AndroidRateUsPopUp& receiver = AndroidRateUsPopUp::Create(title, message, yes, later, no);
    receiver.appLink = appLink;
    // A fresh promise for each call, so a repeated request does not hand back one that is already
    // settled.
    promise = engine::Promise<MESSAGE_STATE>();
    if (!receiver.shown) {
        // No answer will ever come for a dialog that was never shown.
        engine::Runtime::Destroy(receiver.GetSceneObject());
        promise.Reject(std::runtime_error("The rating dialog could not be shown."));
        return promise;
    }
    // Takes the previous request's listener off first, so the next answer reaches only the newest
    // promise.
    S().rateComplete.Remove(S().rateRequestToken);
    // The listener holds its own copy instead of this, because the request object may be gone by
    // the time the player answers; in ShowRatePopUp it is a local. This relies on copies of a
    // promise sharing one outcome.
    engine::Promise<MESSAGE_STATE> pending = promise;
    S().rateRequestToken = S().rateComplete.Add([pending](MESSAGE_STATE state) { pending.Resolve(state); });
    return promise;
}

NativeDialog::NativeDialog(std::string t, std::string m) : NativeDialog(std::move(t), std::move(m), "Yes", "No") {}

NativeDialog::NativeDialog(std::string t, std::string m, std::string y, std::string n)
    : title(std::move(t)), message(std::move(m)), yesButton(std::move(y)), noButton(std::move(n)) {}

void NativeDialog::Init() {
    AndroidDialog& receiver = AndroidDialog::Create(title, message, yesButton, noButton);
    // Set after the dialog was requested, which works because the receiver reads it only when the
    // yes answer arrives.
    receiver.urlString = urlString;
}

// Constructing the object already shows the dialog. It keeps no state of its own; the answer is
// heard through onMessagePopupComplete.
NativeMessage::NativeMessage(const std::string& title, const std::string& message) { init(title, message); }
NativeMessage::NativeMessage(const std::string& title, const std::string& message, const std::string& ok) {
    init(title, message, ok);
}
void NativeMessage::init(const std::string& title, const std::string& message, const std::string& ok) {
    AndroidMessage::Create(title, message, ok);
}

// Each token is stored with the event that issued it, because three events are involved and
// OnDisable must give every token back to the right one.
void PopupView::OnEnable() {
    auto listen = [this](MessageEvent& event, std::function<void(MESSAGE_STATE)> handler) {
        tokens_.emplace_back(&event, event.Add(std::move(handler)));
    };
    listen(S().rateComplete, [](MESSAGE_STATE s) {
        if (s == MESSAGE_STATE::RATED) ShellLog::Log("Rate Button pressed");
        if (s == MESSAGE_STATE::REMIND) ShellLog::Log("Remind Button pressed");
        if (s == MESSAGE_STATE::DECLINED) ShellLog::Log("Declined Button pressed");
    });
    // Treating everything but YES as no is enough here, since the dialog's callback raises only
    // YES or NO.
    listen(S().dialogComplete, [](MESSAGE_STATE s) {
        ShellLog::Log(s == MESSAGE_STATE::YES ? "Yes button pressed" : "No button pressed");
    });
    listen(S().messageComplete, [](MESSAGE_STATE) { ShellLog::Log("Ok button Clicked"); });
}

void PopupView::OnDisable() {
    for (auto& [event, token] : tokens_) event->Remove(token);
    // Emptied so that enabling the view again starts a new list and no token is removed twice.
    tokens_.clear();
}

// ---- entry ---------------------------------------------------------------------------------

std::string RatingPopUp::StorePage() {
    return "https://play.google.com/store/apps/details?id=" + engine::Application::Identifier();
}

engine::Promise<MESSAGE_STATE> RatingPopUp::ShowRatePopUp(const std::string& title, const std::string& message,
                                                          const std::string& location) {
    using Rejected = std::runtime_error;
    if (S()._alreadyShownThisSession)
        return engine::Promise<MESSAGE_STATE>::Rejected(Rejected("Already shown in this session."));
    // Asked before the session flag and the event: a player who has answered is not shown
    // anything, so nothing is counted as shown.
    if (Velkor::Services::DataSave::Get<bool>(kAlreadyRated, false))
        return engine::Promise<MESSAGE_STATE>::Rejected(Rejected("Already rated app."));
    // Set before the request and left set if that is rejected, so a session makes at most one
    // attempt.
    S()._alreadyShownThisSession = true;
    Velkor::Services::ExternalServices::Analytics::PopupEvents::ShowRatingPopUp(location);
    NativeRateUS request(title, message);
    request.SetAppLink(StorePage());
    // RATED and DECLINED end the asking for good, while REMIND leaves the saved flag alone. The
    // state is returned so that whoever waits on the chained promise still receives it.
    return request.InitRateUS().Then([](MESSAGE_STATE state) {
        if (state == MESSAGE_STATE::RATED || state == MESSAGE_STATE::DECLINED)
            Velkor::Services::DataSave::Set(kAlreadyRated, true);
        return state;
    });
}
