/*
 * Plays sounds by resource path through a pool of reusable audio sources and keeps the sound and
 * vibration switches in Prefs. PlaySound loads the clip, lets the pool pick a source and applies
 * the sound switch again. Awake builds the pool and reads the switches, so it must run before any
 * sound is played. Stopping and muting go through the sources found in the scene, not just the
 * pool's own.
 */
#include "monetization/shell/AudioMrg.h"

#include "engine/assets/Resources.h"
#include "engine/core/Find.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/storage/Prefs.h"
#include "monetization/publisher/ToolManager.h"

engine::Ref<AudioMrg> AudioMrg::instance;
bool AudioMrg::isSoundActive = true;
bool AudioMrg::isVibrateActive = true;

namespace {
const auto reg_ = engine::reflect::Register<AudioMrg, engine::Behaviour>("AudioMrg")
                      .Method("PlayBgm", &AudioMrg::PlayBgm)
                      .Method("PlayButtonClick", &AudioMrg::PlayButtonClick)
                      .Method("PlayShoot", &AudioMrg::PlayShoot)
                      .Method("PlayWin", &AudioMrg::PlayWin)
                      .Method("PlayInHole", &AudioMrg::PlayInHole)
                      .Method("PhoneShock", &AudioMrg::PhoneShock);
[[maybe_unused]] const engine::StaticReset reset_([] {
    AudioMrg::instance.Reset();
    AudioMrg::isSoundActive = AudioMrg::isVibrateActive = true;
});

engine::AudioClip* Clip(const std::string& path) { return engine::Resources::Load<engine::AudioClip>(path); }

template <class F>
void ForEachSource(F&& action) {
    for (auto* source : engine::FindObjectsOfType<engine::AudioSource>()) action(*source);
}
}  // namespace

// ---- pool ----------------------------------------------------------------------------

engine::AudioSource& AudioSourcePool::Play(engine::AudioClip* clip, bool loop) {
    // Finished sources are collected at most once a frame, however many sounds start in it.
    if (lastCheckFrame != engine::Time::FrameCount()) {
        lastCheckFrame = engine::Time::FrameCount();
        CheckInUse();
    }
    // Take removes the source from the idle list, so it stands in only one of the two lists at a
    // time.
    engine::AudioSource& source = Take();
    inuse.emplace_back(source);
    source.SetClip(clip);
    source.loop = loop;
    source.Play();
    return source;
}

engine::AudioSource& AudioSourcePool::Take() {
    // Idle entries whose source has been destroyed are dropped on the way; a new source is made
    // only when no live one is left.
    while (!audioSources.empty()) {
        engine::Ref<engine::AudioSource> next = audioSources.front();
        audioSources.pop_front();
        if (next) return *next;
    }
    auto& object = engine::SceneObject::Create("audio Source", owner_.Get());
    auto& source = object.AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    return source;
}

void AudioSourcePool::CheckInUse() {
    for (auto it = inuse.begin(); it != inuse.end();) {
        if (*it && !(*it)->IsPlaying()) {
            audioSources.push_back(*it);
            // erase returns the following position, so only the other branch steps forward.
            it = inuse.erase(it);
        } else {
            ++it;
        }
    }
}

engine::AudioSource* AudioSourcePool::GetInUse(const engine::AudioClip* clip) {
    for (auto& source : inuse)
        if (source && source->GetClip() == clip) return source.Get();
    return nullptr;
}

bool AudioSourcePool::IsPlaying(const engine::AudioClip* clip) {
    auto* source = GetInUse(clip);
    // GetInUse may return a source that has finished but is not yet collected, hence the second
    // question.
    return source && source->IsPlaying();
}

void AudioSourcePool::Stop(const engine::AudioClip* clip) {
    for (auto& source : inuse)
        if (source && source->GetClip() == clip) source->Stop();
}

// ---- manager -------------------------------------------------------------------------

void AudioMrg::Awake() {
    instance = this;
    audioSourcePool = std::make_unique<AudioSourcePool>(GetSceneObject());
    // A missing key reads as 1, so both switches are on at first launch; any stored value other
    // than 1 means off.
    isSoundActive = engine::Prefs::GetInt(kSoundKey, 1) == 1;
    isVibrateActive = engine::Prefs::GetInt(kVibrateKey, 1) == 1;
}

void AudioMrg::Start() {
    PlayBgm();
    UpdateSoundState();
}

void AudioMrg::PhoneShock() {
    if (isVibrateActive) Kx::ToolManager::Instance()->ShockPhone();
}

engine::AudioSource& AudioMrg::PlaySound(const std::string& path, bool loop) {
    engine::AudioSource& source = audioSourcePool->Play(Clip(path), loop);
    UpdateSoundState();
    return source;
}

// Clips are compared by address, so this depends on loading the same path twice giving the same
// clip.
bool AudioMrg::IsPlaying(const std::string& path) { return audioSourcePool->IsPlaying(Clip(path)); }

void AudioMrg::StopSound(const std::string& path) {
    const engine::AudioClip* clip = Clip(path);
    // Searches the scene instead of the pool, so a source made elsewhere that plays this clip
    // stops too.
    ForEachSource([clip](engine::AudioSource& s) {
        if (s.IsPlaying() && s.GetClip() == clip) s.Stop();
    });
}

// The switch works on the listener, so music keeps its place while silenced.
void AudioMrg::UpdateSoundState() { engine::AudioListener::SetVolume(isSoundActive ? 1.f : 0.f); }

// Works on the sources themselves, apart from the listener volume behind the sound switch. With
// the switch off, UnMuteSound therefore brings nothing back to the ear.
void AudioMrg::MuteSound() {
    ForEachSource([](engine::AudioSource& s) { s.SetMute(true); });
}
// Keeps no record of what MuteSound changed: every source found is unmuted.
void AudioMrg::UnMuteSound() {
    ForEachSource([](engine::AudioSource& s) { s.SetMute(false); });
}
void AudioMrg::StopAllSound() {
    ForEachSource([](engine::AudioSource& s) { s.Stop(); });
}

// The change is heard at once through the listener and stored as 1 or 0 for the next Awake.
void AudioMrg::ToggleSound(bool soundOn) {
    isSoundActive = soundOn;
    UpdateSoundState();
    engine::Prefs::SetInt(kSoundKey, soundOn ? 1 : 0);
}

void AudioMrg::ToggleVibrate(bool vibrateOn) {
    isVibrateActive = vibrateOn;
    engine::Prefs::SetInt(kVibrateKey, vibrateOn ? 1 : 0);
}
