#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

// Decoded sound: interleaved float samples in -1..1. The samples are shared so a voice
// playing on the output thread keeps them alive even if the asset is unloaded meanwhile.
class AudioClip : public Asset {
public:
    int Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    size_t Frames() const { return channels_ > 0 && samples_ ? samples_->size() / channels_ : 0; }
    float Length() const { return frequency_ > 0 ? static_cast<float>(Frames()) / static_cast<float>(frequency_) : 0.f; }
    const std::shared_ptr<const std::vector<float>>& Samples() const { return samples_; }

    static std::unique_ptr<AudioClip> Create(std::string name, int channels, int frequency, std::vector<float> samples);
    // Both throw std::runtime_error naming what is wrong with the data.
    static std::unique_ptr<AudioClip> FromWav(std::span<const uint8_t> bytes);
    static std::unique_ptr<AudioClip> FromOgg(std::span<const uint8_t> bytes);

private:
    int channels_ = 0;
    int frequency_ = 0;
    std::shared_ptr<const std::vector<float>> samples_;
};

}  // namespace engine
