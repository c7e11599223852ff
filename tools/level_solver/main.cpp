// level_solver: finds, for every level template, one drag that sinks the level in the
// headless game, and records it in tests/e2e/solutions.json; a special level gets one more
// for each of its holes, under "<name>#<difficulty>".
//
//   level_solver [--assets DIR] [--out FILE] [--shard K/N] [--keep] [NAME...]
//   level_solver [--assets DIR] --share [--shard K/N] [NAME...]
//   level_solver --probe NAME HEADING LENGTH
//
// --assets plays another copy of the assets folder (courses being tried out); give it an
// --out of its own, or the project's solutions get that copy's shots.
// NAME (a template, or "<name>#<difficulty>") limits the run; --shard K/N takes every
// N-th entry from the K-th (0-based) so several processes can share the work; --keep
// leaves entries of FILE that still replay untouched. FILE is updated in place: entries
// outside the run are kept, and one that finds no shot loses its entry (the test then
// names it).
// --share plays, for each template, the same grid of shots and prints the share that sink
// it: how forgiving a course is. The grid is taken in the player's frame, the camera's
// yaw: 72 headings 5 degrees apart round the full circle (0 = straight up the screen,
// 180 = straight back), each at 10 strengths, 10% to 100% of the longest aim. "straight"
// counts the wins among the 20 shots straight up and straight back. The shots run in a
// fixed order in one game per template (the level reloaded between shots, a fresh game
// after a win), so the figures are the same on every run.
// --probe plays one aim (heading in degrees from world +z toward +x, length in world
// units) and tells where the ball went.
//
// The search works in the aim's own terms, a heading and a length in world units, and
// turns each into the drag the player controller reads back as that aim (its sensitivity,
// x factor and the camera's yaw), so one grid fits every course and camera. Headings
// fan out from the line to the main hole, so direct shots are tried first and banks and
// redirects later. A hit is kept only when most of its neighbours hit too (a shot that
// works by a hair breaks with the next physics tweak) and when it replays in a fresh game,
// exactly as the test will play it.
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>

#include "tools/level_solver/LevelPlay.h"

namespace {

using levelplay::Drag;
using levelplay::LevelName;
using levelplay::Outcome;

constexpr engine::Vector2 kPress{540.f, 1100.f};
constexpr int kDragFrames = 10;
constexpr float kPixelsPerSensitivity = 112.f;

struct Aim {
    float heading;  // degrees from world +z toward +x
    float length;   // world units
};

// What the game needs to turn an aim into a drag, read once a level is in play.
struct AimFrame {
    float yaw = 0;          // the main camera's, degrees
    float perPixel = 0;     // world units of aim per pixel of vertical drag
    float xFactor = 0.5f;
    float maxLength = 10;
    float toHole = 0;       // heading from the ball start to the main hole
    float holeDistance = 0;
};

std::optional<AimFrame> ReadAimFrame(const LevelName& name) {
    PlayerController* p = PlayerController::Instance();
    engine::Camera* cam = engine::Camera::Main();
    LevelController* level = LevelManager::CurrentLevel.Get();
    std::optional<engine::Vector3> goal = levelplay::GoalHole(name);
    if (!p || !cam || !level || !goal) return std::nullopt;
    AimFrame f;
    engine::Vector3 fwd = cam->GetTransform().Forward();
    f.yaw = glm::degrees(std::atan2(fwd.x, fwd.z));
    f.perPixel = p->aimSensitivity / kPixelsPerSensitivity;
    f.xFactor = p->aimXMultiplier;
    f.maxLength = p->aimIndicatorMaxLength;
    engine::Vector3 d = *goal - level->BallStartPosition();
    f.toHole = glm::degrees(std::atan2(d.x, d.z));
    f.holeDistance = std::hypot(d.x, d.z);
    return f;
}

Drag DragFor(const AimFrame& f, Aim a) {
    // The controller rotates its local aim by the camera's yaw; undo that, then invert
    // local = (-dx * xFactor, 0, -dy) * perPixel.
    float rel = glm::radians(a.heading - f.yaw);
    float lx = std::sin(rel) * a.length, lz = std::cos(rel) * a.length;
    float dx = -lx / (f.xFactor * f.perPixel);
    float dy = -lz / f.perPixel;
    Drag d;
    d.from = kPress;
    d.to = {std::round(kPress.x + dx), std::round(kPress.y + dy)};
    d.frames = kDragFrames;
    return d;
}

bool OnScreen(const Drag& d) { return d.to.x >= 1 && d.to.x <= 1079 && d.to.y >= 1 && d.to.y <= 1919; }

// One game kept across failed shots: reloading the level is what a mode change does, and
// far cheaper than a fresh start. A hit spoils it (the game moves on to its win screen).
class Session {
public:
    explicit Session(LevelName level) : level_(std::move(level)) {}

    std::string Open() {
        h_.reset();
        h_ = std::make_unique<engine::testing::Harness>();
        std::string why;
        if (!levelplay::LoadGame(*h_, why)) return why;
        return levelplay::PutInPlay(*h_, level_);
    }

    std::optional<Outcome> Try(const Drag& d) {
        if (spoiled_ || !h_) {
            if (!Open().empty()) return std::nullopt;
            spoiled_ = false;
        } else if (!levelplay::PutInPlay(*h_, level_).empty()) {
            return std::nullopt;
        }
        Outcome o = levelplay::Shoot(*h_, level_, d);
        ++shots_;
        if (o.won || o.enteredHole) spoiled_ = true;
        return o;
    }

    int Shots() const { return shots_; }
    // The harness resets every static of the runtime, so only one may live at a time:
    // the session lets go of its game before a replay starts another.
    void Close() {
        h_.reset();
        spoiled_ = true;
    }

private:
    LevelName level_;
    std::unique_ptr<engine::testing::Harness> h_;
    bool spoiled_ = false;
    int shots_ = 0;
};

// The test's own replay: a fresh game, the level put in play, the drag.
bool Replays(const LevelName& level, const Drag& d) {
    engine::testing::Harness h;
    std::string why;
    if (!levelplay::LoadGame(h, why) || !levelplay::PutInPlay(h, level).empty()) return false;
    return levelplay::Sank(level, levelplay::Shoot(h, level, d));
}

struct Found {
    Drag drag;
    int neighbours = -1;
};

std::optional<Found> Solve(const LevelName& level, std::string& why) {
    Session s(level);
    why = s.Open();
    if (!why.empty()) return std::nullopt;
    std::optional<AimFrame> frame = ReadAimFrame(level);
    if (!frame) {
        why = "no camera, player or level to aim with";
        return std::nullopt;
    }
    const AimFrame f = *frame;
    std::map<std::pair<int, int>, bool> tried;  // by drag pixel, so equal drags run once
    auto hits = [&](Aim a) -> bool {
        Drag d = DragFor(f, a);
        if (!OnScreen(d)) return false;
        auto key = std::make_pair(static_cast<int>(d.to.x), static_cast<int>(d.to.y));
        if (auto it = tried.find(key); it != tried.end()) return it->second;
        std::optional<Outcome> o = s.Try(d);
        bool ok = o && levelplay::Sank(level, *o);
        tried[key] = ok;
        return ok;
    };
    struct Near {
        float closest;
        Aim aim;
    };
    std::vector<Near> nearest;
    std::optional<Found> best;
    auto consider = [&](Aim a) -> bool {
        Drag d = DragFor(f, a);
        if (!OnScreen(d)) return false;
        auto key = std::make_pair(static_cast<int>(d.to.x), static_cast<int>(d.to.y));
        if (tried.count(key)) return false;
        std::optional<Outcome> o = s.Try(d);
        bool ok = o && levelplay::Sank(level, *o);
        tried[key] = ok;
        if (o) nearest.push_back({o->closest, a});
        if (!ok) return false;
        int n = 0;
        for (Aim b : {Aim{a.heading - 0.7f, a.length}, Aim{a.heading + 0.7f, a.length},
                      Aim{a.heading, a.length - 0.15f}, Aim{a.heading, a.length + 0.15f}})
            n += hits(b) ? 1 : 0;
        if (best && best->neighbours >= n) return false;
        s.Close();
        if (!Replays(level, d)) return false;
        best = Found{d, n};
        std::cerr << "  " << level.Key() << ": hit at heading " << a.heading << ", length " << a.length << " ("
                  << n << "/4 neighbours)\n";
        return n >= 3;
    };

    // A coarse fan from the hole line outward, strengths from soft to full; then finely
    // around the shots that came nearest; then a wide, denser fan for the courses whose
    // shot leaves far from the hole line (banks, boosters, portals).
    auto fan = [&](float spread, float step, float lengthStep) -> bool {
        for (int k = 0; k * step <= spread + 1e-3f; ++k)
            for (int sign : {1, -1}) {
                if (k == 0 && sign < 0) continue;
                for (float l = 3.f; l <= f.maxLength + 1e-3f; l += lengthStep)
                    if (consider({f.toHole + sign * k * step, l})) return true;
            }
        return false;
    };
    auto refine = [&](size_t seedsWanted) -> bool {
        std::sort(nearest.begin(), nearest.end(), [](const Near& a, const Near& b) { return a.closest < b.closest; });
        std::vector<Near> seeds(nearest.begin(), nearest.begin() + std::min(nearest.size(), seedsWanted));
        for (const Near& n : seeds)
            for (float dh = -1.5f; dh <= 1.51f; dh += 0.5f)
                for (float dl = -0.4f; dl <= 0.41f; dl += 0.2f)
                    if (consider({n.aim.heading + dh, std::clamp(n.aim.length + dl, 0.3f, f.maxLength)})) return true;
        return false;
    };
    if (fan(60.f, 4.f, 1.f) || refine(6) || fan(150.f, 2.5f, 0.5f) || refine(10)) return best;
    if (!best) why = "no shot found in " + std::to_string(s.Shots()) + " tries";
    return best;
}

// The fixed grid of --share, in the player's frame.
constexpr int kShareHeadings = 72;
constexpr int kShareStrengths = 10;

struct Share {
    int wins = 0;
    int shots = 0;
    int straightWins = 0;
    int straightShots = 0;
};

std::optional<Share> MeasureShare(const LevelName& level, std::string& why) {
    Session s(level);
    why = s.Open();
    if (!why.empty()) return std::nullopt;
    std::optional<AimFrame> frame = ReadAimFrame(level);
    if (!frame) {
        why = "no camera, player or level to aim with";
        return std::nullopt;
    }
    Share out;
    for (int k = 0; k < kShareHeadings; ++k) {
        float relative = 360.f * static_cast<float>(k) / kShareHeadings;
        bool straight = relative == 0.f || relative == 180.f;
        for (int j = 1; j <= kShareStrengths; ++j) {
            Aim a{frame->yaw + relative, frame->maxLength * static_cast<float>(j) / kShareStrengths};
            std::optional<Outcome> o = s.Try(DragFor(*frame, a));
            bool won = o && levelplay::Sank(level, *o);
            out.shots += 1;
            out.wins += won ? 1 : 0;
            if (straight) {
                out.straightShots += 1;
                out.straightWins += won ? 1 : 0;
            }
        }
    }
    return out;
}

// --probe NAME HEADING LENGTH: one shot, narrated, for looking into a course that will not
// solve.
int Probe(const LevelName& level, Aim a) {
    engine::testing::Harness h;
    std::string why;
    if (!levelplay::LoadGame(h, why) || !(why = levelplay::PutInPlay(h, level)).empty()) {
        std::cerr << why << "\n";
        return 1;
    }
    std::optional<AimFrame> f = ReadAimFrame(level);
    if (!f) return 1;
    Drag d = DragFor(*f, a);
    std::cerr << "camera yaw " << f->yaw << ", hole at heading " << f->toHole << " distance " << f->holeDistance
              << "; drag to " << d.to.x << "," << d.to.y << "\n";
    Ball* ball = levelplay::TheBall();
    std::cerr << "ball at " << engine::math::ToString(ball->GetTransform().Position()) << "\n";
    Outcome o = levelplay::Shoot(h, level, d);
    std::cerr << "won " << o.won << ", hole " << o.enteredHole << ", fell " << o.fell << ", closest " << o.closest
              << ", ball " << engine::math::ToString(ball->GetTransform().Position()) << "\n";
    for (const auto& line : h.Console()) std::cerr << "  | " << line.text << "\n";
    return 0;
}

// One template a line, so a re-solved level shows as a one-line change.
std::string Format(const nlohmann::json& solutions) {
    std::string out = "{\n";
    for (auto it = solutions.begin(); it != solutions.end(); ++it)
        out += "  " + nlohmann::json(it.key()).dump() + ": " + it.value().dump() +
               (std::next(it) == solutions.end() ? "\n" : ",\n");
    return out + "}\n";
}

// One line a template, the figures at fixed columns so shards' outputs sort into one table.
int PrintShares(const std::vector<LevelName>& levels, const std::function<bool(int, const LevelName&)>& chosen) {
    int failures = 0;
    for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
        if (!chosen(i, levels[i])) continue;
        std::string why;
        std::optional<Share> share = MeasureShare(levels[i], why);
        if (!share) {
            std::cerr << levels[i].Key() << ": " << why << "\n";
            ++failures;
            continue;
        }
        char line[160];
        std::snprintf(line, sizeof line, "%-22s %4d/%d %6.1f%%  straight %2d/%d", levels[i].Key().c_str(), share->wins,
                      share->shots, 100.0 * share->wins / share->shots, share->straightWins, share->straightShots);
        std::cout << line << std::endl;
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--probe") {
        for (const auto& l : levelplay::AllLevels(engine::Resources::Root()))
            if (l.Key() == argv[2]) return Probe(l, {std::stof(argv[3]), std::stof(argv[4])});
        return 2;
    }
    std::string out = std::string(GOLF_SOURCE_DIR) + "/tests/e2e/solutions.json";
    int shard = 0, shards = 1;
    bool keep = false, share = false;
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--shard" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d/%d", &shard, &shards) != 2 || shards < 1) {
                std::cerr << "--shard takes K/N\n";
                return 2;
            }
        } else if (a == "--keep") {
            keep = true;
        } else if (a == "--assets" && i + 1 < argc) {
            levelplay::AssetsRoot() = argv[++i];
        } else if (a == "--share") {
            share = true;
        } else {
            only.push_back(a);
        }
    }
    auto levels = levelplay::AllLevels(levelplay::AssetsRoot().empty() ? engine::Resources::Root()
                                                                        : std::filesystem::path(levelplay::AssetsRoot()));
    auto chosen = [&](int index, const LevelName& level) {
        return (only.empty() || std::find(only.begin(), only.end(), level.name) != only.end() ||
                std::find(only.begin(), only.end(), level.Key()) != only.end()) &&
               index % shards == shard;
    };
    if (share) return PrintShares(levels, chosen);
    nlohmann::json solutions = nlohmann::json::object();
    if (std::ifstream in(out); in) {
        try {
            in >> solutions;
        } catch (const std::exception& e) {
            std::cerr << out << ": unreadable (" << e.what() << "), starting afresh\n";
            solutions = nlohmann::json::object();
        }
    }
    std::cerr << (levelplay::UsesGameScene() ? "playing the game scene\n" : "no game scene yet: playing the stand-in rig\n");
    int failures = 0, index = -1;
    for (const auto& level : levels) {
        const std::string key = level.Key();
        if (!chosen(++index, level)) continue;
        if (keep && solutions.contains(key) && Replays(level, levelplay::DragFromJson(solutions[key]))) {
            std::cerr << key << ": recorded shot still sinks\n";
            continue;
        }
        std::string why;
        std::optional<Found> found = Solve(level, why);
        if (!found) {
            std::cerr << key << ": UNSOLVED (" << why << ")\n";
            solutions.erase(key);
            ++failures;
            continue;
        }
        solutions[key] = levelplay::ToJson(found->drag);
        std::cerr << key << ": solved\n";
        std::ofstream(out) << Format(solutions);
    }
    std::ofstream(out) << Format(solutions);
    return failures == 0 ? 0 : 1;
}
