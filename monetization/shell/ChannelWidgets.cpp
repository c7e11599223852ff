/*
 * Small scene widgets that tie a button, a picture or a text to the audio manager and the channel.
 * They are registered by name with the reflection system during static initialisation. The click
 * sound and the tips act on events, while the two channel-bound widgets decide once, in Start, and
 * destroy their scene object when the channel is not theirs.
 */
#include "monetization/shell/ChannelWidgets.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "monetization/channel/ChannelAdsManager.h"
#include "monetization/publisher/PayManager.h"
#include "monetization/shell/AudioMrg.h"

namespace {
const auto soundReg_ = engine::reflect::Register<ButtonSoundBehaviour, engine::Behaviour>("ButtonSoundBehaviour")
                           .Field("allow", &ButtonSoundBehaviour::allow);
const auto tutorialReg_ = engine::reflect::Register<Tutorial, engine::Behaviour>("Tutorial")
                              .Field("tipImage", &Tutorial::tipImage)
                              .Field("dragSprite", &Tutorial::dragSprite)
                              .Field("rotateImage", &Tutorial::rotateImage)
                              .Method("DragEvent", &Tutorial::DragEvent)
                              .Method("RotateEvent", &Tutorial::RotateEvent);
const auto moreReg_ = engine::reflect::Register<MoreGameBtn, engine::Behaviour>("MoreGameBtn")
                          .Method("OpebMoreGame", &MoreGameBtn::OpebMoreGame);
const auto pemraReg_ = engine::reflect::Register<PemraEmailAddressText, engine::Behaviour>("PemraEmailAddressText");
}  // namespace

void ButtonSoundBehaviour::OnPointerClick(engine::PointerEventData&) {
    // No sound is played while AudioMrg::instance is unset; the click is then simply ignored.
    if (allow && AudioMrg::instance) AudioMrg::instance->PlayButtonClick();
}

void Tutorial::DragEvent() {
    if (tipImage) tipImage->sprite = dragSprite;
}
void Tutorial::RotateEvent() {
    if (tipImage) tipImage->sprite = rotateImage;
}

void MoreGameBtn::Start() {
    // The return also skips the listener below, so an object about to be destroyed gets no click
    // handler from here.
    if (!ChannelAdsManager::IsVozzChannel()) return engine::Destroy(GetSceneObject());
    if (auto* button = GetComponent<engine::Button>()) button->onClick.AddListener([this] { OpebMoreGame(); });
}

void MoreGameBtn::OpebMoreGame() { Kx::PayManager::Instance()->OpenMoreGame(); }

void PemraEmailAddressText::Start() {
    if (!ChannelAdsManager::IsPemraChannel()) engine::Destroy(GetSceneObject());
}
