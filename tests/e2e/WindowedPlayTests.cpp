// The real game in a window, on a virtual X server of the test's own, played with synthetic
// mouse input and judged on the grabbed X screen, as a person would see it. Texts that first
// appear long after the first frame (the settings page, the mode page, the end-of-level
// screen, the next level) must be drawn whole. Where each glyph belongs is read from a
// headless run of the same scene, tapped through the same screen elements at the same
// screen size: its UI batch says which atlas pixels of which glyph land where.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "device/Profile.h"
#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Find.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "monetization/shell/AdOverlayPresenter.h"
#include "tests/e2e/support/GameSession.h"
#include "tests/e2e/support/Spawn.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The window's own default size: what `make play` opens.
constexpr int kW = 540, kH = 960;

// ---- processes -----------------------------------------------------------------------

// A child process that is ended (and reaped) with its owner.
class Child {
public:
    Child() = default;
    explicit Child(pid_t pid) : pid_(pid) {}
    Child(Child&& o) noexcept : pid_(std::exchange(o.pid_, 0)) {}
    Child& operator=(Child&& o) noexcept {
        Stop();
        pid_ = std::exchange(o.pid_, 0);
        return *this;
    }
    ~Child() { Stop(); }
    bool Running() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    // The exit code once it ended by itself within `seconds`, else -1 (and it is ended).
    int Wait(double seconds) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (pid_ > 0) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (Clock::now() > deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Stop();
        return -1;
    }
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
};

// Starts a program found on PATH with extra environment entries (replacing inherited ones
// of the same name), its output going to `output` (empty: discarded). Open descriptors
// without close-on-exec, such as a fresh pipe, stay open in the child.
Child Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& output) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    auto key = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> envText(env);
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (std::none_of(env.begin(), env.end(), [&](const std::string& mine) { return key(mine) == key(entry); }))
            envText.push_back(entry);
    }
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string sink = output.empty() ? "/dev/null" : output.string();
    posix_spawn_file_actions_addopen(&files, 1, sink.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    return spawned == 0 ? Child(pid) : Child();
}

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
    return false;
}

// A virtual X server on a display number it picks itself (-displayfd), so parallel runs
// and a developer's own displays never collide.
struct VirtualDisplay {
    Child server;
    std::string name;

    bool Start(const fs::path& log) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        server = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                        std::to_string(kW) + "x" + std::to_string(kH) + "x24", "-nolisten", "tcp"},
                       {}, log);
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < deadline && poll(&p, 1, 200) >= 0) {
            if (!(p.revents & (POLLIN | POLLHUP))) continue;
            char c = 0;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) return false;
        name = ":" + number;
        return true;
    }
    std::vector<std::string> Env() const { return {"DISPLAY=" + name}; }
};

// ---- the X screen ----------------------------------------------------------------------

uint32_t Be32(const std::string& d, size_t at) {
    auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(d[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

int Shift(uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++s;
    return s;
}

// The root window as xwd writes it (a 24-bit TrueColor Z pixmap, 32 bits a pixel), in X's
// own orientation: y grows downwards.
struct Grab {
    int width = 0, height = 0;
    std::vector<engine::Color32> pixels;

    bool Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (d.size() < 100) return false;
        const uint32_t headerSize = Be32(d, 0), format = Be32(d, 8), bitsPerPixel = Be32(d, 44),
                       bytesPerLine = Be32(d, 48), byteOrder = Be32(d, 28), colours = Be32(d, 76);
        const uint32_t masks[3] = {Be32(d, 56), Be32(d, 60), Be32(d, 64)};
        width = static_cast<int>(Be32(d, 16));
        height = static_cast<int>(Be32(d, 20));
        const size_t start = headerSize + static_cast<size_t>(colours) * 12;
        if (format != 2 || bitsPerPixel != 32 || d.size() < start + static_cast<size_t>(bytesPerLine) * height) return false;
        pixels.resize(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                size_t at = start + static_cast<size_t>(y) * bytesPerLine + static_cast<size_t>(x) * 4;
                uint32_t v = byteOrder == 0 ? (Be32(d, at) >> 24 | (Be32(d, at) >> 8 & 0xFF00) |
                                               (Be32(d, at) << 8 & 0xFF0000) | Be32(d, at) << 24)
                                            : Be32(d, at);
                auto channel = [&](int i) { return static_cast<uint8_t>((v & masks[i]) >> Shift(masks[i])); };
                pixels[static_cast<size_t>(y) * width + x] = {channel(0), channel(1), channel(2), 255};
            }
        return true;
    }
    // In game screen pixels: origin bottom-left, y up.
    engine::Color32 At(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(height - 1 - y, 0, height - 1);
        return pixels[static_cast<size_t>(y) * width + x];
    }
};

int Distance(const engine::Color32& a, const engine::Color32& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// ---- glyphs ------------------------------------------------------------------------------

bool IsGlyph(const engine::UiQuad& q) { return q.texture && q.texture->Name().rfind("Font atlas", 0) == 0; }

struct Box {
    int x0, y0, x1, y1;  // screen pixels, [x0, x1) x [y0, y1)
    bool Meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

Box BoxOf(const engine::UiQuad& q) {
    float x0 = q.corners[0].x, y0 = q.corners[0].y, x1 = q.corners[2].x, y1 = q.corners[2].y;
    return {static_cast<int>(std::floor(std::min(x0, x1))), static_cast<int>(std::floor(std::min(y0, y1))),
            static_cast<int>(std::ceil(std::max(x0, x1))), static_cast<int>(std::ceil(std::max(y0, y1)))};
}

struct GlyphCount {
    int checked = 0;
    std::vector<std::string> missing;
};

// How far each label's size moved over the last stretch of frames: labels that pulse (TAP
// TO CONTINUE) are never the same size in the two copies of the game, so where their glyphs
// are cannot be told.
using ScaleRanges = std::map<const engine::Text*, std::pair<float, float>>;

void NoteScales(ScaleRanges& ranges) {
    for (engine::Text* text : engine::FindObjectsOfType<engine::Text>()) {
        auto* rect = text->GetRectTransform();
        if (!rect) continue;
        const float scale = rect->LossyScale().x;
        auto [it, fresh] = ranges.try_emplace(text, scale, scale);
        if (fresh) continue;
        it->second.first = std::min(it->second.first, scale);
        it->second.second = std::max(it->second.second, scale);
    }
}

std::vector<Box> PulsingTexts(const ScaleRanges& ranges) {
    std::vector<Box> out;
    for (engine::Text* text : engine::FindObjectsOfType<engine::Text>()) {
        auto it = ranges.find(text);
        auto* rect = text->GetRectTransform();
        if (!rect || it == ranges.end() || it->second.second - it->second.first < 0.002f * it->second.second) continue;
        const auto c = rect->GetWorldCorners();
        const float padX = (c[2].x - c[0].x) * 0.2f, padY = (c[2].y - c[0].y) * 0.2f;
        out.push_back({static_cast<int>(c[0].x - padX), static_cast<int>(c[0].y - padY), static_cast<int>(c[2].x + padX),
                       static_cast<int>(c[2].y + padY)});
    }
    return out;
}

// The overlay quads in the order they are drawn (later ones on top).
std::vector<const engine::UiQuad*> DrawOrder() {
    std::vector<const engine::UiQuad*> order;
    for (const engine::UiCanvasBatch* canvas : engine::UiBatch::Overlays())
        for (const engine::UiQuad& q : canvas->quads) order.push_back(&q);
    return order;
}

bool CoveredLater(const std::vector<const engine::UiQuad*>& order, size_t index, const Box& box) {
    return std::any_of(order.begin() + static_cast<long>(index) + 1, order.end(), [&](const engine::UiQuad* later) {
        return !IsGlyph(*later) && later->color.a > 0.02f && BoxOf(*later).Meets(box);
    });
}

// The glyph's fully inked pixels (by its atlas) and what the grab shows where it has no ink.
struct GlyphPixels {
    std::vector<std::pair<int, int>> core;
    std::vector<engine::Color32> around;
};

GlyphPixels Sample(const engine::UiQuad& q, const engine::Texture2D& atlas, const Box& box, const Grab& grab) {
    GlyphPixels out;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            float u = q.uv.x + (x + 0.5f - q.corners[0].x) / (q.corners[2].x - q.corners[0].x) * q.uv.width;
            float v = q.uv.y + (y + 0.5f - q.corners[0].y) / (q.corners[2].y - q.corners[0].y) * q.uv.height;
            float alpha = atlas.GetPixel(static_cast<int>(u * atlas.Width()), static_cast<int>(v * atlas.Height())).a;
            if (alpha >= 0.85f) out.core.emplace_back(x, y);
            else if (alpha == 0.f) out.around.push_back(grab.At(x, y));
        }
    return out;
}

// The share of core pixels with the ink's colour on the grab within a pixel (rounding), or
// nothing when the glyph does not stand out from what is around it.
std::optional<float> Inked(GlyphPixels& px, engine::Color32 ink, const Grab& grab) {
    if (px.core.size() < 6 || px.around.empty()) return std::nullopt;
    auto middle = px.around.begin() + static_cast<long>(px.around.size() / 2);
    std::nth_element(px.around.begin(), middle, px.around.end(), [](auto& a, auto& b) { return a.r + a.g + a.b < b.r + b.g + b.b; });
    if (Distance(*middle, ink) < 90) return std::nullopt;
    size_t inked = std::count_if(px.core.begin(), px.core.end(), [&](auto p) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (Distance(grab.At(p.first + dx, p.second + dy), ink) <= 60) return true;
        return false;
    });
    return static_cast<float>(inked) / static_cast<float>(px.core.size());
}

// Every opaque glyph of the screen overlays that nothing drawn later covers and that does
// not pulse must show most of its fully inked pixels in the text's colour on the grab.
GlyphCount CheckGlyphs(const Grab& grab, const ScaleRanges& scales) {
    const std::vector<const engine::UiQuad*> order = DrawOrder();
    const std::vector<Box> pulsing = PulsingTexts(scales);
    GlyphCount count;
    for (size_t i = 0; i < order.size(); ++i) {
        const engine::UiQuad& q = *order[i];
        const auto* atlas = dynamic_cast<const engine::Texture2D*>(q.texture);
        if (!IsGlyph(q) || !atlas || q.color.a < 0.9f) continue;
        const Box box = BoxOf(q);
        if (box.x1 - box.x0 < 5 || box.y1 - box.y0 < 8 || box.x0 < 0 || box.y0 < 0 || box.x1 > kW || box.y1 > kH) continue;
        if (CoveredLater(order, i, box) || std::any_of(pulsing.begin(), pulsing.end(), [&](const Box& p) { return p.Meets(box); }))
            continue;
        GlyphPixels px = Sample(q, *atlas, box, grab);
        std::optional<float> share = Inked(px, engine::Color32::From(q.color), grab);
        if (!share) continue;
        ++count.checked;
        if (*share < 0.6f)
            count.missing.push_back("glyph at " + std::to_string(box.x0) + "," + std::to_string(box.y0) + " " +
                                    std::to_string(box.x1 - box.x0) + "x" + std::to_string(box.y1 - box.y0) + ": " +
                                    std::to_string(static_cast<int>(*share * 100)) + "% of its inked pixels show");
    }
    return count;
}

// ---- the run -----------------------------------------------------------------------------

class WindowedPlay : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "xwd"})
            ASSERT_TRUE(OnPath(tool)) << tool << " is missing: scripts/install-deps installs it";
        golf_ = e2e::GolfProgram();
        ASSERT_TRUE(fs::exists(golf_)) << "no golf program at " << golf_;
        dir_ = fs::temp_directory_path() / ("windowed-play-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        ASSERT_TRUE(display_.Start(dir_ / "xvfb.log")) << "the virtual X server did not start";
    }
    void TearDown() override {
        game_.Stop();
        display_.server.Stop();
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir_, ec);
    }

    int X(const std::vector<std::string>& args) {
        return Spawn(args, display_.Env(), {}).Wait(20);
    }

    // The window's copy and the headless copy get the same game time for each step; the
    // last second's label sizes are noted.
    void Both(double seconds) {
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        const int frames = static_cast<int>(seconds / replay_.H().FrameDelta());
        const int noted = static_cast<int>(1.0 / replay_.H().FrameDelta());
        scales_.clear();
        for (int i = 0; i < frames; ++i) {
            replay_.H().Step();
            if (frames - i <= noted) NoteScales(scales_);
        }
        std::this_thread::sleep_until(until);
    }

    // The middle of an active screen element, named by its root object and its own name
    // (any depth below: screens move their panels about).
    static std::optional<engine::Vector2> Centre(const std::string& root, const std::string& name) {
        engine::SceneObject* top = engine::SceneObject::Find(root);
        engine::SceneObject* object = top ? top->FindChildRecursive(name) : nullptr;
        auto* rect = object && object->ActiveInHierarchy() ? dynamic_cast<engine::RectTransform*>(&object->GetTransform())
                                                           : nullptr;
        if (!rect) return std::nullopt;
        const auto c = rect->GetWorldCorners();
        return engine::Vector2{(c[0].x + c[2].x) / 2.f, (c[0].y + c[2].y) / 2.f};
    }

    // Game pixels (y up) to the window's X pixels (y down).
    static std::vector<std::string> At(engine::Vector2 p) {
        return {std::to_string(static_cast<int>(p.x)), std::to_string(kH - 1 - static_cast<int>(p.y))};
    }
    void Move(engine::Vector2 p) {
        auto xy = At(p);
        X({"xdotool", "mousemove", xy[0], xy[1]});
    }

    void TapBoth(const std::string& root, const std::string& name) {
        auto at = Centre(root, name);
        ASSERT_TRUE(at) << root << " has no active " << name << " on screen";
        Move(*at);
        X({"xdotool", "click", "1"});
        replay_.H().Fingers().Down(*at).Up();
        replay_.StepUntil([this] { return replay_.H().Fingers().Done(); }, 1.0);
    }

    // The drag of a recorded shot: pressed, moved in its steps, held, lifted.
    void ShootBoth(const e2e::Shot& shot) {
        const engine::Vector2 from = shot.from * (static_cast<float>(kW) / 1080.f);
        Move(from);
        X({"xdotool", "mousedown", "1"});
        for (int i = 1; i <= shot.frames; ++i) {
            Move(from + shot.pixels * (static_cast<float>(i) / static_cast<float>(shot.frames)));
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        X({"xdotool", "mouseup", "1"});
        replay_.Shoot(e2e::Shot{shot.pixels, shot.frames, from});
    }

    Grab GrabScreen(const std::string& name) {
        fs::path file = dir_ / (name + ".xwd");
        Grab grab;
        if (Spawn({"xwd", "-root", "-silent", "-out", file.string()}, display_.Env(), {}).Wait(20) == 0) grab.Read(file);
        return grab;
    }

    void ExpectWholeTexts(const std::string& screen, int atLeast) {
        SCOPED_TRACE(screen);
        Grab grab = GrabScreen(screen);
        ASSERT_EQ(grab.width, kW);
        ASSERT_EQ(grab.height, kH);
        GlyphCount count = CheckGlyphs(grab, scales_);
        EXPECT_GE(count.checked, atLeast);
        EXPECT_TRUE(count.missing.empty()) << count.missing.size() << " of " << count.checked << " glyphs missing, e.g. "
                                           << count.missing.front() << " (the grabs stay in " << dir_.string() << ")";
    }

    std::string GameOutput() const {
        std::ifstream in(dir_ / "golf.out");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    fs::path golf_, dir_;
    VirtualDisplay display_;
    Child game_;
    e2e::GameSession replay_;
    ScaleRanges scales_;
};

TEST_F(WindowedPlay, TextsFirstDrawnLongAfterTheFirstFrameShowWhole) {
    auto shot = e2e::GameSession::Solution("Classic_01");
    ASSERT_TRUE(shot) << "no solution for Classic_01 in tests/e2e/solutions.json";
    const fs::path assets = fs::path(GOLF_TEST_DIR).parent_path() / "assets";
    engine::Screen::Set(kW, kH, engine::Screen::Dpi());
    device::Profile::Load((assets / "device.json").string());
    AdOverlayPresenter::Install();  // the window shows ads as overlays, so the replay does too
    ASSERT_TRUE(replay_.Start("Start"));

    game_ = Spawn({golf_.string(), "--data-dir", (dir_ / "data").string(), "--seed", "0"},
                  {"DISPLAY=" + display_.name, "SDL_AUDIODRIVER=dummy"}, dir_ / "golf.out");
    ASSERT_TRUE(game_.Running());
    ASSERT_EQ(X({"xdotool", "search", "--sync", "--name", "^Golf$"}), 0) << "no game window appeared:\n" << GameOutput();

    Both(4.0);
    ExpectWholeTexts("home", 15);
    // The banner is a strip along the bottom, not the whole screen.
    Grab home = GrabScreen("home-banner");
    EXPECT_EQ(Distance(home.At(20, 10), engine::Color32::From({0.93f, 0.93f, 0.9f, 1.f})), 0);
    EXPECT_GT(Distance(home.At(20, kH / 2), engine::Color32::From({0.93f, 0.93f, 0.9f, 1.f})), 30);

    TapBoth("MainCanvas", "SettingsButton");
    Both(1.5);
    ExpectWholeTexts("settings", 15);
    TapBoth("SettingView", "CloseButton");
    Both(1.0);

    TapBoth("MainCanvas", "GameModesButton");
    Both(1.5);
    ExpectWholeTexts("modes", 30);
    TapBoth("GameModeSelectionPage", "CloseButton");
    Both(1.5);

    ShootBoth(*shot);
    Both(8.0);
    ASSERT_EQ(replay_.FlowState(), 3) << "the recorded shot did not win level 1 in the headless copy";
    ExpectWholeTexts("end of level", 10);
    TapBoth("MainCanvas", "ContinueArea");
    Both(3.0);
    ExpectWholeTexts("level 2", 10);
    EXPECT_EQ(game_.Wait(0), -1) << "the game quit by itself";
}

}  // namespace
