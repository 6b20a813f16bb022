#pragma once
// Draws a scene with OpenGL 3.3 core through the main camera: grounds, the sea, figures and effects
// instanced, trails as ribbons. Needs a current GL 3.3 context (the window shell makes one) for its whole
// life; construct it after the context and destroy it before.

#include <memory>

namespace engine {

class Scene;

/// The scene's GL drawer: one draw call per kind of mesh, buffers kept from frame to frame.
class GlSceneRenderer {
public:
    /// Compiles the shaders and builds the shared meshes; throws std::runtime_error (with the driver's
    /// log) when no usable GL 3.3 context is current or a shader fails to build.
    GlSceneRenderer();
    ~GlSceneRenderer();
    GlSceneRenderer(const GlSceneRenderer&) = delete;
    GlSceneRenderer& operator=(const GlSceneRenderer&) = delete;

    /// Clears the default framebuffer's `width` x `height` viewport to the main camera's background and
    /// draws what the scene holds as seen by Camera::main(); with no main camera only the clear happens.
    void Render(Scene& scene, int width, int height);

    /// Whether land tops are shaded with rolling relief (on by default); off shows each top in its flat lit
    /// colour.
    void SetGroundRelief(bool on);

    /// What the last Render submitted, for benchmarks and tests.
    struct Stats {
        int drawCalls = 0;
        int figures = 0;        ///< Figures drawn (in view).
        int farFigures = 0;     ///< Of those, drawn with the far mesh.
        int culledFigures = 0;  ///< Enabled figures outside the view.
        int effects = 0;
        int grounds = 0;
    };
    const Stats& lastStats() const { return stats_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Stats stats_;
};

}  // namespace engine
