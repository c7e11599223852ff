#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace engine {

// SDL2 output: float stereo, voices mixed on SDL's audio thread.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(std::string& error);

}  // namespace engine
