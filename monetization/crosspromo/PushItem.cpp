/*
 * Shows promoted items one after another, taking each from XyxManager by index and giving it back
 * when moving on. Advance is the centre: it settles the old item, draws the next and loads its
 * media from the cache or the web. Pictures appear once their response is decoded, videos once the
 * player sends Started. The item held is marked by dataIndex, which also lets late replies for
 * another item be dropped. Visibility combines two flags, so isLoaded must be set before
 * SetVisible can bring the item up.
 */
#include "monetization/crosspromo/PushItem.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/crypto/Crc32.h"
#include "engine/reflect/Reflect.h"
#include "engine/web/HttpRequest.h"
#include "engine/web/Uri.h"
#include "engine/web/WebTexture.h"

namespace {
const auto reg_ = engine::reflect::Register<PushItem, engine::Behaviour>("PushItem")
                      .Field("mediaPlayer", &PushItem::mediaPlayer)
                      .Field("pushKey", &PushItem::pushKey)
                      .Field("bindObj", &PushItem::bindObj)
                      .Field("image", &PushItem::image)
                      .Field("loopTime", &PushItem::loopTime)
                      .Method("OnClick", &PushItem::OnClick)
                      .Method("SetVisible", &PushItem::SetVisible)
                      .Method("Loop", &PushItem::Loop);

const char* BoolText(bool v) { return v ? "True" : "False"; }
std::string ImageCache() { return engine::Application::PersistentDataPath() + "/ImageCache/"; }
std::string VideoCache() { return engine::Application::PersistentDataPath() + "/VideoCache/"; }
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The promotion data comes from outside: only a web address may be fetched into the
// cache, never a local file or another scheme the transport happens to know.
bool IsWebAddress(const std::string& url) {
    auto uri = engine::Uri::Parse(url);
    return uri && !uri->host.empty() && (uri->scheme == "http" || uri->scheme == "https");
}

void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
}  // namespace

// The name depends only on the address and the kind, so Download writes the very file that Advance
// looks for at the item's next turn.
std::string PushItem::CachePath(const std::string& url, bool video) {
    return (video ? VideoCache() : ImageCache()) + std::to_string(engine::crypto::Crc32(url)) + (video ? ".mp4" : ".png");
}

void PushItem::Awake() {
    // Must be read before Start, because Advance sets the scale to zero and the original size
    // would be lost.
    if (bindObj) showScaleV3 = bindObj->GetTransform().LocalScale();
}

void PushItem::Start() {
    engine::Debug::Log("PushItem Start~~~~~~~~~~");
    // With an error code the calls do not throw when a folder cannot be made; one that already
    // exists is no error.
    std::error_code ignored;
    std::filesystem::create_directories(ImageCache(), ignored);
    std::filesystem::create_directories(VideoCache(), ignored);
    Advance(true);  // with no item shown yet there is nothing to click
    if (mediaPlayer)
        subscription_ = mediaPlayer->Events.AddListener([this](MediaPlayerEvent e) { OnMediaPlayerEvent(e); });
}

// Hands the held index back so that it can be drawn again. On quitting this is skipped, and
// HasInstance is asked first so that a manager already gone is not called.
void PushItem::OnDestroy() {
    if (mediaPlayer) mediaPlayer->Events.RemoveListener(subscription_);
    if (dataIndex >= 0 && !engine::Application::IsQuitting() && Kx::XyxManager::HasInstance())
        Kx::XyxManager::Instance()->PushToEnablePushData(dataIndex, pushKey);
}

// Until something is loaded there is nothing to show: the home buttons coming back must not
// bring up an empty frame where a picture failed to arrive.
void PushItem::SetVisible(bool visible) {
    engine::Debug::Log(std::string("SetVisible : ") + BoolText(visible));
    isVisible = visible;
    // Hides by scaling to zero and shows by restoring the scale kept in Awake.
    if (bindObj) bindObj->GetTransform().SetLocalScale(visible && isLoaded ? showScaleV3 : engine::Vector3(0.f));
}

void PushItem::Loop() {
    if (isVideo && isVisible) Advance(false);
}

void PushItem::Advance(bool click) {
    engine::Debug::Log(std::string("OnClick ") + BoolText(click));
    cLoopTime = 0;
    auto& xyx = *Kx::XyxManager::Instance();
    if (dataIndex >= 0) {
        if (click) {
            // Uses xyxItem while it is still the old item; it is overwritten further down.
            engine::Debug::Log("handleClick : " + std::to_string(dataIndex));
            xyx.handleClick(xyxItem);
        }
        // Given back before the next draw, so a list with a single item can serve it again instead
        // of running empty.
        xyx.PushToEnablePushData(dataIndex, pushKey);
        dataIndex = -1;  // given back: a second advance must not give it back again
    }
    int index = xyx.GetEnablePushIndex(pushKey);
    if (index == -1) {
        if (bindObj) bindObj->SetActive(false);
        return;
    }
    dataIndex = index;
    xyxItem = xyx.GetPushData(index, pushKey);
    // Keeps the element out of sight while the new media loads, whatever isVisible says.
    if (bindObj) bindObj->GetTransform().SetLocalScale(engine::Vector3(0.f));
    isLoaded = false;
    // Only the ending of the address decides, with exact case; anything else is handled as a
    // picture.
    isVideo = EndsWith(xyxItem.icon, "mp4");
    if (mediaPlayer) mediaPlayer->SetEnabled(isVideo);
    if (image) image->GetSceneObject().SetActive(!isVideo);
    // Treated as a failed download: the element stays hidden until the next advance.
    if (!IsWebAddress(xyxItem.icon)) {
        engine::Debug::LogWarning("PushItem refused icon : " + xyxItem.icon);
        return;
    }
    std::string path = CachePath(xyxItem.icon, isVideo);
    if (std::filesystem::exists(path))
        ShowCached(path);
    else
        Download();
}

// A picture that arrives while the item is put away (the home buttons stepped aside for
// play) waits for the item's next showing instead of popping up over the game.
void PushItem::ShowCached(const std::string& path) {
    engine::Debug::Log("PushItem OnClick : " + path);
    if (isVideo) {
        // Shown marks the item as loaded at once, but the scale stays zero until the player's
        // Started event calls SetVisible.
        if (mediaPlayer) mediaPlayer->OpenMedia(path, true);
        return Shown();
    }
    engine::Ref<PushItem> self = this;
    // The reply comes later, when the item may be destroyed or showing something else. The
    // reference and the remembered index let the callback notice both.
    int shownIndex = dataIndex;
    // Reading the file through a request gives the same kind of response as a download, so
    // ShowPicture serves both.
    engine::HttpRequest::Get("file:///" + path).Send().Done([self, shownIndex](const engine::HttpResponse& response) {
        if (!self || self->dataIndex != shownIndex || !response.IsSuccess()) return;
        self->ShowPicture(response);
        self->Shown();
        self->SetVisible(self->isVisible);
    });
}

void PushItem::Download() {
    engine::Ref<PushItem> self = this;
    int shownIndex = dataIndex;
    std::string icon = xyxItem.icon;
    engine::HttpRequest::Get(icon).Send().Done([self, shownIndex, icon](const engine::HttpResponse& response) {
        if (!self || self->dataIndex != shownIndex) return;
        if (!response.IsSuccess()) {
            engine::Debug::Log("www error  =>   " + response.error);
            return;
        }
        engine::Debug::Log("PushItem OnClick22 : " + icon);
        std::string path = CachePath(icon, self->isVideo);
        WriteAll(path, response.body);
        if (self->isVideo) {
            if (self->mediaPlayer) self->mediaPlayer->OpenMedia(path, true);
            self->Shown();
        } else {
            self->ShowPicture(response);
            self->Shown();
            // Has to follow Shown, which sets isLoaded. It passes the present isVisible, so an
            // item put away meanwhile stays hidden.
            self->SetVisible(self->isVisible);
        }
    });
}

// Without a decoded texture or an image component the previous picture is kept. The image gets
// only a plain pointer, so picture_ must own the sprite for as long as it is displayed.
void PushItem::ShowPicture(const engine::HttpResponse& response) {
    auto texture = engine::TextureFromResponse(response);
    if (!texture || !image) return;
    picture_ = engine::Sprite::Create(std::move(texture));
    image->sprite = picture_.get();
}

// Reports one showing for each item loaded, not for each time it is made visible again.
void PushItem::Shown() {
    Kx::XyxManager::Instance()->Exposure(xyxItem.adShowUrl, xyxItem.icon);
    isLoaded = true;
}

// The end of a video does not change the item; Heartbeat or Loop moves it on.
void PushItem::OnMediaPlayerEvent(MediaPlayerEvent e) {
    if (e == MediaPlayerEvent::Started) {
        engine::Debug::Log("OnMediaPlayerEvent Started");
        SetVisible(isVisible);
    } else {
        engine::Debug::Log("OnMediaPlayerEvent FinishedPlaying");
    }
}

// Beats about once a second, independent of the time scale. The remainder is dropped: frames of
// 0.4 s reach 1.2 on the third, beat once and restart at 0.
void PushItem::Update() {
    unscaledTime += engine::Time::UnscaledDeltaTime();
    if (unscaledTime < 1.f) return;
    unscaledTime = 0;
    Heartbeat();
}

void PushItem::Heartbeat() {
    if (!isVisible) return;
    // Counts visible beats since the last Advance. With loopTime 15 a video moves on at the
    // fifteenth; a picture goes on counting and stays.
    if (++cLoopTime >= loopTime && isVideo) Advance(false);
}
