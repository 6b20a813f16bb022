#pragma once
// A hidden SDL window with a current OpenGL 3.3 core context and GLEW loaded: what tests, benchmarks and
// tools draw into when there is no game window. Under a virtual X server (xvfb-run) this is how pixels
// are checked without a screen.

#include <optional>
#include <string>

#include <SDL.h>

namespace engine::gl {

/// Owns the window and context; makes the context current on creation.
class OffscreenGlContext {
public:
    /// The context, or nothing with `*whyNot` set (no display, no GL 3.3 driver, GLEW failure).
    static std::optional<OffscreenGlContext> Create(int width, int height, std::string* whyNot);

    OffscreenGlContext(OffscreenGlContext&& other) noexcept;
    OffscreenGlContext& operator=(OffscreenGlContext&&) = delete;
    OffscreenGlContext(const OffscreenGlContext&) = delete;
    ~OffscreenGlContext();

    int width() const { return width_; }
    int height() const { return height_; }
    /// Whether the driver also compiles GLSL ES 3.00 in this context.
    bool supportsEs3Shaders() const;
    /// RGBA8 of the default framebuffer's pixel at screen point (x, y), y down from the top row.
    void ReadPixel(int x, int y, unsigned char rgba[4]) const;

private:
    OffscreenGlContext(SDL_Window* window, SDL_GLContext context, int width, int height)
        : window_(window), context_(context), width_(width), height_(height) {}
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    int width_ = 0, height_ = 0;
};

}  // namespace engine::gl
