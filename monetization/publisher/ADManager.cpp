#include "monetization/publisher/ADManager.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

#include "device/java/SendMessage.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Application.h"
#include "engine/core/Statics.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "monetization/publisher/AndroidBridge.h"
#include "monetization/publisher/extend/Sound.h"

namespace Kx {

namespace {
AndroidBridge& Bridge() { return AndroidBridge::Instance(); }
const PlatformClass<ADAndroid> android_("Kx.ADAndroid");
const PlatformClass<ADPc> pc_("Kx.ADPc");
// These names are message targets: ADPc sends "VideoCallBack" as a string, so renaming a method
// here breaks the delivery.
const auto reg_ = engine::reflect::Register<ADManager, engine::Behaviour>("Kx.ADManager")
                      .Method("VideoCallBack", &ADManager::VideoCallBack)
                      .Method("AdClicked", &ADManager::AdClicked);
[[maybe_unused]] const engine::StaticReset reset_([] { ADManager::ResetInstance(); });

// Stream formatting keeps the log short: 1080 prints as "1080", where std::to_string would give
// "1080.000000".
std::string Num(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

struct VideoResult {
    std::string placement;
    bool completed = false;
};

// A text without "#", or with a word that is not a bool, reads as a failed ad of that
// placement: the game gets its sound back and the caller hears "not watched".
VideoResult ParseVideoResult(const std::string& param) {
    auto hash = param.find('#');
    if (hash == std::string::npos) return {param, false};
    std::string word = param.substr(hash + 1);
    word = Lower(word.substr(0, word.find('#')));
    return {param.substr(0, hash), word == "true"};
}
}  // namespace

// Android is the fallback; an interface that is already set is kept.
void ADManager::init() {
    if (!mInterface) mInterface = std::make_unique<ADAndroid>();
}

void ADManager::OpenAd(const std::string& adName, ResultCallback callBackFun) {
    engine::Debug::Log("ADManger OpenAd : " + adName);
    if (!IsAdReady(adName)) return;
    if (callBackFun) {
        // The SDK answers once per open; a second open while one is pending would pay twice.
        if (HasCallBack(adName)) {
            engine::Debug::LogWarning("ADManger OpenAd : " + adName + " is still waiting for its result");
            return;
        }
        // Stored before the ad is opened, so that a result arriving during the call already finds
        // its callback.
        AddCallBackFun(adName, std::move(callBackFun));
        // Muted only when a callback is given, because VideoCallBack restores the sound only for a
        // placement that has one.
        Extend::Sound::SoundMute();
    }
    mInterface->OpenAd(adName);
}

void ADManager::CloseAd(const std::string& adName) {
    engine::Debug::Log("ADManger CloseAd : " + adName);
    mInterface->CloseAd(adName);
}

bool ADManager::IsAdReady(const std::string& adName) {
    // In the editor every placement counts as ready and the interface is not asked.
    return engine::Application::IsEditor() || mInterface->IsAdReady(adName);
}

// Scales each axis on its own and cuts off fractions: on a 1080-pixel-wide screen with winSizeW
// 720, sx is 1.5, so a width of 101 becomes 151. Both window sizes must be non-zero, as they are
// divisors.
void ADManager::OpenAd(const std::string& adName, float width, float height, float x, float y, float winSizeW,
                       float winSizeH) {
    engine::Debug::Log("winSizeW:" + Num(winSizeW) + " winSizeH:" + Num(winSizeH));
    float screenW = static_cast<float>(engine::Screen::Width());
    float screenH = static_cast<float>(engine::Screen::Height());
    float sx = screenW / winSizeW;
    float sy = screenH / winSizeH;
    int w = static_cast<int>(sx * width), h = static_cast<int>(sy * height);
    int px = static_cast<int>(sx * x), py = static_cast<int>(sy * y);
    engine::Debug::Log(" w: " + std::to_string(w) + "  h:" + std::to_string(h) + "  x:" + std::to_string(px) +
                       "  y:" + std::to_string(py) + ", " + Num(screenW) + "," + Num(screenH));
    // The int arguments select the overload that hands the rectangle straight to the interface.
    OpenAd(adName, w, h, px, py);
}

void ADManager::OpenNativeAd(engine::RectTransform& rect, const std::string& adName) {
    auto* canvas = rect.GetSceneObject().GetComponentInParent<engine::Canvas>();
    if (!canvas) return;
    engine::Canvas& root = canvas->RootCanvas();
    auto* rootRect = dynamic_cast<engine::RectTransform*>(&root.GetTransform());
    if (!rootRect) return;
    // A temporary rectangle covering the whole root canvas, anchored at its lower left corner,
    // serves as the measure of the window.
    engine::RectTransform& temp = engine::RectTransform::Create("temp", &root.GetSceneObject());
    temp.pivot = temp.anchorMin = temp.anchorMax = {0.f, 0.f};
    temp.anchoredPosition = {0.f, 0.f};
    temp.SetLocalScale({1.f, 1.f, 1.f});
    temp.sizeDelta = rootRect->GetRect().Size();
    // Both rectangles are expressed in the space of rect, so their difference is the element's
    // offset inside the window.
    engine::Rect b1 = rect.RectIn(rect);
    engine::Rect b2 = temp.RectIn(rect);
    // The helper goes as soon as it is measured, before the ad is opened.
    engine::DestroyImmediate(temp.GetSceneObject());
    float width = b1.width, height = b1.height;
    // UI coordinates grow upwards while the ad's origin is at the top left, so y is the distance
    // between the top edges: with b2 ending at 500 and b1 at 300, y is 200.
    float x = b1.x - b2.x, y = b2.YMax() - b1.YMax();
    engine::Debug::Log("width:" + Num(width) + " height:" + Num(height) + " x:" + Num(x) + " y:" + Num(y) +
                       " winWidth:" + Num(b2.width) + " winHeight:" + Num(b2.height));
    // Fractions are cut here, before scaling, and the canvas size is passed as the window size.
    OpenAd(adName, static_cast<float>(static_cast<int>(width)), static_cast<float>(static_cast<int>(height)),
           static_cast<float>(static_cast<int>(x)), static_cast<float>(static_cast<int>(y)),
           static_cast<float>(static_cast<int>(b2.width)), static_cast<float>(static_cast<int>(b2.height)));
}

void ADManager::AddCallBackFun(const std::string& adName, ResultCallback callBackFun) {
    if (!callBackFun) throw std::invalid_argument("AddCallBackFun callBackFun is null !");
    // try_emplace gets a copy, so callBackFun is still intact for the chaining below when the
    // placement already has an entry.
    auto [it, added] = callFunDt.try_emplace(adName, callBackFun);
    if (added) return;
    // The stored callback moves into the new function, which then takes its place; a third
    // registration wraps the pair in the same way and keeps the order.
    it->second = [first = std::move(it->second), second = std::move(callBackFun)](bool result) {
        first(result);
        second(result);
    };
}

void ADManager::VideoCallBack(const std::string& param) {
    VideoResult result = ParseVideoResult(param);
    auto it = callFunDt.find(result.placement);
    // A result nobody waits for, such as one for an ad opened without a callback, ends here and
    // leaves the sound alone.
    if (it == callFunDt.end()) return;
    // Taken out before it runs, so the callback may open the same placement again.
    ResultCallback callback = std::move(it->second);
    callFunDt.erase(it);
    // Restored before the callback runs, so a callback that opens another rewarded ad can mute
    // again without being undone here.
    Extend::Sound::SoundOpen();
    callback(result.completed);
}

void ADManager::AdClicked(const std::string& adName) {
    if (adClickFun) adClickFun(adName);
}

// The Android side is reached by method name; these strings and the argument order must match the
// methods of the Java object.
void ADAndroid::OpenAd(const std::string& adName) { Bridge().CallFun("openAd", adName); }
void ADAndroid::OpenAd(const std::string& adName, int width, int height, int x, int y) {
    Bridge().CallFun("openYsAd", adName, width, height, x, y);
}
void ADAndroid::CloseAd(const std::string& adName) { Bridge().CallFun("closeAd", adName); }
bool ADAndroid::IsAdReady(const std::string& adName) { return Bridge().CallFun<bool>("isAdReady", adName); }
bool ADAndroid::IsAdBeOpenInLevel(const std::string& adName, int level) {
    return Bridge().CallFun<bool>("isAdBeOpenInLevel", adName, level);
}
std::string ADAndroid::GetAdPositionParam(const std::string& adName, const std::string& param) {
    return Bridge().CallFun<std::string>("getAdPositionParam", adName, param);
}
bool ADAndroid::IsAdTypeExist(const std::string& adName) { return Bridge().CallFun<bool>("isAdTypeExist", adName); }
int ADAndroid::GetVideoLimitOpenNum() { return Bridge().CallFun<int32_t>("getVideoLimitOpenNum"); }

// Answers with the same message format as the SDK, so desktop runs pass through ParseVideoResult
// and VideoCallBack too.
void ADPc::OpenAd(const std::string& adName) { device::java::SendMessage("ADManager", "VideoCallBack", adName + "#true"); }

}  // namespace Kx
