/*
 * Implements the render backend on OpenGL: meshes, UI quads, blits, pixel reads and presentation.
 * GL objects are made on first use from the engine's textures, meshes and shaders and stored on
 * those objects as GPU handles; texture and mesh data is sent again when its revision moves. A
 * draw picks a program, loads the material into it, sets blend and depth state and issues the
 * call. SetTarget and SetView come first, as they supply the framebuffer and the camera matrices.
 * The GL context must be current for construction, use and destruction.
 */
#include "engine/render/GlBackend.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/DebugPanelGl.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/UiBatch.h"

namespace engine {

namespace {

// GPU objects remember which backend made them: a handle from a context that is gone is
// neither used nor deleted (its names died with the context).
using OwnerToken = std::shared_ptr<bool>;

// Serves both kinds of texture: a Texture2D fills only the texture name, a RenderTexture also the
// depth buffer and framebuffer. Width and height are those of the GL storage, compared later to
// see whether it still fits.
struct GlTexture : GpuHandle {
    OwnerToken owner;
    GLuint texture = 0, depth = 0, framebuffer = 0;
    int width = 0, height = 0;
    ~GlTexture() override {
        // The flag is shared, so it can still be read after the backend is destroyed. A handle
        // without an owner deletes nothing either.
        if (!owner || !*owner) return;
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
        if (depth) glDeleteRenderbuffers(1, &depth);
        if (texture) glDeleteTextures(1, &texture);
    }
};

struct GlMesh : GpuHandle {
    OwnerToken owner;
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    ~GlMesh() override {
        if (!owner || !*owner) return;
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ebo);
        glDeleteVertexArrays(1, &vao);
    }
};

struct GlProgram : GpuHandle {
    OwnerToken owner;
    GLuint program = 0;
    std::map<std::string, GLint> locations;
    ~GlProgram() override {
        if (owner && *owner && program) glDeleteProgram(program);
    }
    // Caches misses too: GL gives -1 for a name the program does not use, and that is stored like
    // a real location.
    GLint Location(const std::string& name) {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        return locations[name] = glGetUniformLocation(program, name.c_str());
    }
};

// Sent to GL as raw bytes, so it must stay in step with SetupVertexLayout. Twelve floats give a
// stride of 48 bytes, with position at 0, normal at 12, uv at 24 and color at 32.
struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
    float color[4];
};

// The vertex array and its GL_ARRAY_BUFFER must be bound first, since glVertexAttribPointer
// records the buffer bound at the call. Shaders get position, normal, uv and color at locations 0
// to 3.
void SetupVertexLayout() {
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
}

Vertex MakeVertex(const Vector3& p, const Vector3& n, const Vector2& t, const Color& c) {
    return {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {t.x, t.y}, {c.r, c.g, c.b, c.a}};
}

GLuint Compile(GLenum kind, const std::string& source, const std::string& name) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Debug::LogError("Shader '" + name + "' does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

class GlBackend final : public RenderBackend {
public:
    GlBackend(int width, int height, bool ownScreen, std::function<void()> present)
        : ownScreen_(ownScreen), present_(std::move(present)) {
        glGenVertexArrays(1, &dynamicVao_);
        glGenBuffers(1, &dynamicVbo_);
        glBindVertexArray(dynamicVao_);
        glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
        SetupVertexLayout();
        glBindVertexArray(0);
        white_ = Texture2D::White();
        if (ownScreen_) {
            screen_ = std::make_unique<RenderTexture>(width, height, 24);
            screen_->SetName("Screen");
        }
    }
    ~GlBackend() override {
        // GPU handles held by the textures we own go first, while the context is current.
        debugPanel_.reset();
        // The owner flag must still be true here, or these handles would skip their deletes. It
        // turns false last, for handles held by objects that outlive the backend.
        screen_.reset();
        white_.reset();
        glDeleteBuffers(1, &dynamicVbo_);
        glDeleteVertexArrays(1, &dynamicVao_);
        *owner_ = false;
    }

    const char* Name() const override { return "gl"; }

    void BeginFrame() override {}

    void SetTarget(RenderTexture* target) override {
        // Null means the screen: our own texture if there is one, else framebuffer 0. The caller's
        // pointer, null included, is what gets remembered, so Blit can hand it back here.
        target_ = target;
        RenderTexture* fb = target ? target : screen_.get();
        int w = fb ? fb->Width() : Screen::Width(), h = fb ? fb->Height() : Screen::Height();
        // TargetOf may create the framebuffer and leaves 0 bound when it does; it runs before this
        // bind, so the wanted one ends up active.
        glBindFramebuffer(GL_FRAMEBUFFER, fb ? TargetOf(*fb).framebuffer : 0);
        glViewport(0, 0, w, h);
    }

    void Clear(bool color, bool depth, const Color& c) override {
        GLbitfield bits = (color ? GL_COLOR_BUFFER_BIT : 0) | (depth ? GL_DEPTH_BUFFER_BIT : 0);
        glClearColor(c.r, c.g, c.b, c.a);
        // glClear obeys the write masks, and SetBlend(true) and Blit leave depth writes off;
        // without this the depth buffer would keep its old values.
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClear(bits);
    }

    void SetView(const ViewState& view) override { view_ = view; }

    void DrawMesh(const Mesh& mesh, const Material& material, const Matrix4& model) override {
        GlProgram* p = Use(material.GetShader(), material);
        if (!p) return;
        glUniformMatrix4fv(p->Location("uModel"), 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix4fv(p->Location("uView"), 1, GL_FALSE, glm::value_ptr(view_.view));
        glUniformMatrix4fv(p->Location("uProjection"), 1, GL_FALSE, glm::value_ptr(view_.projection));
        glUniform3fv(p->Location("uLightDirection"), 1, glm::value_ptr(view_.lightDirection));
        SetColor(*p, "uLightColor", view_.lightColor);
        SetColor(*p, "uAmbientSky", view_.ambientSky);
        SetColor(*p, "uAmbientEquator", view_.ambientEquator);
        SetColor(*p, "uAmbientGround", view_.ambientGround);
        SetBlend(material.IsTransparent());
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // MeshOf binds and unbinds vertex arrays, so it has to run before the mesh's own is bound
        // for the draw.
        GlMesh& m = MeshOf(mesh);
        glBindVertexArray(m.vao);
        glDrawElements(mesh.topology == MeshTopology::Lines ? GL_LINES : GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
    }

    void DrawUi(const UiCanvasBatch& canvas, const Matrix4& viewProjection) override {
        glDisable(GL_CULL_FACE);
        if (canvas.worldSpace) {
            glEnable(GL_DEPTH_TEST);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        // Blending turns depth writes off, so world-space quads can be hidden by meshes drawn
        // before them but do not hide one another through depth; their order in the list decides.
        SetBlend(true);
        // Only neighbours are merged, as quads must be painted in list order: textures A, A, B, A
        // make three draws, not two.
        size_t i = 0;
        while (i < canvas.quads.size()) {
            // Consecutive quads sharing texture, material and clip go in one draw call.
            size_t j = i + 1;
            const UiQuad& first = canvas.quads[i];
            while (j < canvas.quads.size() && SameBatch(first, canvas.quads[j])) ++j;
            DrawUiRun(canvas, i, j, viewProjection);
            i = j;
        }
        // The scissor also limits glClear and later draws, so a clip must not outlive the canvas.
        glDisable(GL_SCISSOR_TEST);
    }

    void DrawLabel(const std::string&, const Color&, const Matrix4&) override {}

    void Blit(const Texture& source, RenderTexture* destination, const Material* material) override {
        // Reading and writing one texture in one pass is undefined; go through a copy.
        if (destination == &source) {
            RenderTexture& copy = RenderTexture::GetTemporary(source.Width(), source.Height());
            Blit(source, &copy, nullptr);
            Blit(copy, destination, material);
            RenderTexture::ReleaseTemporary(copy);
            return;
        }
        RenderTexture* previous = target_;
        SetTarget(destination);
        const Material& mat = material ? *material : *blitMaterial_;
        GlProgram* p = Use(mat.GetShader(), mat, &source);
        if (p) {
            // A full-screen pass must replace what is there, whatever depth, culling or blend
            // state the last draw left. SetBlend, which mesh and UI draws call, sets blending and
            // depth writes again.
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            glDisable(GL_BLEND);
            glDepthMask(GL_FALSE);
            const Color w = Color::White();
            // Two triangles cover clip space from -1 to 1 with uv from 0 to 1. The corner at (-1,
            // -1) takes uv (0, 0), so the picture is not flipped.
            Vertex quad[6] = {MakeVertex({-1, -1, 0}, {}, {0, 0}, w), MakeVertex({1, -1, 0}, {}, {1, 0}, w),
                              MakeVertex({1, 1, 0}, {}, {1, 1}, w),   MakeVertex({-1, -1, 0}, {}, {0, 0}, w),
                              MakeVertex({1, 1, 0}, {}, {1, 1}, w),   MakeVertex({-1, 1, 0}, {}, {0, 1}, w)};
            DrawDynamic(quad, 6);
        }
        SetTarget(previous);
    }

    bool ReadPixels(RenderTexture* source, const Rect& block, std::vector<uint8_t>& rgba) override {
        RenderTexture* fb = source ? source : screen_.get();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fb ? TargetOf(*fb).framebuffer : 0);
        int w = static_cast<int>(block.width), h = static_cast<int>(block.height);
        // Four bytes a pixel: a 3 by 2 block needs 24. glReadPixels counts rows from the bottom,
        // so the first row in the buffer is the lowest.
        rgba.resize(static_cast<size_t>(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(static_cast<int>(block.x), static_cast<int>(block.y), w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return glGetError() == GL_NO_ERROR;
    }

    void Upload(const Texture2D& texture) override { TextureOf(texture); }

    void DrawDebugPanel() {
        if (!debugPanel_) debugPanel_ = std::make_unique<DebugPanelGl>();
        debugPanel_->Draw(std::max(1, Screen::Width()), std::max(1, Screen::Height()), Time::UnscaledDeltaTime());
    }

    // Without a present callback nothing swaps buffers here; glFlush still pushes the queued
    // commands to the driver.
    void Present() override {
        if (present_) present_();
        else glFlush();
    }

private:
    static bool SameBatch(const UiQuad& a, const UiQuad& b) {
        return a.texture == b.texture && a.material == b.material && a.clip == b.clip;
    }

    void DrawUiRun(const UiCanvasBatch& canvas, size_t from, size_t to, const Matrix4& viewProjection) {
        const UiQuad& first = canvas.quads[from];
        const Material& mat = first.material ? *first.material : *uiMaterial_;
        // A quad without a texture passes the white one, which also overrides any main texture of
        // its material.
        GlProgram* p = Use(mat.GetShader(), mat, first.texture ? first.texture : white_.get());
        if (!p) return;
        glUniformMatrix4fv(p->Location("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
        if (first.clip) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<int>(first.clip->x), static_cast<int>(first.clip->y),
                      static_cast<int>(first.clip->width), static_cast<int>(first.clip->height));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        uiVertices_.clear();
        for (size_t i = from; i < to; ++i) {
            const UiQuad& q = canvas.quads[i];
            const Rect& uv = q.uv;
            // Listed to match q.corners, starting at (x, y) and going round by way of (x, YMax).
            // Triangles 0-1-2 and 0-2-3 share a diagonal, so a quad costs six vertices and a run
            // of 3 quads 18.
            Vector2 t[4] = {{uv.x, uv.y}, {uv.x, uv.YMax()}, {uv.XMax(), uv.YMax()}, {uv.XMax(), uv.y}};
            for (int k : {0, 1, 2, 0, 2, 3}) uiVertices_.push_back(MakeVertex(q.corners[k], {0, 0, -1}, t[k], q.color));
        }
        DrawDynamic(uiVertices_.data(), uiVertices_.size());
    }

    void DrawDynamic(const Vertex* vertices, size_t count) {
        glBindVertexArray(dynamicVao_);
        glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
        // New storage on each call lets the driver hand out other memory while earlier draws still
        // read the old.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Vertex)), vertices, GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
        glBindVertexArray(0);
    }

    void SetBlend(bool on) {
        if (on) {
            glEnable(GL_BLEND);
            // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives
            // 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
    }

    static void SetColor(GlProgram& p, const std::string& name, const Color& c) {
        GLint loc = p.Location(name);
        if (loc >= 0) glUniform4f(loc, c.r, c.g, c.b, c.a);
    }

    // Binds the program and the material's properties; `mainTexture` overrides _MainTex.
    GlProgram* Use(const Shader* shader, const Material& material, const Texture* mainTexture = nullptr) {
        GlProgram* p = shader ? ProgramOf(*shader) : nullptr;
        if (!p) return nullptr;
        glUseProgram(p->program);
        // _Color goes first, so an entry of the same name in colors wins.
        SetColor(*p, "_Color", material.color);
        for (const auto& [name, c] : material.colors) SetColor(*p, name, c);
        for (const auto& [name, f] : material.floats)
            if (GLint loc = p->Location(name); loc >= 0) glUniform1f(loc, f);
        for (const auto& [name, v] : material.vectors)
            if (GLint loc = p->Location(name); loc >= 0) glUniform4fv(loc, 1, glm::value_ptr(v));
        const Texture* main = mainTexture ? mainTexture : material.MainTexture();
        // White stands in for a missing main texture, so a shader that multiplies by the sample
        // keeps its colour unchanged.
        BindTexture(*p, "_MainTex", 0, main ? *main : *white_);
        // Unit 0 belongs to _MainTex. A unit is spent only on a texture that is set and that the
        // shader uses: with three such names of which the second is null, the others get units 1
        // and 2.
        int unit = 1;
        for (const auto& [name, ref] : material.textures)
            if (name != "_MainTex" && ref.Get() && p->Location(name) >= 0) BindTexture(*p, name, unit++, *ref.Get());
        return p;
    }

    void BindTexture(GlProgram& p, const std::string& name, int unit, const Texture& texture) {
        GLint loc = p.Location(name);
        if (loc < 0) return;
        glActiveTexture(GL_TEXTURE0 + unit);
        // TextureOf may upload, which binds the texture to the active unit; choosing the unit
        // first keeps that from disturbing another one.
        glBindTexture(GL_TEXTURE_2D, TextureOf(texture));
        glUniform1i(loc, unit);
        glActiveTexture(GL_TEXTURE0);
    }

    // Gives null when there is no handle, when it is of another type or when another backend made
    // it. Callers then treat the object as not yet on the GPU and make a new handle.
    template <class H, class Owner>
    H* Mine(const Owner& owner) {
        auto* h = dynamic_cast<H*>(owner.Gpu());
        return h && h->owner == owner_ ? h : nullptr;
    }

    GLuint TextureOf(const Texture& texture) {
        if (auto* rt = dynamic_cast<const RenderTexture*>(&texture)) return TargetOf(*rt).texture;
        const auto& t2 = static_cast<const Texture2D&>(texture);
        auto* h = Mine<GlTexture>(texture);
        // A texture that is not readable keeps the pixels already on the GPU, whatever its
        // revision says.
        if (h && (h->revision == texture.Revision() || !t2.IsReadable())) return h->texture;
        const auto& pending = t2.Pending();
        // The block is enough only if the GPU copy stands at the revision the block starts from.
        // With since at 7, a handle at 7 needs just the block; one at 5 missed earlier changes and
        // gets the whole image, as does a texture whose size changed.
        if (h && pending && h->revision == pending->since && h->width == t2.Width() && h->height == t2.Height()) {
            UploadBlock(t2, *h, pending->block);
        } else {
            if (!h) {
                auto made = std::make_unique<GlTexture>();
                made->owner = owner_;
                glGenTextures(1, &made->texture);
                h = made.get();
                texture.SetGpu(std::move(made));
            }
            UploadWhole(t2, *h);
        }
        h->revision = texture.Revision();
        t2.MarkUploaded();
        return h->texture;
    }

    static void UploadWhole(const Texture2D& t2, GlTexture& h) {
        glBindTexture(GL_TEXTURE_2D, h.texture);
        GLint filter = t2.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        GLint wrap = t2.wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2.Width(), t2.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t2.RawData().empty() ? nullptr : t2.RawData().data());
        h.width = t2.Width();
        h.height = t2.Height();
    }

    // The rows of the block straight from the CPU copy: the driver reads the sub-rectangle
    // through the unpack state, so nothing is copied on our side.
    static void UploadBlock(const Texture2D& t2, GlTexture& h, const PixelBlock& b) {
        glBindTexture(GL_TEXTURE_2D, h.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Row length is the full texture width, so GL steps over the rest of each row: in a 512
        // wide image, a block at (8, 2) starts at pixel 2 * 512 + 8 = 1032.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, t2.Width());
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, b.x);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, b.y);
        glTexSubImage2D(GL_TEXTURE_2D, 0, b.x, b.y, b.width, b.height, GL_RGBA, GL_UNSIGNED_BYTE, t2.RawData().data());
        // Unpack state belongs to the context; left set, it would skew the next whole upload.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    }

    GlTexture& TargetOf(const RenderTexture& rt) {
        auto* h = Mine<GlTexture>(rt);
        // A resized render texture gets new GL objects, and the old picture is not carried over.
        if (h && h->width == rt.Width() && h->height == rt.Height()) return *h;
        auto made = std::make_unique<GlTexture>();
        made->owner = owner_;
        made->width = rt.Width();
        made->height = rt.Height();
        glGenTextures(1, &made->texture);
        glBindTexture(GL_TEXTURE_2D, made->texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.Width(), rt.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // There are no mipmaps, and GL's default minifying filter expects them; without this the
        // texture would be incomplete when sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &made->framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, made->framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, made->texture, 0);
        // Every target gets a depth buffer: cameras draw with depth testing into any of them.
        glGenRenderbuffers(1, &made->depth);
        glBindRenderbuffer(GL_RENDERBUFFER, made->depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, rt.Width(), rt.Height());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, made->depth);
        // The handle is stored even if this check fails, so the error is logged when the objects
        // are made and not on each use.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Debug::LogError("Render texture '" + rt.Name() + "' is not a complete framebuffer");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        h = made.get();
        rt.SetGpu(std::move(made));
        return *h;
    }

    GlMesh& MeshOf(const Mesh& mesh) {
        auto* h = Mine<GlMesh>(mesh);
        if (h && h->revision == mesh.Revision()) return *h;
        if (!h) {
            auto made = std::make_unique<GlMesh>();
            made->owner = owner_;
            glGenVertexArrays(1, &made->vao);
            glGenBuffers(1, &made->vbo);
            glGenBuffers(1, &made->ebo);
            glBindVertexArray(made->vao);
            glBindBuffer(GL_ARRAY_BUFFER, made->vbo);
            SetupVertexLayout();
            // The index buffer binding is part of the vertex array, so the array must still be
            // bound here. The upload further down fills the index buffer through that link,
            // without binding it again.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, made->ebo);
            glBindVertexArray(0);
            h = made.get();
            mesh.SetGpu(std::move(made));
        }
        std::vector<Vertex> vertices;
        vertices.reserve(mesh.vertices.size());
        // Short or empty attribute lists are filled in with an upward normal, zero uv and white,
        // so a mesh needs only positions and indices to draw.
        for (size_t i = 0; i < mesh.vertices.size(); ++i)
            vertices.push_back(MakeVertex(mesh.vertices[i], i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 1, 0),
                                          i < mesh.uv.size() ? mesh.uv[i] : Vector2(0),
                                          i < mesh.colors.size() ? mesh.colors[i] : Color::White()));
        glBindVertexArray(h->vao);
        glBindBuffer(GL_ARRAY_BUFFER, h->vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), GL_DYNAMIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_DYNAMIC_DRAW);
        glBindVertexArray(0);
        h->count = static_cast<GLsizei>(mesh.indices.size());
        h->revision = mesh.Revision();
        return *h;
    }

    GlProgram* ProgramOf(const Shader& shader) {
        // A stored program of 0 is a remembered failure, so a shader that does not build is tried
        // and logged once. No revision is compared: the program lasts as long as its handle.
        if (auto* h = Mine<GlProgram>(shader)) return h->program ? h : nullptr;
        auto made = std::make_unique<GlProgram>();
        made->owner = owner_;
        GLuint vs = Compile(GL_VERTEX_SHADER, shader.VertexSource(), shader.Name());
        GLuint fs = Compile(GL_FRAGMENT_SHADER, shader.FragmentSource(), shader.Name());
        if (vs && fs) {
            GLuint prog = glCreateProgram();
            glAttachShader(prog, vs);
            glAttachShader(prog, fs);
            glLinkProgram(prog);
            GLint ok = 0;
            glGetProgramiv(prog, GL_LINK_STATUS, &ok);
            if (ok) made->program = prog;
            else {
                Debug::LogError("Shader '" + shader.Name() + "' does not link");
                glDeleteProgram(prog);
            }
        }
        // The linked program keeps what it needs; GL holds back the delete while a shader is
        // attached to a living program.
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        GlProgram* out = made.get();
        shader.SetGpu(std::move(made));
        return out->program ? out : nullptr;
    }

    OwnerToken owner_ = std::make_shared<bool>(true);
    bool ownScreen_;
    std::function<void()> present_;
    std::unique_ptr<RenderTexture> screen_;
    std::unique_ptr<Texture2D> white_;
    std::unique_ptr<Material> blitMaterial_ = std::make_unique<Material>("blit");
    std::unique_ptr<Material> uiMaterial_ = std::make_unique<Material>("ui");
    RenderTexture* target_ = nullptr;
    ViewState view_;
    GLuint dynamicVao_ = 0, dynamicVbo_ = 0;
    std::vector<Vertex> uiVertices_;
    std::unique_ptr<DebugPanelGl> debugPanel_;
};

// The panel draws after the UI on GL screens only; headless backends leave it to its entries.
const int debugPanelPass = Graphics::AddOverlayPass([] {
    // The cast gives null for other backends, which then draw nothing in this pass.
    if (auto* gl = dynamic_cast<GlBackend*>(&Graphics::Backend())) gl->DrawDebugPanel();
});

}  // namespace

std::unique_ptr<RenderBackend> CreateGlBackend(int screenWidth, int screenHeight, bool ownScreen,
                                               std::function<void()> present) {
    return std::make_unique<GlBackend>(screenWidth, screenHeight, ownScreen, std::move(present));
}

}  // namespace engine
