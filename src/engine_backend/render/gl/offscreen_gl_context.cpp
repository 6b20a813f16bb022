/*
 * Opens a hidden SDL window with a GL 3.3 core context and loads GLEW, so that code can draw and
 * read pixels back with nothing on screen. Create acquires the video subsystem, window and context
 * in that order and undoes them in reverse when a later step fails. On success the object owns all
 * three, and a move hands that duty on, which lets Create return it in an optional.
 */
#include "engine_backend/render/gl/offscreen_gl_context.h"

#include <GL/glew.h>

#include <cstdlib>

namespace engine::gl {

std::optional<OffscreenGlContext> OffscreenGlContext::Create(int width, int height, std::string* whyNot) {
    auto fail = [whyNot](std::string reason) {
        if (whyNot) *whyNot = std::move(reason);
        return std::nullopt;
    };
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return fail("no display (run under xvfb-run)");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("SDL video: ") + SDL_GetError());
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("offscreen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        std::string e = std::string("SDL window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(e);
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::string e = std::string("GL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(e);
    }
    SDL_GL_MakeCurrent(window, context);
    // Makes GLEW load entry points even where the extension string does not list them, which older
    // GLEW releases need in a core context.
    glewExperimental = GL_TRUE;
    const GLenum glew = glewInit();
    glGetError();  // GLEW's probe of a core context leaves an error behind
    if (glew != GLEW_OK) {
        std::string e = std::string("GLEW: ") + reinterpret_cast<const char*>(glewGetErrorString(glew));
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(e);
    }
    return OffscreenGlContext(window, context, width, height);
}

OffscreenGlContext::OffscreenGlContext(OffscreenGlContext&& other) noexcept
    : window_(other.window_), context_(other.context_), width_(other.width_), height_(other.height_) {
    // A null window marks the moved-from object, whose destructor then releases nothing.
    other.window_ = nullptr;
    other.context_ = nullptr;
}

OffscreenGlContext::~OffscreenGlContext() {
    if (!window_) return;
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool OffscreenGlContext::supportsEs3Shaders() const {
    return GLEW_ARB_ES3_compatibility != 0;
}

void OffscreenGlContext::ReadPixel(int x, int y, unsigned char rgba[4]) const {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    // GL counts rows from the bottom: with a height of 100, y = 0 reads row 99. The back buffer is
    // read, so call this before any buffer swap.
    glReadPixels(x, height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

}  // namespace engine::gl
