/*
 * Assembles the GLSL text of the scene's programs from shared pieces, compiles and links it, and
 * repeats the light formula on the CPU. SceneShaderSources puts the dialect's header first, then
 * the light constants and shading functions where needed, then each shader's own body;
 * BuildProgram turns one such source into a linked program that the caller owns. The light vectors
 * are C++ constants that LightConstants prints into the fragment text and LightFactor reads
 * directly, so a changed value reaches both. BuildProgram needs a current GL context; producing
 * the sources and calling LightFactor do not.
 */
#include "engine_backend/render/gl/gl_shaders.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine::gl {
namespace {

constexpr float kLight[3] = {0.35f, 1.0f, -0.3f};  // towards the light, normalised in LightFactor
// Sky and ground halves of the hemisphere light, and the sun's colour (mirrored in the shaders' text).
constexpr float kSky[3] = {0.66f, 0.70f, 0.80f};
// This is the full hemisphere light on a face that points straight down; a vertical wall gets the
// mean of this and kSky.
constexpr float kGroundBounce[3] = {0.42f, 0.37f, 0.30f};
// Added on top of the hemisphere light, so a face turned to the sun can be multiplied by more than
// 1.
constexpr float kSun[3] = {0.52f, 0.48f, 0.40f};

// GLSL wants the version directive ahead of everything else, so this text must start each source.
// ES 3.00 gives fragment shaders no default float precision, hence the extra lines there.
std::string Header(GlslDialect d) {
    return d == GlslDialect::Es300 ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                   : "#version 330 core\n";
}

// Prints the vectors as GLSL constants with six decimals. Only the direction is normalised: kLight
// has length sqrt(1.2125), about 1.101, so its y goes out as about 0.908. The names must match
// those used in kShadeFunctions and kPlainFragment.
std::string LightConstants() {
    const float l = std::sqrt(kLight[0] * kLight[0] + kLight[1] * kLight[1] + kLight[2] * kLight[2]);
    auto vec = [](const char* name, float x, float y, float z) {
        return std::string("const vec3 ") + name + " = vec3(" + std::to_string(x) + ", " + std::to_string(y) +
               ", " + std::to_string(z) + ");\n";
    };
    return vec("kLight", kLight[0] / l, kLight[1] / l, kLight[2] / l) + vec("kSky", kSky[0], kSky[1], kSky[2]) +
           vec("kGroundBounce", kGroundBounce[0], kGroundBounce[1], kGroundBounce[2]) +
           vec("kSun", kSun[0], kSun[1], kSun[2]);
}

// Flat shading from the slopes of the world position, turned towards the eye (faces are drawn from both
// sides), lit by a sky-and-ground hemisphere plus one sun, and the tint of what lies under the sea.
const char* kShadeFunctions = R"(
uniform vec3 uEye;
uniform float uSeaLevel;
uniform vec3 uDeep;
vec3 FlatNormal(vec3 world) {
    vec3 n = cross(dFdx(world), dFdy(world));
    float len = length(n);
    n = len > 1e-12 ? n / len : vec3(0.0, 1.0, 0.0);
    return dot(n, uEye - world) < 0.0 ? -n : n;
}
vec3 Light(vec3 n) {
    vec3 hemisphere = mix(kGroundBounce, kSky, 0.5 + 0.5 * n.y);
    return hemisphere + kSun * max(dot(n, kLight), 0.0);
}
vec3 UnderSea(vec3 rgb, vec3 world) {
    float under = clamp((uSeaLevel - world.y) / 6.0, 0.0, 1.0);
    return mix(rgb, uDeep, under * 0.6);
}
vec3 Shade(vec3 rgb, vec3 world) {
    return UnderSea(rgb * Light(FlatNormal(world)), world);
}
)";

// Turns v by the quaternion q, xyz being the vector part and w the scalar, without building a
// matrix. q must have unit length or the result is distorted. A quarter turn about y, q = (0,
// 0.7071, 0, 0.7071), takes (1, 0, 0) to (0, 0, -1).
const char* kQuatRotate = R"(
vec3 Rotate(vec4 q, vec3 v) {
    return v + 2.0 * cross(q.xyz, cross(q.xyz, v) + q.w * v);
}
)";

// The mesh carries no normals: the fragment stage derives them from the slopes of vWorld, so the
// world position has to be passed on.
const char* kPlainVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    gl_Position = uViewProj * world;
}
)";

// Ground and sea: "Fade" moves the colour from the playing look (0) to the paler completed look (1). Land
// tops get rolling relief from a few crossed waves (shading only: the surface stays flat for walking and
// picking), walls read as a sandy coast, and the sea (uWaves 1) ripples with the clock.
const char* kPlainFragment = R"(
in vec3 vWorld;
uniform vec4 uColor;
uniform float uFade;
uniform float uWaves;
uniform float uTime;
uniform float uRelief;
out vec4 fragColor;
vec2 Slope(vec2 p, float t) {
    // The gradient of h = sum of a * sin(dot(k, p) + w t).
    vec2 k1 = vec2(0.061, 0.023), k2 = vec2(-0.027, 0.071), k3 = vec2(0.113, -0.089), k4 = vec2(0.19, 0.16);
    vec2 g = 9.0 * k1 * cos(dot(k1, p) + 0.9 * t);
    g += 7.0 * k2 * cos(dot(k2, p) - 0.7 * t);
    g += 3.0 * k3 * cos(dot(k3, p) + 1.3 * t);
    g += 1.5 * k4 * cos(dot(k4, p) - 1.7 * t);
    return g;
}
void main() {
    vec3 base = uColor.rgb;
    float grey = dot(base, vec3(0.299, 0.587, 0.114));
    vec3 done = mix(base, vec3(grey), 0.55) * 0.8 + 0.2;
    vec3 rgb = mix(base, done, clamp(uFade, 0.0, 1.0));
    vec3 n = FlatNormal(vWorld);
    if (uWaves > 0.5) {
        vec2 g = Slope(vWorld.xz, uTime) * 0.35;
        vec3 wn = normalize(vec3(-g.x, 1.0, -g.y));
        float glint = pow(max(dot(reflect(-kLight, wn), normalize(uEye - vWorld)), 0.0), 80.0);
        vec3 sea = rgb * Light(wn) + vec3(0.18) * glint;
        fragColor = vec4(sea, uColor.a);
        return;
    }
    if (abs(n.y) < 0.5) {
        rgb = mix(rgb, vec3(0.93, 0.85, 0.62), 0.75);  // the coast's wall: a strip of beach
    } else {
        vec2 g = Slope(vWorld.xz, 0.0) * uRelief;
        n = normalize(vec3(-g.x, 1.0, -g.y));
    }
    fragColor = vec4(UnderSea(rgb * Light(n), vWorld), uColor.a);
}
)";

// The part number travels as a float, and adding 0.5 before truncation makes 2.9999 come out as 3.
// Part 0 and numbers above 6 keep the skin colour. Part 3 is scaled about uBellyAnchor before the
// instance's scale and rotation, so the anchor is in mesh coordinates. The alpha matters later:
// kFigureFragment leaves anything below 0.99 unlit, which the shadow's 0.32 relies on and which an
// instance colour that transparent would meet too.
const char* kFigureVertex = R"(
layout(location = 0) in vec4 aVertex;      // xyz, part
layout(location = 1) in vec4 aPosBelly;    // world position, belly scale
layout(location = 2) in vec4 aRotation;    // world rotation
layout(location = 3) in vec3 aScale;
layout(location = 4) in vec4 aSkin;
layout(location = 5) in vec4 aHair;
layout(location = 6) in vec4 aBody;
uniform mat4 uViewProj;
uniform vec3 uBellyAnchor;
out vec3 vWorld;
out vec4 vColor;
void main() {
    vec3 p = aVertex.xyz;
    int part = int(aVertex.w + 0.5);
    vec4 color = aSkin;
    if (part == 1) color = aHair;
    else if (part == 2) color = aBody;
    else if (part == 3) { color = aBody; p = uBellyAnchor + (p - uBellyAnchor) * aPosBelly.w; }
    else if (part == 4) color = vec4(aBody.rgb * 0.45, 1.0);
    else if (part == 5) color = vec4(0.08, 0.08, 0.1, 1.0);
    else if (part == 6) color = vec4(0.0, 0.0, 0.0, 0.32);  // the blob shadow
    vec3 world = aPosBelly.xyz + Rotate(aRotation, p * aScale);
    vWorld = world;
    vColor = color;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Scales along the mesh's own axes, then rotates, then moves. Uneven scales need no corrected
// normals, because shading takes them from the final world positions.
const char* kShapeVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aInstancePos;
layout(location = 2) in vec4 aRotation;
layout(location = 3) in vec3 aScale;
layout(location = 4) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec4 vColor;
void main() {
    vec3 world = aInstancePos + Rotate(aRotation, aPos * aScale);
    vWorld = world;
    vColor = aColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Light and sea tint change only the colour; the instance's alpha passes through for blending.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(Shade(vColor.rgb, vWorld), vColor.a);
}
)";

// Figures: the shared light plus a cool rim on faces seen edge-on, so a person reads against any ground.
// The blob shadow (alpha < 1) is drawn unlit.
const char* kFigureFragment = R"(
in vec3 vWorld;
in vec4 vColor;
out vec4 fragColor;
void main() {
    if (vColor.a < 0.99) {
        fragColor = vColor;
        return;
    }
    vec3 n = FlatNormal(vWorld);
    float facing = max(dot(n, normalize(uEye - vWorld)), 0.0);
    float rim = pow(1.0 - facing, 3.0);
    vec3 rgb = vColor.rgb * Light(n) + vec3(0.55, 0.6, 0.7) * rim;
    fragColor = vec4(UnderSea(rgb, vWorld), 1.0);
}
)";

// Trails are unlit, so no world position is handed on; the colour is given per vertex and blends
// between the ribbon's points.
const char* kTrailVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uModel;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * uModel * vec4(aPos, 1.0);
}
)";

// Uses none of the shared light code, which is why its source gets the header alone.
const char* kTrailFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// Reads the info log of a program or a shader; the flag must fit the object, since GL has separate
// queries for the two.
std::string Log(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing null, and 0 means no log. At least one byte is kept,
    // and the trimming below turns an absent log into an empty string.
    std::string log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

// Returns a compiled shader that the caller must delete. On failure nothing is left behind, and
// name serves only to identify the source in the message.
GLuint Compile(GLenum type, const std::string& text, const char* name) {
    GLuint shader = glCreateShader(type);
    if (!shader) throw std::runtime_error(std::string("shader '") + name + "': glCreateShader failed");
    const char* src = text.c_str();
    // GL copies the text during this call, so the string need not outlive it. The null length
    // array means the source is null-terminated.
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log has to be fetched before the shader is deleted.
        std::string log = Log(shader, false);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader '") + name + "' (" +
                                 (type == GL_VERTEX_SHADER ? "vertex" : "fragment") + ") does not compile: " + log);
    }
    return shader;
}

}  // namespace

std::vector<ShaderSource> SceneShaderSources(GlslDialect dialect) {
    const std::string head = Header(dialect);
    // GLSL needs declarations before use, so the constants precede the functions that read them,
    // and both precede the shader bodies. uEye, uSeaLevel and uDeep are declared in this shared
    // part and so belong to every program here except "trail".
    const std::string lit = head + LightConstants() + kShadeFunctions;
    return {
        {"plain", head + kPlainVertex, lit + kPlainFragment},
        {"figure", head + kQuatRotate + kFigureVertex, lit + kFigureFragment},
        {"shape", head + kQuatRotate + kShapeVertex, lit + kLitFragment},
        {"trail", head + kTrailVertex, head + kTrailFragment},
    };
}

GLuint BuildProgram(const ShaderSource& source) {
    GLuint vs = Compile(GL_VERTEX_SHADER, source.vertex, source.name);
    GLuint fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, source.fragment, source.name);
    } catch (...) {
        // Without this the finished vertex shader would leak when the fragment shader fails.
        glDeleteShader(vs);
        throw;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion; GL frees it once the program goes, so the
    // caller has just the program to delete.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::string log = Log(program, true);
        glDeleteProgram(program);
        throw std::runtime_error(std::string("program '") + source.name + "' does not link: " + log);
    }
    return program;
}

// The normal must have unit length. Straight up, the hemisphere weight is 1 and the sun term about
// 0.908, so red is 0.66 + 0.52 * 0.908, about 1.13; straight down, the sun term is cut to 0 and
// red is 0.42. Results are not clamped to 1.
LightRgb LightFactor(float nx, float ny, float nz) {
    const float l = std::sqrt(kLight[0] * kLight[0] + kLight[1] * kLight[1] + kLight[2] * kLight[2]);
    const float d = std::max((nx * kLight[0] + ny * kLight[1] + nz * kLight[2]) / l, 0.0f);
    const float up = 0.5f + 0.5f * ny;
    float c[3];
    // The same blend as mix(kGroundBounce, kSky, up) in the shader's Light, plus the sun; a change
    // to either formula must be made in both.
    for (int i = 0; i < 3; ++i) c[i] = kGroundBounce[i] + (kSky[i] - kGroundBounce[i]) * up + kSun[i] * d;
    return {c[0], c[1], c[2]};
}

}  // namespace engine::gl
