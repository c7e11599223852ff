/*
 * Tracks playback position by engine time and drives device voices to match. Play starts a voice
 * and puts the source on a shared list; at the end of each frame a system ticks the listed
 * sources, and Tick stops those whose clip has run out. Since the position comes from Tick and not
 * from the device, sources end on time with the null device too. A pause leaves playing_ true and
 * sets paused_, which tells the two states apart.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"

namespace engine {
namespace {

const auto regSource = reflect::Register<AudioSource, Behaviour>("engine.AudioSource")
                           .Field("clip", &AudioSource::clip)
                           .Field("loop", &AudioSource::loop)
                           .Field("mute", &AudioSource::mute)
                           .Field("volume", &AudioSource::volume)
                           .Field("playOnAwake", &AudioSource::playOnAwake)
                           .Method("Play", &AudioSource::Play)
                           .Method("Stop", &AudioSource::Stop);
const auto regListener = reflect::Register<AudioListener, Behaviour>("engine.AudioListener");

std::vector<Ref<AudioSource>>& Playing() {
    static std::vector<Ref<AudioSource>> list;
    return list;
}

float& ListenerVolume() {
    static float volume = 1;
    return volume;
}

const int audioSystem = Runtime::AddSystem(Phase::FrameEnd, [] {
    // Works on a copy, so a change to the shared list during a tick cannot invalidate the loop.
    auto list = Playing();
    double dt = Time::UnscaledDeltaTime();
    for (auto& s : list)
        if (s) s->Tick(dt);
    std::erase_if(Playing(), [](const Ref<AudioSource>& s) { return !s || !s->IsPlayingOrPaused(); });
});

StaticReset audioSourcesReset([] {
    Playing().clear();
    AudioListener::Reset();
});

// Paused sources stay listed so that resuming them needs no bookkeeping.
void Track(AudioSource& source) {
    Ref<AudioSource> ref(source);
    if (std::find(Playing().begin(), Playing().end(), ref) == Playing().end()) Playing().push_back(ref);
}

}  // namespace

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Debug::LogWarning("AudioSource on '" + GetSceneObject().Name() + "' cannot play while disabled or inactive");
        return;
    }
    // Playing again restarts the clip: the old voice has to go first, or its id would be lost and
    // it would sound on.
    StopVoice();
    AudioClip* c = clip.Get();
    if (!c) {
        if (!warnedNoClip_) Debug::LogWarning("AudioSource on '" + GetSceneObject().Name() + "' has no clip to play");
        warnedNoClip_ = true;
        return;
    }
    time_ = 0;
    paused_ = false;
    playing_ = true;
    voice_ = Audio::Play(*c, EffectiveVolume(), loop);
    Track(*this);
}

void AudioSource::StopVoice() {
    Audio::Stop(voice_);
    voice_ = 0;
}

void AudioSource::Stop() {
    if (!playing_) return;
    StopVoice();
    playing_ = paused_ = false;
    time_ = 0;
}

void AudioSource::Pause() {
    if (!IsPlaying()) return;
    paused_ = true;
    Audio::SetPaused(voice_, true);
}

void AudioSource::UnPause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    Audio::SetPaused(voice_, false);
}

void AudioSource::PlayOneShot(AudioClip& c, float volumeScale) {
    if (!IsActiveAndEnabled()) return;
    // The returned id is dropped, so this source's Stop, SetMute and SetVolume cannot reach the
    // sound later. With volume 0.5 and scale 0.5 it plays at 0.25.
    Audio::Play(c, EffectiveVolume() * volumeScale, false);
}

void AudioSource::SetTime(float seconds) {
    AudioClip* c = clip.Get();
    time_ = std::clamp(static_cast<double>(seconds), 0.0, c ? static_cast<double>(c->Length()) : 0.0);
    if (IsPlaying() && c) {
        // A device has no seek, so a new voice starts at the new time.
        StopVoice();
        voice_ = Audio::Play(*c, EffectiveVolume(), loop, static_cast<float>(time_));
    }
}

void AudioSource::SetClip(AudioClip* c) {
    if (clip == c) return;
    Stop();
    clip = c;
}

void AudioSource::SetMute(bool m) {
    mute = m;
    // Tests playing_ and not IsPlaying(), so a paused voice also resumes at the right volume.
    if (playing_) Audio::SetVolume(voice_, EffectiveVolume());
}

void AudioSource::SetVolume(float v) {
    volume = std::clamp(v, 0.f, 1.f);
    if (playing_) Audio::SetVolume(voice_, EffectiveVolume());
}

// A 2 s clip at 1.9 s, ticked by 0.3 s, reaches 2.2 s: looping wraps it to 0.2, otherwise Stop
// resets it to 0. With no clip the length is 0, so the source stops on its next tick.
void AudioSource::Tick(double seconds) {
    if (!IsPlaying()) return;
    AudioClip* c = clip.Get();
    double length = c ? c->Length() : 0.0;
    time_ += seconds;
    if (length > 0 && loop) {
        time_ = std::fmod(time_, length);
    } else if (time_ >= length) {
        Stop();
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioListener::SetVolume(float v) {
    ListenerVolume() = std::clamp(v, 0.f, 1.f);
    Audio::SetMasterVolume(ListenerVolume());
}

float AudioListener::GetVolume() { return ListenerVolume(); }

void AudioListener::Reset() { ListenerVolume() = 1; }

}  // namespace engine
