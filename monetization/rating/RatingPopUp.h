#pragma once
#include <string>
#include <vector>

#include "engine/async/Promise.h"
#include "engine/core/Component.h"
#include "monetization/ads/AdsDelegate.h"

// The phone's own rate-us dialog and the package's other native dialogs. The dialogs are
// drawn by the native dialog plug-in on the phone's UI thread; each answers its receiver
// object, found by name, with the pressed button's index.

enum class MESSAGE_STATE : int { OK = 0, YES = 1, NO = 2, RATED = 3, REMIND = 4, DECLINED = 5, CLOSED = 6 };
const char* MessageStateName(MESSAGE_STATE state);

using MessageEvent = Velkor::Services::Monetization::Ads::Event::AdsEventList<MESSAGE_STATE>;

// The calls into the plug-in, each posted to the phone's UI thread.
class AndroidNative {
public:
    static constexpr const char* kPopupClass = "com.kvel.nativepopup.PopupManager";
    // False (after a warning) when any step of the call failed.
    static bool CallStatic(const std::string& method, const std::vector<std::string>& args);
    static bool showRateUsPopUP(const std::string& title, const std::string& message, const std::string& rate,
                                const std::string& remind, const std::string& declined);
    static bool showDialog(const std::string& title, const std::string& message, const std::string& yes,
                           const std::string& no);
    static bool showMessage(const std::string& title, const std::string& message, const std::string& ok);
    static bool RedirectToAppStoreRatingPage(const std::string& appLink);
    static bool RedirectToWebPage(const std::string& url);
};

class AndroidRateUsPopUp : public engine::Behaviour {
public:
    static constexpr const char* kObjectName = "AndroidRateUsPopUp";
    static AndroidRateUsPopUp& Create();
    static AndroidRateUsPopUp& Create(const std::string& title, const std::string& message);
    static AndroidRateUsPopUp& Create(const std::string& title, const std::string& message, const std::string& rate,
                                      const std::string& remind, const std::string& declined);
    static MessageEvent& onRateUSPopupComplete();

    // False when the dialog could not be shown.
    bool init();
    void OnRatePopUpCallBack(const std::string& buttonIndex);

    std::string title, message, rate, remind, declined, appLink;
    bool shown = false;
};

class AndroidDialog : public engine::Behaviour {
public:
    static constexpr const char* kObjectName = "AndroidDialogPopup";
    static AndroidDialog& Create(const std::string& title, const std::string& message);
    static AndroidDialog& Create(const std::string& title, const std::string& message, const std::string& yes,
                                 const std::string& no);
    static MessageEvent& onDialogPopupComplete();

    bool init();
    void OnDialogPopUpCallBack(const std::string& buttonIndex);

    std::string title, message, yes, no, urlString;
};

class AndroidMessage : public engine::Behaviour {
public:
    static constexpr const char* kObjectName = "AndroidMessagePopup";
    static AndroidMessage& Create(const std::string& title, const std::string& message);
    static AndroidMessage& Create(const std::string& title, const std::string& message, const std::string& ok);
    static MessageEvent& onMessagePopupComplete();

    bool init();
    void OnMessagePopUpCallBack(const std::string& buttonIndex);

    std::string title, message, ok;
};

// One rate-us request and its deferred answer.
class NativeRateUS {
public:
    NativeRateUS(std::string title, std::string message);
    NativeRateUS(std::string title, std::string message, std::string yes, std::string later, std::string no);
    void SetAppLink(std::string link) { appLink = std::move(link); }
    engine::Promise<MESSAGE_STATE> InitRateUS();

    std::string title, message, yes, later, no, appLink;
    engine::Promise<MESSAGE_STATE> promise;
};

class NativeDialog {
public:
    NativeDialog(std::string title, std::string message);
    NativeDialog(std::string title, std::string message, std::string yesButton, std::string noButton);
    void SetUrlString(std::string url) { urlString = std::move(url); }
    void Init();

    std::string title, message, yesButton, noButton, urlString;
};

class NativeMessage {
public:
    NativeMessage(const std::string& title, const std::string& message);
    NativeMessage(const std::string& title, const std::string& message, const std::string& ok);
    void init(const std::string& title, const std::string& message, const std::string& ok = "Ok");
};

// Logs which button of any dialog was pressed, while enabled.
class PopupView : public engine::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;

    std::string gameLink = "market://details?id=com.velkor.golf";

private:
    std::vector<std::pair<MessageEvent*, int>> tokens_;
};

class NativeReviewRequest {
public:
    void RequestReview() {}
};

class RatingPopUp {
public:
    // Rejected when the dialog is not shown; else resolved with the pressed button.
    static engine::Promise<MESSAGE_STATE> ShowRatePopUp(const std::string& title, const std::string& message,
                                                        const std::string& location);
    static std::string StorePage();
};
