#pragma once
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"

namespace Kx::Extend {

// Silences the game while a rewarded ad runs and gives the sound back afterwards.
class Sound {
public:
    // Mutes every live, unmuted source and holds it for restoring. Sources that were muted
    // already are not held, so they stay muted afterwards.
    static void SoundMute();
    // Unmutes the held sources that still exist and lets go of them.
    static void SoundOpen();

    static std::vector<engine::Ref<engine::AudioSource>> audioSources;
};

}  // namespace Kx::Extend
