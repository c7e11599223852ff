#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

// Where voices sound. The engine keeps each source's playback position itself, by engine
// time, so a device only has to start, stop and mix voices.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual const char* Name() const = 0;
    // Starts a voice at `offsetSeconds` into the clip; returns its id (> 0).
    virtual int Play(const AudioClip& clip, float volume, bool loop, float offsetSeconds) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetPaused(int voice, bool paused) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual void SetMasterVolume(float volume) = 0;
};

// Sounds nothing. The default everywhere until the app asks for real output.
class NullAudioDevice final : public AudioDevice {
public:
    const char* Name() const override { return "null"; }
    int Play(const AudioClip&, float, bool, float) override { return nextVoice_++; }
    void Stop(int) override {}
    void SetPaused(int, bool) override {}
    void SetVolume(int, float) override {}
    void SetMasterVolume(float) override {}

private:
    int nextVoice_ = 1;
};

// One call that reached the device, as tests read it.
struct AudioRecord {
    std::string action;  // "play", "stop", "pause", "resume", "volume"
    std::string clip;    // clip name (empty for master volume)
    float volume = 0;
    bool loop = false;
};

// The module's front: the current device and the record of what was asked of it.
class Audio {
public:
    static AudioDevice& Device();
    // Switches to SDL2 output. With no audio hardware (or no driver) it logs a warning,
    // keeps the null device and returns false.
    static bool UseSdlOutput();
    static void UseNullDevice();
    static void UseDevice(std::unique_ptr<AudioDevice> device);

    static int Play(const AudioClip& clip, float volume, bool loop, float offsetSeconds = 0);
    static void Stop(int voice);
    static void SetPaused(int voice, bool paused);
    static void SetVolume(int voice, float volume);
    static void SetMasterVolume(float volume);

    static const std::vector<AudioRecord>& Recorded();
    static void ClearRecorded();
    static void Reset();
};

}  // namespace engine
