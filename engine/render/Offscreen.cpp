#include "engine/render/Offscreen.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <fstream>
#include <memory>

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
    // The display stays initialised: it is one per process anyway, and terminating it
    // unloads the driver, which drops memory the driver still owned (leak checkers flag it).
    s = EglState{};
}

// After Graphics' reset (50): by then the backend has freed its GL objects in this context.
StaticReset offscreenReset([] { Teardown(); }, 60);

bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    std::string all = std::string(" ") + list + " ";
    return all.find(std::string(" ") + name + " ") != std::string::npos;
}

EGLDisplay OpenDisplay() {
    const char* clientExts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (HasExtension(clientExts, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    return EGL_NO_DISPLAY;
}

bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    S() = EglState{};
    return false;
}

}  // namespace

bool Offscreen::Open(int width, int height, std::string* error) {
    Close();
    EglState& s = S();
    s.display = OpenDisplay();
    if (s.display == EGL_NO_DISPLAY) return Fail(error, "no EGL display");
    if (!eglBindAPI(EGL_OPENGL_API)) return Fail(error, "EGL cannot bind desktop OpenGL");
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                    EGL_RED_SIZE,     8,               EGL_GREEN_SIZE,      8,
                                    EGL_BLUE_SIZE,    8,               EGL_ALPHA_SIZE,      8,
                                    EGL_DEPTH_SIZE,   24,              EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(s.display, configAttribs, &config, 1, &count) || count == 0)
        return Fail(error, "no EGL config for OpenGL");
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    s.context = eglCreateContext(s.display, config, EGL_NO_CONTEXT, contextAttribs);
    if (s.context == EGL_NO_CONTEXT) return Fail(error, "no OpenGL 3.3 core context");
    // Drawing goes to the backend's own framebuffer, so a surface is only needed where the
    // driver cannot make a context current without one.
    bool surfaceless = HasExtension(eglQueryString(s.display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    if (!surfaceless) {
        const EGLint pbufferAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        s.surface = eglCreatePbufferSurface(s.display, config, pbufferAttribs);
    }
    if (!eglMakeCurrent(s.display, s.surface, s.surface, s.context)) {
        eglDestroyContext(s.display, s.context);
        return Fail(error, "cannot make the EGL context current");
    }
    s.open = true;
    Screen::Set(width, height, Screen::Dpi());
    Graphics::SetBackend(CreateGlBackend(width, height, true));
    return true;
}

bool Offscreen::IsOpen() { return S().open; }

void Offscreen::Close() { Teardown(); }

bool Screenshot::RenderAndSave(const std::string& path) {
    Graphics::RenderFrame();
    return Save(path);
}

bool Screenshot::Save(const std::string& path) {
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
    if (png.empty() || !out) {
        Debug::LogError("Screenshot: cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace engine
