/*
 * Simulates playback on a timer: OpenMedia only notes the path and resets the state, and Update
 * sends Started, counts and finally sends FinishedPlaying.
 */
#include "monetization/crosspromo/MediaPlayer.h"

#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"

namespace {
const auto reg_ = engine::reflect::Register<MediaPlayer, engine::Behaviour>("MediaPlayer")
                      .Field("durationSeconds", &MediaPlayer::durationSeconds);
}  // namespace

void MediaPlayer::OpenMedia(const std::string& absolutePath, bool autoStart) {
    path_ = absolutePath;
    playing_ = false;
    played_ = 0;
    pendingStart_ = autoStart;
}

void MediaPlayer::Update() {
    if (pendingStart_) {
        pendingStart_ = false;
        playing_ = true;
        Events.Invoke(MediaPlayerEvent::Started);
        // The starting frame's own time is not counted, so playing time begins with the next
        // Update.
        return;
    }
    if (!playing_) return;
    played_ += engine::Time::UnscaledDeltaTime();
    if (played_ < durationSeconds) return;
    playing_ = false;
    Events.Invoke(MediaPlayerEvent::FinishedPlaying);
}
