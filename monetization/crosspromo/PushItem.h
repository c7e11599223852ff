#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/web/HttpResponse.h"
#include "monetization/crosspromo/MediaPlayer.h"
#include "monetization/crosspromo/XyxManager.h"

// Shows one promoted app at a time (a picture, or a looping video), caches the media under
// the persistent data folder, reports each showing and click, and moves on to the next.
class PushItem : public engine::Behaviour {
public:
    engine::Ref<MediaPlayer> mediaPlayer;
    std::string pushKey = "adlist";
    engine::Ref<engine::SceneObject> bindObj;
    engine::Ref<engine::Image> image;
    int loopTime = 15;

    Kx::XYXItem xyxItem;
    int dataIndex = -1;
    engine::Vector3 showScaleV3{1.f, 1.f, 1.f};
    int cLoopTime = 0;
    bool isVideo = false;
    bool isVisible = true;
    bool isLoaded = false;
    float unscaledTime = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override { dataIndex = -1; }

    void OnClick() { Advance(true); }
    void SetVisible(bool visible);
    void Loop();

    // "<folder>/<signed 32-bit hash of the url>.png|.mp4".
    static std::string CachePath(const std::string& url, bool video);

private:
    void Advance(bool click);
    void ShowCached(const std::string& path);
    void Download();
    void Shown();
    void Heartbeat();
    void OnMediaPlayerEvent(MediaPlayerEvent e);
    void ShowPicture(const engine::HttpResponse& response);

    std::unique_ptr<engine::Sprite> picture_;
    int subscription_ = 0;
};
