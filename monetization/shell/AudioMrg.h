#pragma once
#include <deque>
#include <list>
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// Resource paths of the game's clips.
struct AudioClipPath {
    static inline const std::string bgm = "bgm";
    static inline const std::string win = "win";
    static inline const std::string buttonClick = "Button";
    static inline const std::string shoot = "shot";
    static inline const std::string inHole = "inHole";
};

// Sources handed out for one-off sounds, recycled once they have stopped playing.
class AudioSourcePool {
public:
    explicit AudioSourcePool(engine::SceneObject& owner) : owner_(&owner) {}

    engine::AudioSource& Play(engine::AudioClip* clip, bool loop);
    bool IsPlaying(const engine::AudioClip* clip);
    void Stop(const engine::AudioClip* clip);
    engine::AudioSource* GetInUse(const engine::AudioClip* clip);
    // Moves every existing source that has stopped from `inuse` back to the idle queue.
    // Sources destroyed meanwhile stay in `inuse`.
    void CheckInUse();

    std::deque<engine::Ref<engine::AudioSource>> audioSources;
    std::list<engine::Ref<engine::AudioSource>> inuse;
    int64_t lastCheckFrame = -1;

private:
    engine::AudioSource& Take();
    engine::Ref<engine::SceneObject> owner_;
};

// The channel layer's audio: music, one-off sounds, the sound and vibration switches.
class AudioMrg : public engine::Behaviour {
public:
    static engine::Ref<AudioMrg> instance;
    static bool isSoundActive;
    static bool isVibrateActive;
    static inline const std::string kSoundKey = "isSoundActive";
    static inline const std::string kVibrateKey = "isVibrateActive";

    void Awake() override;
    void Start() override;

    void PlayBgm() { PlaySound(AudioClipPath::bgm, true); }
    void PlayButtonClick() { PlaySound(AudioClipPath::buttonClick, false); }
    void PlayShoot() { PlaySound(AudioClipPath::shoot, false); }
    void PlayWin() { PlaySound(AudioClipPath::win, false); }
    void PlayInHole() { PlaySound(AudioClipPath::inHole, false); }
    void PhoneShock();

    // A missing clip plays an empty source.
    engine::AudioSource& PlaySound(const std::string& path, bool loop);
    bool IsPlaying(const std::string& path);
    void StopSound(const std::string& path);
    static void UpdateSoundState();
    void MuteSound();
    void UnMuteSound();
    void StopAllSound();

    static void ToggleSound(bool soundOn);
    static void ToggleVibrate(bool vibrateOn);

    AudioSourcePool& Pool() { return *audioSourcePool; }

private:
    std::unique_ptr<AudioSourcePool> audioSourcePool;
};
