#pragma once
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

// Plays one clip. Its position advances by unscaled engine time (sound does not slow with
// the time scale), so under the manual clock a clip "ends" exactly when the test says.
// A source without a clip plays nothing.
class AudioSource : public Behaviour {
public:
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Fire and forget, on top of whatever the source is playing; not part of IsPlaying.
    void PlayOneShot(AudioClip& clip, float volumeScale = 1);
    bool IsPlaying() const { return playing_ && !paused_; }
    bool IsPlayingOrPaused() const { return playing_; }
    // Seconds into the clip.
    float GetTime() const { return static_cast<float>(time_); }
    void SetTime(float seconds);

    AudioClip* GetClip() const { return clip.Get(); }
    void SetClip(AudioClip* c);
    bool Mute() const { return mute; }
    void SetMute(bool m);
    float Volume() const { return volume; }
    void SetVolume(float v);

    // Advances playback by `seconds`; the runtime calls it every frame.
    void Tick(double seconds);

    // Data fields.
    Ref<AudioClip> clip;
    bool loop = false;
    bool mute = false;
    float volume = 1;
    bool playOnAwake = true;

    void OnEnable() override;
    void OnDisable() override;

private:
    float EffectiveVolume() const { return mute ? 0.f : volume; }
    void StopVoice();

    int voice_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    bool warnedNoClip_ = false;
    double time_ = 0;
};

// The listener's volume scales every sound (0 mutes the game).
class AudioListener : public Behaviour {
public:
    static void SetVolume(float volume);
    static float GetVolume();
    static void Reset();
};

}  // namespace engine
