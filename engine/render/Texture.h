#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/GpuHandle.h"
#include "engine/render/Rect.h"

namespace engine {

enum class TextureFormat { RGBA32 = 4, RGB24 = 3, Alpha8 = 1 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };

// A rectangle of whole pixels, origin bottom-left.
struct PixelBlock {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelBlock&) const = default;
    // The smallest block holding both.
    PixelBlock Union(const PixelBlock& other) const;
};

// One pixel of 8-bit channels.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color32&) const = default;
    static Color32 From(const Color& c);
    Color ToColor() const;
};

// Base of every image the renderer can sample. The name is the Object's name.
class Texture : public Asset {
public:
    int Width() const { return width_; }
    int Height() const { return height_; }
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;

    // Bumps whenever the pixels a backend should show change.
    uint64_t Revision() const { return revision_; }
    GpuHandle* Gpu() const { return gpu_.get(); }
    void SetGpu(std::unique_ptr<GpuHandle> handle) const { gpu_ = std::move(handle); }

protected:
    void Touch() { ++revision_; }
    int width_ = 0;
    int height_ = 0;

private:
    uint64_t revision_ = 1;
    mutable std::unique_ptr<GpuHandle> gpu_;
};

// An image whose pixels are being decoded on the Workers (Texture2D::LoadImageLater).
class ImageDecode {
public:
    // Waits for the decode; false when the data past the header could not be decoded.
    bool Wait() const;

    struct State;

private:
    friend class Texture2D;
    explicit ImageDecode(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

// A CPU-side RGBA8 image uploaded on Apply. Pixel (0,0) is the bottom-left corner, rows go up.
class Texture2D : public Texture {
public:
    Texture2D() : Texture2D(1, 1) {}
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32);

    TextureFormat Format() const { return format_; }
    // The format's display name ("RGBA32").
    std::string FormatName() const;
    // False once Apply(true) dropped the CPU copy.
    bool IsReadable() const { return readable_; }

    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    // Whole image, or a block; a block must lie inside the image (else an error is logged
    // and nothing is read or written).
    std::vector<Color> GetPixels() const;
    std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
    void SetPixels(const std::vector<Color>& colors);
    void SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color>& colors);
    std::vector<Color32> GetPixels32() const;
    void SetPixels32(const std::vector<Color32>& colors);
    // Raw RGBA8 bytes, bottom row first.
    const std::vector<uint8_t>& RawData() const;
    void SetRawData(std::vector<uint8_t> rgba);

    // Writes a block of RGBA8 rows (bottom row first) and hands it to the renderer at once,
    // without Apply. Only the blocks written since the last upload go up again, as one
    // rectangle: a glyph atlas that grows by a few glyphs a frame sends those, never the
    // whole image. False (nothing written) when the block leaves the image or the bytes do
    // not match its size.
    bool WriteBlock(const PixelBlock& block, std::span<const uint8_t> rgba);
    // What changed since the GPU copy of revision `since` was made, when that is only a
    // block; empty when the whole image must go up (or nothing is pending).
    struct PendingBlock {
        PixelBlock block;
        uint64_t since = 0;
    };
    const std::optional<PendingBlock>& Pending() const { return pending_; }
    // A backend took the current pixels.
    void MarkUploaded() const { pending_.reset(); }

    // Hands the pixels to the renderer; makeNoLongerReadable drops the CPU copy afterwards.
    void Apply(bool makeNoLongerReadable = false);
    // New size, cleared to transparent black (the old pixels are not kept).
    bool Resize(int width, int height);
    // New size with the old image resampled into it.
    bool Rescale(int width, int height);
    // A size no smaller on either side, every pixel kept where it was (counted from the
    // bottom-left) and the new area transparent: how a glyph atlas makes room. The whole
    // image goes up again. False (nothing changed) when it would shrink, exceed the largest
    // texture or the pixels are gone.
    bool Grow(int width, int height);
    // How many times any texture grew. A growth moves every uv into that texture, so whoever
    // made quads before it (the UI batch of a frame) makes them again.
    static uint64_t GrowthCount();

    // Copies a block of the active render target (or the back buffer) into this texture.
    void ReadPixels(const Rect& source, int destX, int destY);

    std::vector<uint8_t> EncodeToPNG() const;
    // Decodes PNG or JPEG bytes, taking their size. False (texture unchanged) on bad data
    // or on images over 4096 x 4096 pixels in all.
    bool LoadImage(std::span<const uint8_t> bytes);
    // Decodes and scales to fit within maxSize on both sides, keeping the aspect ratio.
    bool LoadImage(std::span<const uint8_t> bytes, int maxSize);
    // As LoadImage, but only the header is read now: the size is known at once and the
    // pixels are decoded on the Workers. Whatever needs them first (a pixel read, RawData,
    // an upload, a resize) waits for them; when they could not be decoded it finds the image
    // transparent and AssetError(`failure`) thrown, once. Empty (texture unchanged) when
    // LoadImage would refuse the header.
    std::optional<ImageDecode> LoadImageLater(std::vector<uint8_t> bytes, std::string failure);

    static std::unique_ptr<Texture2D> White();

private:
    bool InBounds(int x, int y, int w, int h) const;
    // Takes the pixels of a decode still under way (waiting for it).
    void Settle() const;
    // Every change but WriteBlock's replaces the whole image on the GPU.
    void ChangedWhole();
    mutable std::optional<PendingBlock> pending_;
    TextureFormat format_ = TextureFormat::RGBA32;
    bool readable_ = true;
    // Mutable: a decode under way fills them in on first use, const uses included.
    mutable std::vector<uint8_t> pixels_;
    mutable std::shared_ptr<ImageDecode::State> decoding_;
};

// A region of a texture with a pivot (0..1 of the rect), for sprite renderers and UI images.
class Sprite : public Asset {
public:
    static std::unique_ptr<Sprite> Create(Texture2D& texture, const Rect& rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.f);
    // A sprite that owns its texture (loaded from an image file).
    static std::unique_ptr<Sprite> Create(std::unique_ptr<Texture2D> texture, Vector2 pivot = {0.5f, 0.5f});

    Texture2D* GetTexture() const { return texture_.Get(); }
    // In texture pixels.
    const Rect& GetRect() const { return rect_; }
    const Rect& TextureRect() const { return rect_; }
    // The rect in 0..1 uv units of the texture.
    Rect UvRect() const;
    Vector2 Pivot() const { return pivot_; }
    float PixelsPerUnit() const { return pixelsPerUnit_; }

private:
    Ref<Texture2D> texture_;
    std::unique_ptr<Texture2D> owned_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100.f;
};

// A texture the renderer draws into (a camera's target, a blit destination).
class RenderTexture : public Texture {
public:
    RenderTexture() : RenderTexture(256, 256) {}
    RenderTexture(int width, int height, int depthBits = 0);

    int Depth() const { return depth_; }
    bool IsTemporary() const { return temporary_; }
    // Last colour cleared into it (what the null backend reads back).
    const Color& LastClear() const { return lastClear_; }
    void NoteClear(const Color& c) { lastClear_ = c; Touch(); }
    void NoteDrawn() { Touch(); }

    // A pooled texture: a released one of the same size and depth is handed out again.
    static RenderTexture& GetTemporary(int width, int height, int depthBits = 0);
    static void ReleaseTemporary(RenderTexture& texture);
    // Frees pooled textures nobody has taken for more than `keepFrames` frames, so a run
    // that asks for many sizes (resizes, effects) does not keep them all. Graphics calls it
    // once per rendered frame.
    static void EndFrame(int keepFrames = 30);
    // Pooled textures alive (in use or free).
    static size_t PoolSize();
    static size_t PoolInUse();

    // The target draws and ReadPixels go to; null = the screen.
    static RenderTexture* Active();
    static void SetActive(RenderTexture* texture);

    // Reads the whole texture back into `into` (resized to match).
    void ReadInto(Texture2D& into);

private:
    int depth_ = 0;
    bool temporary_ = false;
    Color lastClear_ = Color::Clear();
};

}  // namespace engine
