/*
 * Decodes WAV and Ogg Vorbis bytes into AudioClips of interleaved float samples, and registers
 * both decoders with Resources by file extension. A load reads the file, runs a decoder and ends
 * in Create, which stores the samples it is given without checking them. The decoders see only
 * bytes and throw std::runtime_error; the loader wrapper turns that into an AssetError naming the
 * file. In the WAV path Validate has to run before any sample is read, because the frame count
 * divides by blockAlign and SampleAt relies on an accepted format.
 */
#include "engine/audio/AudioClip.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "engine/assets/Resources.h"
#include "engine/core/Files.h"

#define STB_VORBIS_HEADER_ONLY
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

const auto reg = reflect::Register<AudioClip, Asset>("engine.AudioClip");

template <class Decode>
Resources::Loader LoaderFor(Decode decode) {
    return [decode](const std::filesystem::path& file, const reflect::TypeInfo*) -> std::unique_ptr<Asset> {
        // Outside the try, so an error from ReadBytes passes through without the prefix added
        // below.
        auto bytes = ReadBytes(file);
        try {
            return decode(std::span<const uint8_t>(bytes));
        } catch (const std::runtime_error& e) {
            throw AssetError(file.string() + ": " + e.what());
        }
    };
}

// Initialising this constant is what runs the registrations; no setup call is needed.
const bool loaders = [] {
    Resources::RegisterLoader(".wav", LoaderFor(AudioClip::FromWav));
    Resources::RegisterLoader(".ogg", LoaderFor(AudioClip::FromOgg));
    return true;
}();

// Assembled bytewise, so the result is little-endian on any host and p needs no alignment: 44 AC
// 00 00 gives 44100. The top byte is cast before shifting because as an int it could run into the
// sign bit.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

struct Format {
    uint16_t tag = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int blockAlign = 0;
};

constexpr uint16_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;

Format ReadFormat(const uint8_t* p, uint32_t size) {
    if (size < 16) throw std::runtime_error("the fmt chunk is too short");
    // Follows the member order of Format, not the file order: bits (offset 14) comes before
    // blockAlign (offset 12).
    Format f{U16(p), U16(p + 2), static_cast<int>(U32(p + 4)), U16(p + 14), U16(p + 12)};
    // The extensible header carries the real format tag at the start of its sub-format GUID.
    if (f.tag == kExtensible) {
        if (size < 40) throw std::runtime_error("the extensible fmt chunk is too short");
        f.tag = U16(p + 24);
    }
    return f;
}

// Integer samples map to [-1, 1); float samples pass through unclamped. The default case stands
// for 32-bit PCM, which holds only after Validate.
float SampleAt(const uint8_t* p, const Format& f) {
    if (f.tag == kFloat) {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    switch (f.bits) {
        // 8-bit samples are unsigned with silence at 128: 0 gives -1, 255 gives about 0.992.
        case 8: return (static_cast<int>(p[0]) - 128) / 128.f;
        case 16: return static_cast<int16_t>(U16(p)) / 32768.f;
        case 24: {
            // The three bytes fill the top of the word so that the shift back extends the sign: FF
            // FF FF becomes 0xFFFFFF00, then -1.
            uint32_t raw = static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 24;
            return static_cast<float>(static_cast<int32_t>(raw) >> 8) / 8388608.f;
        }
        default: return static_cast<float>(static_cast<int32_t>(U32(p))) / 2147483648.f;
    }
}

void Validate(const Format& f) {
    bool pcmBits = f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32;
    if (f.tag != kPcm && f.tag != kFloat) throw std::runtime_error("unsupported WAV encoding " + std::to_string(f.tag));
    if ((f.tag == kPcm && !pcmBits) || (f.tag == kFloat && f.bits != 32))
        throw std::runtime_error("unsupported sample size of " + std::to_string(f.bits) + " bits");
    if (f.channels < 1 || f.channels > 8) throw std::runtime_error("bad channel count " + std::to_string(f.channels));
    if (f.rate < 1000 || f.rate > 384000) throw std::runtime_error("bad sample rate " + std::to_string(f.rate));
    // 16-bit stereo needs 2 * 16 / 8 = 4. With the checks above, this also rules out a zero
    // blockAlign.
    if (f.blockAlign != f.channels * f.bits / 8) throw std::runtime_error("block size does not match the format");
}

}  // namespace

std::unique_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency, std::vector<float> samples) {
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(std::move(name));
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->samples_ = std::make_shared<const std::vector<float>>(std::move(samples));
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::FromWav(std::span<const uint8_t> bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        throw std::runtime_error("not a RIFF/WAVE file");
    std::optional<Format> format;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    // Stops at the first data chunk, so a fmt chunk placed after it is not found.
    for (size_t at = 12; at + 8 <= bytes.size() && !data;) {
        const uint8_t* chunk = bytes.data() + at;
        size_t size = U32(chunk + 4);
        size_t available = bytes.size() - at - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size > available) throw std::runtime_error("the fmt chunk is cut off");
            format = ReadFormat(chunk + 8, static_cast<uint32_t>(size));
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = std::min(size, available);  // writers that stream leave the size unset or too large
        }
        // Chunks are padded to an even length: a size of 5 advances by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    if (!format) throw std::runtime_error("no fmt chunk before the samples");
    if (!data) throw std::runtime_error("no data chunk");
    Validate(*format);
    // Rounds down, dropping a partial last frame: 10 bytes at blockAlign 4 give 2 frames.
    size_t frames = dataSize / format->blockAlign;
    int bytesPerSample = format->bits / 8;
    std::vector<float> samples(frames * format->channels);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = SampleAt(data + i * bytesPerSample, *format);
    return Create("", format->channels, format->rate, std::move(samples));
}

std::unique_ptr<AudioClip> AudioClip::FromOgg(std::span<const uint8_t> bytes) {
    int channels = 0, rate = 0;
    short* decoded = nullptr;
    int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &decoded);
    if (frames < 0 || !decoded) throw std::runtime_error("not a readable Ogg Vorbis stream");
    // Owns the decoder's malloc'd buffer before anything below can throw.
    std::unique_ptr<short, decltype(&std::free)> owned(decoded, &std::free);
    if (channels < 1) throw std::runtime_error("the Ogg stream has no channels");
    // The decoder counts frames per channel, hence the multiplication.
    std::vector<float> samples(static_cast<size_t>(frames) * channels);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = owned.get()[i] / 32768.f;
    return Create("", channels, rate, std::move(samples));
}

}  // namespace engine
