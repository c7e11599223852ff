#pragma once
#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

namespace engine {

// A scene load's asset loads, with their pure remainder (decoding an image, checking a level
// template's text) left running on the Workers until Join. Join comes before anything of the
// scene is activated, and reports failures in load order, so the load ends exactly as if each
// asset had been loaded whole in turn: the first damaged asset fails it with its own message,
// and Forget takes out of the cache what that asset and every later one put there (none of
// them would have been cached). Main thread only; batches nest, an inner one joins its own.
class LoadBatch {
public:
    LoadBatch();
    // Waits for whatever was not joined, so no work outlives the load that began it.
    ~LoadBatch();
    LoadBatch(const LoadBatch&) = delete;
    LoadBatch& operator=(const LoadBatch&) = delete;

    // Waits for every deferred load. The error the load fails with: the first failed
    // deferred load's, else `failure` (what the build threw, after every deferred load
    // began), else null.
    std::exception_ptr Join(std::exception_ptr failure = nullptr);
    // After a Join that found a deferred load failed: takes that asset and every one cached
    // after it back out of the cache.
    void Forget();

    // Whether an asset being loaded now may leave work for the join.
    static bool Open();
    // The rest of the asset being loaded (the next one cached): `finish` waits for its work
    // and throws the asset's load error when the work failed.
    static void Defer(std::function<void()> finish);
    // An asset entered the cache; `undo` takes it out again.
    static void NoteCached(std::function<void()> undo);

private:
    struct Deferred {
        std::function<void()> finish;
        std::size_t cachedAt;  // its asset's place among the undos
    };
    std::vector<Deferred> deferred_;
    std::vector<std::function<void()>> undos_;
    std::size_t failedAt_;
    LoadBatch* outer_;
};

}  // namespace engine
