/*
 * Keeps images in memory as four-byte RGBA pixels with the bottom row first, whatever their
 * nominal format, and manages sprites cut from them and a pool of temporary render textures.
 * Encoded images are decoded at once or on a worker; in the second case the size is known
 * immediately and Settle collects the pixels when they are first needed. Pixel setters change only
 * the memory copy, and Apply then marks the whole image as changed, while WriteBlock marks just
 * its block. Render textures are read back through the pool's active texture.
 */
#include "engine/render/Texture.h"

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/Resources.h"
#include "engine/async/Workers.h"
#include "engine/core/Debug.h"
#include "engine/core/Statics.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderBackend.h"

namespace engine {

namespace {

// Clamping first keeps the cast within a byte; 0.5 becomes 127.5 and rounds to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// PNG and JPEG rows run top-down; ours run bottom-up.
void FlipRows(std::vector<uint8_t>& rgba, int width, int height) {
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> row(stride);
    // Stops at the middle: with 5 rows it swaps 0 with 4 and 1 with 3, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + y * stride;
        uint8_t* b = rgba.data() + (height - 1 - y) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

// A decoded image, four bytes per pixel, with its rows already turned bottom-up.
struct Decoded {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Applies to each side; decoded images must also meet the pixel limit below, so 16384x1024 just
// passes and 8192x4096 is refused.
constexpr int kMaxTextureSide = 16384;
// Images come from downloads too: refuse absurd sizes from the header, before allocating.
constexpr long long kMaxDecodedPixels = 4096LL * 4096LL;

// The size from the header alone; false for a header that cannot be read or a size refused.
bool ReadHeader(std::span<const uint8_t> bytes, int& w, int& h) {
    // stb_image takes the length as an int, so longer input must be turned away before the cast.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return false;
    int n = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n)) return false;
    return w > 0 && h > 0 && w <= kMaxTextureSide && h <= kMaxTextureSide &&
           static_cast<long long>(w) * h <= kMaxDecodedPixels;
}

// Pure: runs on the Workers too.
bool Decode(std::span<const uint8_t> bytes, Decoded& out) {
    int w = 0, h = 0, n = 0;
    // Checking the header first means a refused size never reaches the full decode and its
    // allocation.
    if (!ReadHeader(bytes, w, h)) return false;
    // The final 4 asks for four channels whatever the file holds, which the size computed below
    // relies on.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) return false;
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    FlipRows(out.rgba, w, h);
    return true;
}

// Gives an image of the new size, left all zero when the source is empty. The zero strides tell
// the resizer that rows are tightly packed.
std::vector<uint8_t> Resample(const std::vector<uint8_t>& src, int sw, int sh, int dw, int dh) {
    std::vector<uint8_t> out(static_cast<size_t>(dw) * dh * 4);
    if (sw > 0 && sh > 0 && !src.empty())
        stbir_resize_uint8(src.data(), sw, sh, 0, out.data(), dw, dh, 0, 4);
    return out;
}

// The temporary render textures. The three vectors run in parallel: index i describes the same
// texture in each, so entries must be added and erased in all of them together.
struct Pool {
    std::vector<std::unique_ptr<RenderTexture>> textures;
    std::vector<bool> inUse;
    std::vector<uint64_t> lastUsed;  // frame it was last handed out or released
    uint64_t frame = 0;
    RenderTexture* active = nullptr;
};

Pool& ThePool() {
    static Pool p;
    return p;
}

// Destroys every pooled texture, so references from GetTemporary do not outlive a static reset.
StaticReset poolReset([] { ThePool() = Pool{}; });

// Counts enlargements made by Grow. It sits outside the pool, so a static reset leaves it alone.
uint64_t gGrowths = 0;

}  // namespace

// Shared between the texture and the ImageDecode handles given to callers. The worker's job holds
// only the output, not this state, so the state, which owns the job, is not kept alive by it.
struct ImageDecode::State {
    // What the worker writes; read only after the job is waited for.
    struct Output {
        Decoded image;
        bool ok = false;
    };
    Job job;
    std::shared_ptr<Output> out;
    std::string failure;
};

// Blocks until the worker is done; only then may its output be read. False means the image could
// not be decoded.
bool ImageDecode::Wait() const {
    state_->job.Wait();
    return state_->out->ok;
}

// The smallest block holding both, including pixels that neither wrote: 2x2 blocks at 0,0 and 4,4
// give a 6x6 block at 0,0.
PixelBlock PixelBlock::Union(const PixelBlock& o) const {
    int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    int x1 = std::max(x + width, o.x + o.width), y1 = std::max(y + height, o.y + o.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rounding to nearest makes a byte survive the trip through ToColor and back unchanged.
Color32 Color32::From(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
Color Color32::ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }

// ---- Texture2D ---------------------------------------------------------------------------

Texture2D::Texture2D(int width, int height, TextureFormat format) : format_(format) {
    // Clamping keeps at least one pixel, so later divisions by the size are not by zero.
    width_ = std::clamp(width, 1, kMaxTextureSide);
    height_ = std::clamp(height, 1, kMaxTextureSide);
    pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
}

std::string Texture2D::FormatName() const {
    switch (format_) {
        case TextureFormat::RGB24: return "RGB24";
        case TextureFormat::Alpha8: return "Alpha8";
        case TextureFormat::RGBA32: break;
    }
    return "RGBA32";
}

// Takes over the pixels of a background decode, waiting for it if need be, and does nothing when
// none is pending. Code that touches pixels_ must call this first, because the vector is empty
// until then. A failed decode throws AssetError with the message given to LoadImageLater.
void Texture2D::Settle() const {
    if (!decoding_) return;
    // Detached before waiting, so a failure is thrown once and later calls carry on with the blank
    // image.
    std::shared_ptr<ImageDecode::State> d = std::move(decoding_);
    decoding_.reset();
    Decoded& image = d->out->image;
    // The size was published from the header, so pixels of another size would break the indexing
    // and count as a failure.
    if (ImageDecode(d).Wait() && image.width == width_ && image.height == height_) {
        pixels_ = std::move(image.rgba);
        return;
    }
    // Filled before the throw, so the buffer matches the published size even after a failure.
    pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    throw AssetError(d->failure);
}

// The common gate for block access: settles a pending decode, then logs and returns false for an
// unreadable texture or a block that leaves the image. A block of zero width or height inside the
// image passes.
bool Texture2D::InBounds(int x, int y, int w, int h) const {
    Settle();
    if (!readable_) {
        Debug::LogError("Texture '" + Name() + "' is not readable");
        return false;
    }
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > width_ || y + h > height_) {
        Debug::LogError("Texture '" + Name() + "': pixel block outside the image");
        return false;
    }
    return true;
}

Color Texture2D::GetPixel(int x, int y) const {
    Settle();
    if (!readable_ || width_ == 0) return Color::Clear();
    // Out-of-range coordinates clamp, as sampling an edge would.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // Four bytes per pixel, row by row: in a 4 pixel wide image, pixel 1,2 starts at byte (2 * 4 +
    // 1) * 4 = 36.
    const uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
    return Color32{p[0], p[1], p[2], p[3]}.ToColor();
}

// Unlike GetPixel, coordinates outside the image are ignored, not clamped, so drawing over an edge
// does not smear it. Call Apply after a batch of changes to mark the texture as changed.
void Texture2D::SetPixel(int x, int y, const Color& c) {
    Settle();
    if (!readable_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Color32 b = Color32::From(c);
    uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
    p[0] = b.r, p[1] = b.g, p[2] = b.b, p[3] = b.a;
}

// The size is already right while a decode is pending, so it can be read before the other overload
// settles.
std::vector<Color> Texture2D::GetPixels() const { return GetPixels(0, 0, width_, height_); }

// Returns w * h colours, bottom row first, or an empty vector when the block is refused.
std::vector<Color> Texture2D::GetPixels(int x, int y, int w, int h) const {
    std::vector<Color> out;
    if (!InBounds(x, y, w, h)) return out;
    out.reserve(static_cast<size_t>(w) * h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) out.push_back(GetPixel(x + i, y + j));
    return out;
}

void Texture2D::SetPixels(const std::vector<Color>& colors) { SetPixels(0, 0, width_, height_, colors); }

void Texture2D::SetPixels(int x, int y, int w, int h, const std::vector<Color>& colors) {
    if (!InBounds(x, y, w, h)) return;
    // A wrong count is refused before anything is written, since the loop below indexes colors
    // without checks.
    if (colors.size() != static_cast<size_t>(w) * h) {
        Debug::LogError("Texture '" + Name() + "': SetPixels got " + std::to_string(colors.size()) +
                        " colours for a " + std::to_string(w) + "x" + std::to_string(h) + " block");
        return;
    }
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) SetPixel(x + i, y + j, colors[static_cast<size_t>(j) * w + i]);
}

std::vector<Color32> Texture2D::GetPixels32() const {
    std::vector<Color32> out;
    if (!InBounds(0, 0, width_, height_)) return out;
    out.resize(static_cast<size_t>(width_) * height_);
    // A straight copy works only while Color32 is exactly four bytes in r, g, b, a order;
    // SetPixels32 relies on the same.
    std::memcpy(out.data(), pixels_.data(), pixels_.size());
    return out;
}

void Texture2D::SetPixels32(const std::vector<Color32>& colors) {
    if (!InBounds(0, 0, width_, height_)) return;
    if (colors.size() != static_cast<size_t>(width_) * height_) {
        Debug::LogError("Texture '" + Name() + "': SetPixels32 size does not match the image");
        return;
    }
    std::memcpy(pixels_.data(), colors.data(), pixels_.size());
}

// Empty once Apply has made the texture unreadable. The reference shows later edits too, so copy
// it to keep a snapshot.
const std::vector<uint8_t>& Texture2D::RawData() const {
    Settle();
    return pixels_;
}

// Replaces the whole image and makes an unreadable texture readable again, since the pixels are
// back in memory. The size cannot change here, and the change is not marked until Apply.
void Texture2D::SetRawData(std::vector<uint8_t> rgba) {
    Settle();
    if (rgba.size() != static_cast<size_t>(width_) * height_ * 4) {
        Debug::LogError("Texture '" + Name() + "': raw data size does not match the image");
        return;
    }
    pixels_ = std::move(rgba);
    readable_ = true;
}

// Drops the pending block as well, because after a whole-image change that block alone no longer
// brings a GPU copy up to date.
void Texture2D::ChangedWhole() {
    Touch();
    pending_.reset();
}

// Copies tightly packed RGBA rows into the block and marks the change itself, so no Apply is
// needed; calling it would turn the block into a whole-image change.
bool Texture2D::WriteBlock(const PixelBlock& b, std::span<const uint8_t> rgba) {
    if (!InBounds(b.x, b.y, b.width, b.height)) return false;
    const size_t stride = static_cast<size_t>(b.width) * 4;
    if (rgba.size() != stride * static_cast<size_t>(b.height)) {
        Debug::LogError("Texture '" + Name() + "': WriteBlock got bytes that do not match the block");
        return false;
    }
    for (int j = 0; j < b.height; ++j)
        std::memcpy(pixels_.data() + (static_cast<size_t>(b.y + j) * width_ + b.x) * 4, rgba.data() + j * stride, stride);
    // The revision before the first pending block is the one a GPU copy must have for the
    // block alone to bring it up to date; a copy older than that (a whole-image change came
    // between) gets the whole image.
    pending_ = pending_ ? PendingBlock{pending_->block.Union(b), pending_->since} : PendingBlock{b, Revision()};
    // Has to come after pending_ is set, which must record the revision from before this write. A
    // second write keeps the first one's revision and widens the block.
    Touch();
    return true;
}

void Texture2D::Apply(bool makeNoLongerReadable) {
    ChangedWhole();
    // The backend uploads lazily on first use, so a texture made unreadable must be
    // uploaded now while the pixels still exist.
    if (makeNoLongerReadable) {
        // A pending decode must land first, or there would be no pixels to upload.
        Settle();
        Graphics::Backend().Upload(*this);
        pixels_.clear();
        // Clearing alone keeps the capacity; this asks for the memory back.
        pixels_.shrink_to_fit();
        readable_ = false;
    }
}

// Changes the size and discards the content, leaving all pixels zero and readable. A refused size
// leaves the texture as it was.
bool Texture2D::Resize(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide) return false;
    decoding_.reset();  // its pixels would not be kept
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width) * height * 4, 0);
    readable_ = true;
    ChangedWhole();
    return true;
}

bool Texture2D::Rescale(int width, int height) {
    Settle();
    if (!readable_ || width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide) return false;
    // Must run before the size fields change, as it reads the old size from them.
    pixels_ = Resample(pixels_, width_, height_, width, height);
    width_ = width;
    height_ = height;
    ChangedWhole();
    return true;
}

// Enlarges the image while keeping existing pixels at the same x and y; the new area is zero.
// Neither side may shrink. Pixel positions survive, but texture coordinates computed from the old
// size do not.
bool Texture2D::Grow(int width, int height) {
    Settle();
    if (!readable_ || width < width_ || height < height_ || width > kMaxTextureSide || height > kMaxTextureSide)
        return false;
    // Nothing changes, so the texture is not marked and the growth is not counted.
    if (width == width_ && height == height_) return true;
    std::vector<uint8_t> grown(static_cast<size_t>(width) * height * 4, 0);
    const size_t oldStride = static_cast<size_t>(width_) * 4, newStride = static_cast<size_t>(width) * 4;
    // Rows move apart as the stride grows: from 2x2 to 4x4, row 1 goes from byte 8 to byte 16.
    for (int y = 0; y < height_; ++y)
        std::memcpy(grown.data() + y * newStride, pixels_.data() + y * oldStride, oldStride);
    pixels_ = std::move(grown);
    width_ = width;
    height_ = height;
    ChangedWhole();
    ++gGrowths;
    return true;
}

uint64_t Texture2D::GrowthCount() { return gGrowths; }

// Copies a region of the active render texture into this image at destX, destY. The backend must
// fill block with h tightly packed rows of w RGBA pixels. The change is not marked, so callers
// follow with Apply, as ReadInto does.
void Texture2D::ReadPixels(const Rect& source, int destX, int destY) {
    int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
    if (!InBounds(destX, destY, w, h)) return;
    std::vector<uint8_t> block;
    if (!Graphics::Backend().ReadPixels(RenderTexture::Active(), source, block)) return;
    for (int j = 0; j < h; ++j)
        std::memcpy(pixels_.data() + (static_cast<size_t>(destY + j) * width_ + destX) * 4,
                    block.data() + static_cast<size_t>(j) * w * 4, static_cast<size_t>(w) * 4);
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<uint8_t> out;
    if (!InBounds(0, 0, width_, height_)) return out;
    // Flips a copy, because PNG wants the top row first and pixels_ must keep its order.
    std::vector<uint8_t> rows = pixels_;
    FlipRows(rows, width_, height_);
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* o = static_cast<std::vector<uint8_t>*>(ctx);
            auto* b = static_cast<uint8_t*>(data);
            // Appends, so the output is complete even if the encoder hands it over in several
            // pieces.
            o->insert(o->end(), b, b + size);
        },
        &out, width_, height_, 4, rows.data(), width_ * 4);
    return out;
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes) {
    // Decoding into a local first leaves the texture untouched when the bytes are refused.
    Decoded d;
    if (!Decode(bytes, d)) return false;
    // Drops an older background decode, which Settle would otherwise copy over the new pixels.
    decoding_.reset();
    width_ = d.width;
    height_ = d.height;
    pixels_ = std::move(d.rgba);
    format_ = TextureFormat::RGBA32;
    readable_ = true;
    ChangedWhole();
    return true;
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes, int maxSize) {
    if (!LoadImage(bytes)) return false;
    if (maxSize <= 0 || (width_ <= maxSize && height_ <= maxSize)) return true;
    // One factor for both sides keeps the proportions: 2000x1000 with maxSize 512 gives 0.256 and
    // so 512x256. The lower bound of 1 below keeps a very thin image from rounding to nothing.
    float scale = static_cast<float>(maxSize) / static_cast<float>(std::max(width_, height_));
    return Rescale(std::max(1, static_cast<int>(std::lround(width_ * scale))),
                   std::max(1, static_cast<int>(std::lround(height_ * scale))));
}

// Reads the size now and leaves the decoding to a worker. An unreadable header or refused size
// returns nullopt and changes nothing; damage found later shows up as false from Wait or as the
// error Settle throws.
std::optional<ImageDecode> Texture2D::LoadImageLater(std::vector<uint8_t> bytes, std::string failure) {
    int w = 0, h = 0;
    if (!ReadHeader(bytes, w, h)) return std::nullopt;
    auto state = std::make_shared<ImageDecode::State>();
    state->out = std::make_shared<ImageDecode::State::Output>();
    state->failure = std::move(failure);
    // The job owns the bytes and shares the output, so it can finish even if the texture is
    // destroyed or loads something else meanwhile.
    state->job = Workers::Run([out = state->out, bytes = std::move(bytes)] { out->ok = Decode(bytes, out->image); });
    width_ = w;
    height_ = h;
    pixels_.clear();
    format_ = TextureFormat::RGBA32;
    readable_ = true;
    // Replaces any earlier decode, whose result this texture then never takes.
    decoding_ = state;
    ChangedWhole();
    return ImageDecode(state);
}

std::unique_ptr<Texture2D> Texture2D::White() {
    auto t = std::make_unique<Texture2D>(1, 1);
    t->SetName("white");
    t->SetPixel(0, 0, Color::White());
    return t;
}

// ---- Sprite ------------------------------------------------------------------------------

std::unique_ptr<Sprite> Sprite::Create(Texture2D& texture, const Rect& rect, Vector2 pivot, float pixelsPerUnit) {
    auto s = std::make_unique<Sprite>();
    s->texture_ = Ref<Texture2D>(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    // A zero or negative value falls back to 100, so dividing by it to get the sprite's size stays
    // valid.
    s->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.f;
    s->SetName(texture.Name());
    return s;
}

std::unique_ptr<Sprite> Sprite::Create(std::unique_ptr<Texture2D> texture, Vector2 pivot) {
    Rect full(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
    auto s = Create(*texture, full, pivot);
    // The sprite now owns the texture it refers to. Moving the pointer does not move the texture,
    // so the reference made above stays good.
    s->owned_ = std::move(texture);
    return s;
}

// The sprite's rect as fractions of the texture: 32,0 sized 32x64 in a 128x64 image gives 0.25,0
// sized 0.25x1. Without a texture it is the full range.
Rect Sprite::UvRect() const {
    Texture2D* t = texture_.Get();
    if (!t) return {0, 0, 1, 1};
    float w = static_cast<float>(t->Width()), h = static_cast<float>(t->Height());
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

// ---- RenderTexture -----------------------------------------------------------------------

RenderTexture::RenderTexture(int width, int height, int depthBits) : depth_(depthBits) {
    width_ = std::clamp(width, 1, kMaxTextureSide);
    height_ = std::clamp(height, 1, kMaxTextureSide);
}

// Hands out a free pooled texture whose size and depth match exactly, or adds a new one. The pool
// keeps ownership; return it with ReleaseTemporary so it can be reused or, later, destroyed.
RenderTexture& RenderTexture::GetTemporary(int width, int height, int depthBits) {
    Pool& p = ThePool();
    for (size_t i = 0; i < p.textures.size(); ++i) {
        RenderTexture& t = *p.textures[i];
        if (!p.inUse[i] && t.Width() == width && t.Height() == height && t.Depth() == depthBits) {
            p.inUse[i] = true;
            p.lastUsed[i] = p.frame;
            return t;
        }
    }
    auto t = std::make_unique<RenderTexture>(width, height, depthBits);
    t->temporary_ = true;
    t->SetName("TempBuffer " + std::to_string(p.textures.size()) + " " + std::to_string(width) + "x" +
               std::to_string(height));
    // The pool holds pointers, so references handed out earlier stay valid when the vector grows.
    p.textures.push_back(std::move(t));
    p.inUse.push_back(true);
    p.lastUsed.push_back(p.frame);
    return *p.textures.back();
}

void RenderTexture::ReleaseTemporary(RenderTexture& texture) {
    Pool& p = ThePool();
    for (size_t i = 0; i < p.textures.size(); ++i)
        if (p.textures[i].get() == &texture) {
            if (!p.inUse[i]) Debug::LogWarning("RenderTexture '" + texture.Name() + "' released twice");
            p.inUse[i] = false;
            p.lastUsed[i] = p.frame;
            // Otherwise active could point at a texture that EndFrame later destroys.
            if (p.active == &texture) p.active = nullptr;
            return;
        }
    Debug::LogError("ReleaseTemporary: '" + texture.Name() + "' is not a temporary render texture");
}

// Destroys free textures unused for more than keepFrames frames. With keepFrames 2, one released
// in frame 10 survives frames 11 and 12 and goes when the counter reaches 13. Textures in use stay
// however old they are.
void RenderTexture::EndFrame(int keepFrames) {
    Pool& p = ThePool();
    ++p.frame;
    // Runs backwards so that erasing an entry does not shift those still to be visited.
    for (size_t i = p.textures.size(); i-- > 0;) {
        if (p.inUse[i] || p.frame - p.lastUsed[i] <= static_cast<uint64_t>(keepFrames)) continue;
        p.textures.erase(p.textures.begin() + static_cast<std::ptrdiff_t>(i));
        p.inUse.erase(p.inUse.begin() + static_cast<std::ptrdiff_t>(i));
        p.lastUsed.erase(p.lastUsed.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

size_t RenderTexture::PoolSize() { return ThePool().textures.size(); }

size_t RenderTexture::PoolInUse() {
    const auto& u = ThePool().inUse;
    return static_cast<size_t>(std::count(u.begin(), u.end(), true));
}

RenderTexture* RenderTexture::Active() { return ThePool().active; }
void RenderTexture::SetActive(RenderTexture* texture) { ThePool().active = texture; }

// Copies the whole render texture into a texture, resizing it first if the sizes differ.
void RenderTexture::ReadInto(Texture2D& into) {
    if (into.Width() != width_ || into.Height() != height_) into.Resize(width_, height_);
    RenderTexture* previous = Active();
    // ReadPixels reads from the active texture, so this one stands in for the call and the
    // previous one is put back.
    SetActive(this);
    into.ReadPixels(Rect(0, 0, static_cast<float>(width_), static_cast<float>(height_)), 0, 0);
    SetActive(previous);
    into.Apply();
}

}  // namespace engine
