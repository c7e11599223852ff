#pragma once
#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Result.h"

namespace engine {

// SDL2 output: float stereo, voices mixed on SDL's audio thread.
Result<std::unique_ptr<AudioDevice>> OpenSdlAudioDevice();

}  // namespace engine
