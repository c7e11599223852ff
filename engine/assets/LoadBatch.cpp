/*
 * Open batches form a stack: `current` is the innermost and outer_ links to the one around it.
 * Defer and NoteCached add to the innermost; Join closes it, runs its finishes in order and, on
 * success, passes its undos outward. Forget needs the failedAt_ that Join sets.
 */
#include "engine/assets/LoadBatch.h"

namespace engine {

namespace {

LoadBatch* current = nullptr;

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

}  // namespace

LoadBatch::LoadBatch() : failedAt_(kNone), outer_(current) { current = this; }

LoadBatch::~LoadBatch() {
    current = outer_;
    for (auto& d : deferred_) {
        try {
            d.finish();
        } catch (...) {  // the load that began this work has failed already
        }
    }
}

std::exception_ptr LoadBatch::Join(std::exception_ptr failure) {
    // Closed before the finishes run, so a Defer made inside one cannot grow deferred_ during the
    // loop.
    if (current == this) current = outer_;
    std::exception_ptr first;
    for (auto& d : deferred_) {
        try {
            d.finish();
        } catch (...) {
            if (!first) {
                first = std::current_exception();
                failedAt_ = d.cachedAt;
            }
        }
    }
    deferred_.clear();
    // What a finished inner load cached goes when the outer one fails.
    if (!first && !failure && outer_) {
        for (auto& undo : undos_) outer_->undos_.push_back(std::move(undo));
        undos_.clear();
    }
    return first ? first : failure;
}

void LoadBatch::Forget() {
    if (failedAt_ == kNone) return;
    for (std::size_t i = undos_.size(); i-- > failedAt_;) undos_[i]();
    undos_.resize(failedAt_);
    failedAt_ = kNone;
}

bool LoadBatch::Open() { return current != nullptr; }

void LoadBatch::Defer(std::function<void()> finish) {
    if (!current) {
        finish();
        return;
    }
    // The asset is cached after this call, so the present undo count is the index its own undo
    // will get: with two noted it is 2, and Forget keeps 0 and 1.
    current->deferred_.push_back({std::move(finish), current->undos_.size()});
}

void LoadBatch::NoteCached(std::function<void()> undo) {
    if (current) current->undos_.push_back(std::move(undo));
}

}  // namespace engine
