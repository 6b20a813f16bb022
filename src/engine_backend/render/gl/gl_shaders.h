#pragma once
// The scene's GLSL programs. Sources are written once, without a version line, in the common ground of
// GLSL 3.30 core and GLSL ES 3.00; the dialect only picks the first lines, so the browser build compiles
// the same text.

#include <GL/glew.h>

#include <string>
#include <vector>

namespace engine::gl {

/// Which GLSL the sources are prefixed for.
enum class GlslDialect { Desktop330, Es300 };

/// One program's sources.
struct ShaderSource {
    const char* name;
    std::string vertex;
    std::string fragment;
};

/// Every program the scene drawer uses: "plain" (grounds, sea), "figure", "shape", "trail".
std::vector<ShaderSource> SceneShaderSources(GlslDialect dialect);

/// Compiles and links a program; throws std::runtime_error with `name` and the driver's log on failure.
GLuint BuildProgram(const ShaderSource& source);

/// What a face's colour is multiplied by, per channel, under the sky-and-ground hemisphere and the sun,
/// by its unit normal (what the shaders compute).
struct LightRgb {
    float r, g, b;
};
LightRgb LightFactor(float nx, float ny, float nz);

}  // namespace engine::gl
