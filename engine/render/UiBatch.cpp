#include "engine/render/UiBatch.h"

#include <algorithm>
#include <map>

#include "engine/core/Statics.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

struct State {
    // A deque keeps references handed out by AddCanvas valid while more are added.
    std::deque<UiCanvasBatch> canvases;
};

State& S() {
    static State s;
    return s;
}

std::map<int, std::function<void()>>& Collectors() {
    static std::map<int, std::function<void()>> c;
    return c;
}

StaticReset uiBatchReset([] { S() = State{}; });

}  // namespace

UiCanvasBatch& UiBatch::AddCanvas(bool worldSpace, int sortingOrder, int layer) {
    return S().canvases.emplace_back(UiCanvasBatch{worldSpace, sortingOrder, layer, {}});
}

const std::deque<UiCanvasBatch>& UiBatch::Canvases() { return S().canvases; }

std::vector<const UiCanvasBatch*> UiBatch::Overlays() {
    std::vector<const UiCanvasBatch*> out;
    for (const auto& c : S().canvases)
        if (!c.worldSpace) out.push_back(&c);
    std::stable_sort(out.begin(), out.end(),
                     [](const UiCanvasBatch* a, const UiCanvasBatch* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void UiBatch::Clear() {
    S().canvases.clear();
}

int UiBatch::AddCollector(std::function<void()> collector) {
    static int next = 1;
    Collectors()[next] = std::move(collector);
    return next++;
}

void UiBatch::RemoveCollector(int id) { Collectors().erase(id); }

void UiBatch::Collect() {
    // A collector that grew a texture (a glyph atlas making room) moved every uv into it,
    // those of quads it made earlier in the pass included, so the pass is made again. The
    // next pass finds its glyphs placed and grows nothing; the bound only guards the frame.
    constexpr int kPasses = 3;
    for (int pass = 0; pass < kPasses; ++pass) {
        const uint64_t growths = Texture2D::GrowthCount();
        Clear();
        for (auto& [id, fn] : Collectors()) fn();
        if (Texture2D::GrowthCount() == growths) return;
    }
}

}  // namespace engine
