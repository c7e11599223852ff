/*
 * Plays clips through SDL by mixing voices into a stereo float buffer. Engine calls add, change or
 * remove entries in a voice map, and SDL's audio thread calls Callback, which has Mix walk the
 * same map and drop voices that have ended. Between the two threads, mutex_ guards the map and the
 * master volume. Open must succeed before Play, which needs the output rate SDL chose.
 */
#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {
namespace {

struct Voice {
    std::shared_ptr<const std::vector<float>> samples;
    int channels = 1;
    double step = 1;  // source frames per output frame
    double position = 0;
    float volume = 1;
    bool loop = false;
    bool paused = false;
};

class SdlDevice final : public AudioDevice {
public:
    bool Open(std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        // Set before the device is opened, so the destructor shuts the subsystem down even if
        // opening fails.
        initialised_ = true;
        SDL_AudioSpec want{};
        want.freq = 48000;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &SdlDevice::Callback;
        want.userdata = this;
        // Only the rate may differ from the request, so Mix can rely on float samples while spec_
        // holds the real rate.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ == 0) {
            error = SDL_GetError();
            return false;
        }
        // SDL opens devices paused; without this the callback would not run.
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    ~SdlDevice() override {
        // Closing comes first, so the callback no longer runs when the voices and mutex are
        // destroyed.
        if (device_) SDL_CloseAudioDevice(device_);
        if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    const char* Name() const override { return "sdl"; }

    int Play(const AudioClip& clip, float volume, bool loop, float offset) override {
        std::lock_guard lock(mutex_);
        Voice v;
        v.samples = clip.Samples();
        v.channels = std::max(clip.Channels(), 1);
        // A 24000 Hz clip on a 48000 Hz output steps by 0.5, so each source frame is used twice.
        v.step = static_cast<double>(clip.Frequency()) / spec_.freq;
        v.position = static_cast<double>(offset) * clip.Frequency();
        v.volume = volume;
        v.loop = loop;
        int id = nextVoice_++;
        voices_[id] = std::move(v);
        return id;
    }
    void Stop(int voice) override {
        std::lock_guard lock(mutex_);
        voices_.erase(voice);
    }
    void SetPaused(int voice, bool paused) override {
        std::lock_guard lock(mutex_);
        if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
    }
    void SetVolume(int voice, float volume) override {
        std::lock_guard lock(mutex_);
        if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
    }
    void SetMasterVolume(float volume) override {
        std::lock_guard lock(mutex_);
        master_ = volume;
    }

private:
    static void Callback(void* self, Uint8* stream, int len) {
        static_cast<SdlDevice*>(self)->Mix(reinterpret_cast<float*>(stream), static_cast<size_t>(len) / sizeof(float));
    }

    // Mixes with nearest-sample resampling: the game's sounds are short synthesized tones.
    void Mix(float* out, size_t count) {
        // Voices are added on top, so the buffer must start as silence.
        std::fill(out, out + count, 0.f);
        std::lock_guard lock(mutex_);
        size_t outChannels = spec_.channels;
        size_t frames = count / outChannels;
        for (auto it = voices_.begin(); it != voices_.end();) {
            Voice& v = it->second;
            // Paused voices are skipped and kept, with their position unchanged.
            bool finished = !v.paused && MixVoice(v, out, frames, outChannels);
            it = finished ? voices_.erase(it) : std::next(it);
        }
    }

    bool MixVoice(Voice& v, float* out, size_t frames, size_t outChannels) {
        const auto& s = *v.samples;
        size_t total = s.size() / v.channels;
        if (total == 0) return true;
        float gain = v.volume * master_;
        for (size_t f = 0; f < frames; ++f) {
            auto frame = static_cast<size_t>(v.position);
            if (frame >= total) {
                if (!v.loop) return true;
                // The remainder keeps its fraction: with 100 frames, 100.5 becomes 0.5 and the
                // loop stays in step.
                v.position = std::fmod(v.position, static_cast<double>(total));
                frame = static_cast<size_t>(v.position);
            }
            // A mono clip's one channel goes to both outputs; a clip with more than two has just
            // its first two heard.
            for (size_t c = 0; c < outChannels; ++c)
                out[f * outChannels + c] += s[frame * v.channels + std::min<size_t>(c, v.channels - 1)] * gain;
            v.position += v.step;
        }
        return false;
    }

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    bool initialised_ = false;
    std::mutex mutex_;
    std::map<int, Voice> voices_;
    int nextVoice_ = 1;
    float master_ = 1;
};

}  // namespace

Result<std::unique_ptr<AudioDevice>> OpenSdlAudioDevice() {
    auto device = std::make_unique<SdlDevice>();
    std::string error;
    if (!device->Open(error)) return Error{error};
    return std::unique_ptr<AudioDevice>(std::move(device));
}

}  // namespace engine
