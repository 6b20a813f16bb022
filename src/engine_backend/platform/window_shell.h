#pragma once
// The desktop window: an SDL2 window (portrait, resizable, high-DPI aware) with an OpenGL 3.3 core context,
// the SDL events turned into the engine's input and application notifications, Dear ImGui on its SDL2 and
// OpenGL3 back ends with the interface fonts, the interface painter, and screenshots of the back buffer.
//
// A frame, as the app drives it: PollEvents, BeginFrame (ImGui's new frame, so widgets may be submitted
// during the loop's Update), the scene drawn by the caller, DrawInterface (the canvases, then ImGui's own
// windows on top), optionally SaveScreenshot, then Present.
//
// Screen coordinates are window coordinates (SDL's event coordinates); on a high-DPI display the drawable
// is larger, and the GL viewport and ImGui's framebuffer scale follow it.

#include <memory>
#include <string>

#include "engine/core/math.h"

namespace engine {

class EngineLoop;
class UIFonts;

/// The game's window and everything that needs a window to exist.
class WindowShell {
public:
    /// How the window opens.
    struct Options {
        std::string title = "Tiny Nations";
        int width = 540;   // [Units: window px] shrunk, keeping the shape, to fit the desktop
        int height = 960;  // [Units: window px]
        bool vsync = true;
        /// false: Present never waits (no vsync, no frame-rate cap), for runs on a fixed step that should
        /// go as fast as frames can be drawn.
        bool frameCap = true;
    };

    /// Opens the window on the loop. Throws std::runtime_error with SDL's or GL's reason when no window,
    /// context or GL 3.3 is available, or a font is missing.
    WindowShell(EngineLoop& loop, const Options& options);
    ~WindowShell();
    WindowShell(const WindowShell&) = delete;
    WindowShell& operator=(const WindowShell&) = delete;

    /// Handles every pending SDL event: input into engine::Input (pointer events ImGui's own windows take
    /// stay away from the game), focus and minimise into the loop's focus and pause notifications, resizes
    /// into engine::Screen, a close request into quitRequested().
    void PollEvents();
    bool quitRequested() const;

    /// Starts ImGui's frame; call after PollEvents and before stepping the loop.
    void BeginFrame();
    /// Clears the whole drawable to `color` (a frame without a scene renderer).
    void Clear(Color color);
    /// Paints the canvases over what is drawn so far, then ImGui's windows, into the back buffer.
    void DrawInterface();
    /// Ends ImGui's frame without drawing anything (a frame stepped but not shown).
    void DiscardFrame();
    /// Writes the back buffer as drawn so far to a PNG file; throws std::runtime_error when it cannot.
    void SaveScreenshot(const std::string& path);
    /// Shows the back buffer; waits out the rest of the frame when Time::targetFrameRate() caps it (or, with
    /// no cap set and no vsync, at 60 frames per second); never waits when Options::frameCap is off.
    void Present();

    /// A lost GL context came back empty (a browser's WebGL context): makes ImGui's GL objects and the
    /// font texture again, and the emoji textures on their next use. Throws std::runtime_error when the
    /// back end does not start again.
    void RecreateGraphics();

    /// The GL drawable in pixels.
    int drawableWidth() const;
    int drawableHeight() const;
    UIFonts& fonts();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
