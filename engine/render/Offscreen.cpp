#include "engine/render/Offscreen.h"

#include <dlfcn.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <link.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Screen.h"
#include "engine/core/Statics.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

struct EglState {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    bool open = false;
};

EglState& S() {
    static EglState s;
    return s;
}

void Teardown() {
    EglState& s = S();
    if (!s.open) return;
    Graphics::SetBackend(nullptr);
    eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (s.surface != EGL_NO_SURFACE) eglDestroySurface(s.display, s.surface);
    if (s.context != EGL_NO_CONTEXT) eglDestroyContext(s.display, s.context);
    // Terminating the display stops and joins the driver's threads (a software rasteriser
    // keeps one per core), so none is left running when the process exits.
    eglTerminate(s.display);
    eglReleaseThread();
    s = EglState{};
}

// After Graphics' reset (50): by then the backend has freed its GL objects in this context.
StaticReset offscreenReset([] { Teardown(); }, 60);

bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    std::string all = std::string(" ") + list + " ";
    return all.find(std::string(" ") + name + " ") != std::string::npos;
}

std::set<std::string> LoadedObjects() {
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name) static_cast<std::set<std::string>*>(out)->insert(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

// Terminating a display also unloads the driver it loaded, and memory the driver still held
// then reads as leaked; reloading it at every open is slow besides. What the first display
// loaded stays loaded for the life of the process.
void KeepLoadedSince(const std::set<std::string>& before) {
    for (const std::string& name : LoadedObjects())
        if (!before.count(name)) dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

EGLDisplay InitialiseDisplay() {
    const char* clientExts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (HasExtension(clientExts, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    return EGL_NO_DISPLAY;
}

EGLDisplay OpenDisplay() {
    static bool kept = false;
    std::set<std::string> before = kept ? std::set<std::string>{} : LoadedObjects();
    EGLDisplay display = InitialiseDisplay();
    if (!kept && display != EGL_NO_DISPLAY) {
        KeepLoadedSince(before);
        kept = true;
    }
    return display;
}

Error Fail(const std::string& why) {
    EglState& s = S();
    if (s.display != EGL_NO_DISPLAY) eglTerminate(s.display);
    s = EglState{};
    return Error{why};
}

}  // namespace

Result<> Offscreen::Open(int width, int height) {
    Close();
    EglState& s = S();
    s.display = OpenDisplay();
    if (s.display == EGL_NO_DISPLAY) return Fail("no EGL display");
    if (!eglBindAPI(EGL_OPENGL_API)) return Fail("EGL cannot bind desktop OpenGL");
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                    EGL_RED_SIZE,     8,               EGL_GREEN_SIZE,      8,
                                    EGL_BLUE_SIZE,    8,               EGL_ALPHA_SIZE,      8,
                                    EGL_DEPTH_SIZE,   24,              EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(s.display, configAttribs, &config, 1, &count) || count == 0)
        return Fail("no EGL config for OpenGL");
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    s.context = eglCreateContext(s.display, config, EGL_NO_CONTEXT, contextAttribs);
    if (s.context == EGL_NO_CONTEXT) return Fail("no OpenGL 3.3 core context");
    // Drawing goes to the backend's own framebuffer, so a surface is only needed where the
    // driver cannot make a context current without one.
    bool surfaceless = HasExtension(eglQueryString(s.display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    if (!surfaceless) {
        const EGLint pbufferAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        s.surface = eglCreatePbufferSurface(s.display, config, pbufferAttribs);
    }
    if (!eglMakeCurrent(s.display, s.surface, s.surface, s.context)) {
        eglDestroyContext(s.display, s.context);
        return Fail("cannot make the EGL context current");
    }
    s.open = true;
    Screen::Set(width, height, Screen::Dpi());
    Graphics::SetBackend(CreateGlBackend(width, height, true));
    return {};
}

bool Offscreen::IsOpen() { return S().open; }

void Offscreen::Close() { Teardown(); }

Result<> Screenshot::RenderAndSave(const std::string& path) {
    Graphics::RenderFrame();
    return Save(path);
}

Result<> Screenshot::Save(const std::string& path) {
    Texture2D shot(std::max(1, Screen::Width()), std::max(1, Screen::Height()));
    RenderTexture* previous = RenderTexture::Active();
    RenderTexture::SetActive(nullptr);
    shot.ReadPixels(Rect(0, 0, static_cast<float>(shot.Width()), static_cast<float>(shot.Height())), 0, 0);
    RenderTexture::SetActive(previous);
    // A phone's screen shows no transparency: whatever alpha the frame's clears and blends
    // left, the picture is the opaque one a player sees.
    std::vector<Color32> pixels = shot.GetPixels32();
    for (Color32& p : pixels) p.a = 255;
    shot.SetPixels32(pixels);
    std::vector<uint8_t> png = shot.EncodeToPNG();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (png.empty() || !out) return Error{"cannot write the screenshot " + path};
    return {};
}

}  // namespace engine
