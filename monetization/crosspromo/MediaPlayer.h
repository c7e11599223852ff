#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

enum class MediaPlayerEvent { Started, FinishedPlaying };

// Stands in for a video player: it "plays" a local file for `durationSeconds` of unscaled
// time, reporting when it started (the frame after opening) and when it finished.
class MediaPlayer : public engine::Behaviour {
public:
    float durationSeconds = 5.f;
    engine::UiEvent<MediaPlayerEvent> Events;

    void OpenMedia(const std::string& absolutePath, bool autoStart);
    const std::string& OpenedPath() const { return path_; }
    bool IsPlaying() const { return playing_; }
    void Update() override;

private:
    std::string path_;
    bool pendingStart_ = false;
    bool playing_ = false;
    float played_ = 0;
};
