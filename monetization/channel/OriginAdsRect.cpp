/*
 * Fits an inner rectangle to the host element, from Start or from ShowAds if that comes first, and
 * has the ad manager open the native ad there until HideAds closes it.
 */
#include "monetization/channel/OriginAdsRect.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "monetization/channel/ChannelAdsManager.h"
#include "monetization/publisher/ADManager.h"

namespace {
const auto reg_ = engine::reflect::Register<OriginAdsRect, engine::Behaviour>("OriginAdsRect")
                      .Field("realTrans", &OriginAdsRect::realTrans)
                      .Method("ShowAds", &OriginAdsRect::ShowAds)
                      .Method("HideAds", &OriginAdsRect::HideAds);
}  // namespace

void OriginAdsRect::Start() {
    if (!rectTrans) Init();
}

void OriginAdsRect::Update() {
    if (engine::Input::GetKeyDown(engine::Key::T)) Init();
}

void OriginAdsRect::Init() {
    rectTrans = dynamic_cast<engine::RectTransform*>(&GetTransform());
    if (!rectTrans || !realTrans) return;
    engine::Vector2 size = rectTrans->GetRect().Size();
    // Takes the shorter side: an element of 400 by 300 gives 300, so realTrans moves down 37.5 and
    // becomes 300 wide and 168 high.
    float side = size.x < size.y ? size.x : size.y;
    realTrans->anchoredPosition.y -= side * 0.125f;
    realTrans->SetSizeWithCurrentAnchors(0, side);
    realTrans->SetSizeWithCurrentAnchors(1, side * 0.56f);
}

void OriginAdsRect::ShowAds() {
    // A fit already made is not repeated here, since Init would lower realTrans again.
    if (!rectTrans) Init();
    if (realTrans) Kx::ADManager::Instance()->OpenNativeAd(*realTrans, ChannelAdsManager::nativeAd);
}

void OriginAdsRect::HideAds() {
    // Switched off during teardown, nothing is left to close.
    if (engine::Application::IsQuitting() && !Kx::ADManager::HasInstance()) return;
    Kx::ADManager::Instance()->CloseAd(ChannelAdsManager::nativeAd);
}
