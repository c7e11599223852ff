/*
 * Records rendering calls in current_, which EndFrame moves to last_. SetTarget and SetView store
 * the target and camera names that later DrawMesh calls copy into their records, so they have to
 * come first. No pixels are kept: a target is represented by its latest clear colour, which Blit
 * can pass from one render texture to another and ReadPixels reads back.
 */
#include "engine/render/NullBackend.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/UiBatch.h"

namespace engine {

void NullBackend::BeginFrame() { current_ = FrameRecord{}; }

void NullBackend::EndFrame() {
    last_ = std::move(current_);
    // A moved-from record has unspecified contents, so it is rebuilt here; calls arriving before
    // the next BeginFrame then start from zero counts.
    current_ = FrameRecord{};
    ++frames_;
}

void NullBackend::SetTarget(RenderTexture* target) {
    targetTexture_ = target;
    target_ = target ? target->Name() : "";
}

void NullBackend::Clear(bool color, bool /*depth*/, const Color& value) {
    if (!color) return;
    current_.clears.push_back(value);
    if (targetTexture_) targetTexture_->NoteClear(value);
    else screenClear_ = value;
}

void NullBackend::SetView(const ViewState& view) {
    camera_ = view.cameraName;
    current_.cameras.push_back(view.cameraName);
}

void NullBackend::DrawMesh(const Mesh& mesh, const Material& material, const Matrix4& model) {
    current_.draws.push_back({camera_, target_, mesh.Name(), material.Name(), material.shader, material.RenderQueue(), model});
}

void NullBackend::DrawUi(const UiCanvasBatch& canvas, const Matrix4&) {
    ++current_.uiCanvases;
    current_.uiQuads += static_cast<int>(canvas.quads.size());
}

void NullBackend::DrawLabel(const std::string& text, const Color&, const Matrix4&) { current_.labels.push_back(text); }

void NullBackend::Blit(const Texture& source, RenderTexture* destination, const Material* material) {
    current_.blits.push_back({source.Name(), destination ? destination->Name() : "", material ? material->Name() : ""});
    // Carry the colour along so a read-back after a chain of blits sees the source.
    if (auto* rt = dynamic_cast<const RenderTexture*>(&source); rt && destination) destination->NoteClear(rt->LastClear());
}

// Fills the block with one colour, whatever was drawn or wherever the block lies. A 4 x 2 block
// gives 8 pixels, so rgba is resized to 32 bytes.
bool NullBackend::ReadPixels(RenderTexture* source, const Rect& block, std::vector<uint8_t>& rgba) {
    Color32 c = Color32::From(source ? source->LastClear() : screenClear_);
    size_t n = static_cast<size_t>(block.width) * static_cast<size_t>(block.height);
    rgba.resize(n * 4);
    for (size_t i = 0; i < n; ++i) rgba[i * 4] = c.r, rgba[i * 4 + 1] = c.g, rgba[i * 4 + 2] = c.b, rgba[i * 4 + 3] = c.a;
    return true;
}

}  // namespace engine
