#include "monetization/publisher/extend/Sound.h"

#include <algorithm>

#include "engine/core/Find.h"
#include "engine/core/Statics.h"

namespace Kx::Extend {

std::vector<engine::Ref<engine::AudioSource>> Sound::audioSources;

namespace {
[[maybe_unused]] const engine::StaticReset reset_([] { Sound::audioSources.clear(); });

bool Held(const engine::AudioSource& source) {
    return std::any_of(Sound::audioSources.begin(), Sound::audioSources.end(),
                       [&](const auto& held) { return held.Get() == &source; });
}
}  // namespace

// A second mute while an ad is still running keeps what the first one held: clearing the
// list then would find every source muted and nothing would ever be unmuted again.
void Sound::SoundMute() {
    for (auto* source : engine::FindObjectsOfType<engine::AudioSource>(true)) {
        if (source->Mute() || Held(*source)) continue;
        audioSources.emplace_back(source);
        source->SetMute(true);
    }
}

void Sound::SoundOpen() {
    for (auto& held : audioSources)
        if (auto* source = held.Get()) source->SetMute(false);
    audioSources.clear();
}

}  // namespace Kx::Extend
