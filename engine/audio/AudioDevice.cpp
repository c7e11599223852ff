/*
 * Keeps the one current output device, a log of calls and a map from voice id to clip name.
 * Playback calls go to the device first and are then logged, with the clip's name looked up by
 * voice id, since later calls carry only the id. Replacing the device forgets the ids, because
 * they belonged to the old one.
 */
#include "engine/audio/AudioDevice.h"

#include <map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/Debug.h"
#include "engine/core/Statics.h"

namespace engine {
namespace {

struct State {
    std::unique_ptr<AudioDevice> device = std::make_unique<NullAudioDevice>();
    std::vector<AudioRecord> records;
    std::map<int, std::string> voiceClips;
};

// Built on first use, so code running during static initialisation in another file can call Audio
// whatever the order.
State& S() {
    static State s;
    return s;
}

StaticReset audioReset([] { Audio::Reset(); });

void Record(std::string action, std::string clip, float volume = 0, bool loop = false) {
    S().records.push_back({std::move(action), std::move(clip), volume, loop});
}

std::string ClipOf(int voice) {
    auto it = S().voiceClips.find(voice);
    return it == S().voiceClips.end() ? std::string() : it->second;
}

}  // namespace

AudioDevice& Audio::Device() { return *S().device; }

bool Audio::UseSdlOutput() {
    auto device = OpenSdlAudioDevice();
    if (!device) {
        // The current device has not been touched yet, so it carries on.
        Debug::LogWarning("Audio: no output device (" + device.ErrorMessage() + "); sounds stay silent");
        return false;
    }
    UseDevice(std::move(*device));
    return true;
}

void Audio::UseNullDevice() { UseDevice(std::make_unique<NullAudioDevice>()); }

void Audio::UseDevice(std::unique_ptr<AudioDevice> device) {
    S().device = std::move(device);
    S().voiceClips.clear();
}

int Audio::Play(const AudioClip& clip, float volume, bool loop, float offsetSeconds) {
    int voice = S().device->Play(clip, volume, loop, offsetSeconds);
    S().voiceClips[voice] = clip.Name();
    Record("play", clip.Name(), volume, loop);
    return voice;
}

void Audio::Stop(int voice) {
    // Sources use 0 for no voice, so such a call reaches neither the device nor the record.
    if (voice <= 0) return;
    S().device->Stop(voice);
    // The name must be read before the erase below, or the record would hold an empty clip.
    Record("stop", ClipOf(voice));
    S().voiceClips.erase(voice);
}

void Audio::SetPaused(int voice, bool paused) {
    if (voice <= 0) return;
    S().device->SetPaused(voice, paused);
    Record(paused ? "pause" : "resume", ClipOf(voice));
}

void Audio::SetVolume(int voice, float volume) {
    if (voice <= 0) return;
    S().device->SetVolume(voice, volume);
    Record("volume", ClipOf(voice), volume);
}

void Audio::SetMasterVolume(float volume) {
    S().device->SetMasterVolume(volume);
    Record("volume", "", volume);
}

const std::vector<AudioRecord>& Audio::Recorded() { return S().records; }
void Audio::ClearRecorded() { S().records.clear(); }

void Audio::Reset() {
    S().device = std::make_unique<NullAudioDevice>();
    S().records.clear();
    S().voiceClips.clear();
}

}  // namespace engine
