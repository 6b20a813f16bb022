#include "engine_backend/platform/window_shell.h"

#include <GL/glew.h>
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <stb_image_write.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/core/engine_loop.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine_backend/platform/sdl_event_translator.h"
#include "engine/render/screen.h"
#include "engine_backend/ui/ui_fonts.h"
#include "engine_backend/ui/ui_painter.h"

namespace engine {
namespace {

// Without vsync (a virtual display, a driver that refuses) and with no cap set, the window would spin a core
// drawing frames nobody sees.
constexpr int kFallbackFrameRate = 60;

std::runtime_error SdlError(const std::string& what) {
    return std::runtime_error("window: " + what + ": " + SDL_GetError());
}

void* MakeEmojiTexture(const EmojiBitmap& bitmap) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bitmap.width, bitmap.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 bitmap.rgba.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    // The pictures are about 136 px and usually drawn much smaller: mipmaps keep them from shimmering.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return reinterpret_cast<void*>(static_cast<intptr_t>(texture));
}

void ReleaseEmojiTexture(void* texture) {
    const GLuint id = static_cast<GLuint>(reinterpret_cast<intptr_t>(texture));
    glDeleteTextures(1, &id);
}

#ifdef __EMSCRIPTEN__
constexpr const char* kGlslVersion = "#version 300 es";
#else
constexpr const char* kGlslVersion = "#version 330 core";
#endif

}  // namespace

struct WindowShell::Impl {
    explicit Impl(EngineLoop& loop) : events(loop) {}
    ~Impl() {
        fonts.reset();  // deletes the emoji textures while the context is still current
        if (glBackend) ImGui_ImplOpenGL3_Shutdown();
        if (sdlBackend) ImGui_ImplSDL2_Shutdown();
        if (imgui) ImGui::DestroyContext();
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    SdlEventTranslator events;
    bool video = false, imgui = false, sdlBackend = false, glBackend = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<UIFonts> fonts;
    UIPainter painter;
    UIDrawList drawList;
    bool vsync = false;
    bool frameCap = true;
    uint64_t nextFrame = 0;  // performance-counter tick the frame cap waits for
};

WindowShell::WindowShell(EngineLoop& loop, const Options& options) : impl_(std::make_unique<Impl>(loop)) {
    Impl& s = *impl_;
    // A click that focuses the window is also a tap in the game, as on a phone.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw SdlError("cannot start SDL video (is there a display?)");
    s.video = true;

#ifdef __EMSCRIPTEN__
    // WebGL 2, which is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    int width = std::max(1, options.width), height = std::max(1, options.height);
#ifdef __EMSCRIPTEN__
    // The page lays the canvas out (the whole viewport inside the safe areas); the window takes its CSS size,
    // and SDL sizes the drawing buffer at the device pixel ratio.
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) == EMSCRIPTEN_RESULT_SUCCESS &&
        cssWidth >= 1 && cssHeight >= 1) {
        width = static_cast<int>(cssWidth);
        height = static_cast<int>(cssHeight);
    }
#else
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // Leave room for the title bar; keep the portrait shape.
        const float fit = std::min({1.0f, 0.95f * usable.w / width, 0.92f * usable.h / height});
        width = std::max(1, static_cast<int>(width * fit));
        height = std::max(1, static_cast<int>(height * fit));
    }
#endif
    s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window) throw SdlError("cannot open a window");
    s.context = SDL_GL_CreateContext(s.window);
    if (!s.context) throw SdlError("cannot create an OpenGL 3.3 core context");
    SDL_GL_MakeCurrent(s.window, s.context);

#ifndef __EMSCRIPTEN__
    glewExperimental = GL_TRUE;  // core profiles need it for GLEW to find the entry points
    const GLenum glew = glewInit();
    // GLEW built for GLX reports "no GLX display" under a Wayland (EGL) context whose entry points it did load.
    if (glew != GLEW_OK && glew != GLEW_ERROR_NO_GLX_DISPLAY)
        throw std::runtime_error(std::string("window: GLEW: ") +
                                 reinterpret_cast<const char*>(glewGetErrorString(glew)));
    while (glGetError() != GL_NO_ERROR) {
    }  // glewInit leaves GL_INVALID_ENUM behind on core profiles
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major * 10 + minor < 33)
        throw std::runtime_error("window: OpenGL 3.3 is needed, the driver gives " + std::to_string(major) + "." +
                                 std::to_string(minor));
#endif
    s.frameCap = options.frameCap;
    if (options.vsync && options.frameCap && SDL_GL_SetSwapInterval(1) != 0)
        Log::Info(std::string("window: no vsync (") + SDL_GetError() + "); frames are capped at " +
                  std::to_string(kFallbackFrameRate) + " per second instead");
    if (!options.vsync || !options.frameCap) SDL_GL_SetSwapInterval(0);
    s.vsync = SDL_GL_GetSwapInterval() != 0;

    int w = 0, h = 0;
    SDL_GetWindowSize(s.window, &w, &h);
    Screen::SetSize(std::max(1, w), std::max(1, h));

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    s.imgui = true;
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini in the working directory
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(s.window, s.context))
        throw std::runtime_error("window: ImGui's SDL2 back end did not start");
    s.sdlBackend = true;
    if (!ImGui_ImplOpenGL3_Init(kGlslVersion))
        throw std::runtime_error("window: ImGui's OpenGL3 back end did not start");
    s.glBackend = true;
    s.fonts = std::make_unique<UIFonts>(UIFonts::Paths{}, MakeEmojiTexture, ReleaseEmojiTexture);
    Log::Info("window: " + std::to_string(w) + "x" + std::to_string(h) + ", OpenGL " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

WindowShell::~WindowShell() = default;

void WindowShell::RecreateGraphics() {
    Impl& s = *impl_;
    // The old names point at nothing now; deleting them is harmless, and the atlas keeps its pixels.
    s.fonts->ForgetEmojiTextures();
    ImGui_ImplOpenGL3_Shutdown();
    s.glBackend = false;
    if (!ImGui_ImplOpenGL3_Init(kGlslVersion))
        throw std::runtime_error("window: ImGui's OpenGL3 back end did not start again");
    s.glBackend = true;
    while (glGetError() != GL_NO_ERROR) {
    }  // what deleting the lost context's names reported
}

void WindowShell::PollEvents() {
    Impl& s = *impl_;
    const ImGuiIO& io = ImGui::GetIO();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        s.events.Handle(e, io.WantCaptureMouse, io.WantCaptureKeyboard);
    }
}

bool WindowShell::quitRequested() const {
    return impl_->events.quitRequested();
}

void WindowShell::BeginFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // Frames stepped back to back (a fixed step catching up) can read the same clock tick; ImGui refuses a
    // zero delta.
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = std::max(io.DeltaTime, 1e-6f);
    ImGui::NewFrame();
}

void WindowShell::Clear(Color color) {
    glViewport(0, 0, drawableWidth(), drawableHeight());
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void WindowShell::DrawInterface() {
    Impl& s = *impl_;
    s.painter.Layout(*s.fonts, s.drawList);
    UIPainter::Paint(s.drawList, *s.fonts, *ImGui::GetBackgroundDrawList());
    ImGui::Render();
    glViewport(0, 0, drawableWidth(), drawableHeight());
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void WindowShell::DiscardFrame() {
    ImGui::EndFrame();
}

void WindowShell::SaveScreenshot(const std::string& path) {
    const int w = drawableWidth(), h = drawableHeight();
    // RGBA is the one format every GL, WebGL 2 included, reads back; the picture keeps RGB.
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
#ifndef __EMSCRIPTEN__
    glReadBuffer(GL_BACK);
#endif
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        throw std::runtime_error("screenshot: reading the frame failed (GL error " + std::to_string(error) + ")");
    for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i)
        std::copy_n(pixels.data() + 4 * i, 3, pixels.data() + 3 * i);
    pixels.resize(static_cast<size_t>(w) * h * 3);
    // GL's rows run bottom to top; PNG's top to bottom.
    const size_t row = static_cast<size_t>(w) * 3;
    std::vector<uint8_t> line(row);
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = pixels.data() + row * y;
        uint8_t* b = pixels.data() + row * (h - 1 - y);
        std::copy(a, a + row, line.data());
        std::copy(b, b + row, a);
        std::copy(line.data(), line.data() + row, b);
    }
    if (stbi_write_png(path.c_str(), w, h, 3, pixels.data(), static_cast<int>(row)) == 0)
        throw std::runtime_error("screenshot: cannot write " + path);
}

void WindowShell::Present() {
    Impl& s = *impl_;
    SDL_GL_SwapWindow(s.window);
#ifdef __EMSCRIPTEN__
    // The page's animation frames pace the game; waiting here would only block the browser.
    (void)s;
    return;
#endif
    const int target = Time::targetFrameRate();
    const int fps = !s.frameCap ? 0 : target > 0 ? target : s.vsync ? 0 : kFallbackFrameRate;
    const uint64_t now = SDL_GetPerformanceCounter();
    if (fps <= 0) {
        s.nextFrame = now;
        return;
    }
    const uint64_t frequency = SDL_GetPerformanceFrequency();
    const uint64_t period = frequency / static_cast<uint64_t>(fps);
    if (s.nextFrame > now) {
        SDL_Delay(static_cast<uint32_t>((s.nextFrame - now) * 1000 / frequency));
        s.nextFrame += period;
    } else {
        s.nextFrame = now + period;  // late (or first): no catching up with a burst of frames
    }
}

int WindowShell::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return std::max(1, w);
}

int WindowShell::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return std::max(1, h);
}

UIFonts& WindowShell::fonts() {
    return *impl_->fonts;
}

}  // namespace engine
