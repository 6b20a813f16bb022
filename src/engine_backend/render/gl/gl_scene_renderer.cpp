/*
 * Draws what the main camera sees from the lists of enabled mesh, figure, shape and trail
 * renderers. Render derives the view-projection matrix, the culling planes and the pixel scale
 * once, then runs the passes: solids first with depth writes, then the sea, trails and translucent
 * shapes blended over them. Figures and shapes are sorted by kind into one instance buffer each,
 * so a kind costs one draw call. CollectShapes has to run before both DrawShapes calls, which read
 * the slices it leaves behind. The GL objects belong to Impl, so the context must be current when
 * it is made, used and destroyed.
 */
#include "engine_backend/render/gl/gl_scene_renderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/figure_renderer.h"
#include "engine_backend/render/gl/gl_shaders.h"
#include "engine/render/low_poly_meshes.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/trail_renderer.h"

namespace engine {
namespace {

// Column-major 4x4 matrix, as GL reads it.
struct Mat4 {
    // Starts as all zeros; the projection code relies on this and sets only the entries that
    // differ from zero.
    std::array<float, 16> m{};
    // The column counts first: at(0, 3), the x of the translation, is m[12].
    float& at(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }
    static Mat4 Identity() {
        Mat4 r;
        for (int i = 0; i < 4; ++i) r.at(i, i) = 1;
        return r;
    }
    // The right-hand matrix acts on a point first, so proj * view takes a world point to camera
    // space and then to clip space.
    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(i, k) * o.at(k, j);
                r.at(i, j) = s;
            }
        return r;
    }
    // The columns are the rotated and scaled unit axes, so a point is scaled, then rotated, then
    // moved. With scale (2, 1, 1), no rotation and t = (5, 0, 0), the point (1, 0, 0) lands at (7,
    // 0, 0).
    static Mat4 FromTRS(Vec3 t, Quat q, Vec3 s) {
        Mat4 r = Identity();
        const Vec3 cols[3] = {q * Vec3{s.x, 0, 0}, q * Vec3{0, s.y, 0}, q * Vec3{0, 0, s.z}};
        for (int c = 0; c < 3; ++c) {
            r.at(0, c) = cols[c].x;
            r.at(1, c) = cols[c].y;
            r.at(2, c) = cols[c].z;
        }
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }
};

// World placement of a transform in one walk up its parents (what position(), rotation() and lossyScale()
// give, without walking three times).
struct WorldTRS {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};

// Starts with the local values and applies one parent at a time up to the root. A child at (1, 0,
// 0) under an unrotated parent at (10, 0, 0) with scale 2 ends at (12, 0, 0). Scales are
// multiplied per axis without regard to rotation, so a rotated child under an unevenly scaled
// parent is not sheared.
WorldTRS WorldOf(const Transform& t) {
    WorldTRS w{t.localPosition(), t.localRotation(), t.localScale()};
    for (const Transform* p = t.parent(); p; p = p->parent()) {
        w.position = p->localRotation() * Vec3::Scale(w.position, p->localScale()) + p->localPosition();
        w.rotation = p->localRotation() * w.rotation;
        w.scale = Vec3::Scale(w.scale, p->localScale());
    }
    return w;
}

// The camera's view and projection: camera space is x right, y up, z forward (the camera's own axes), and
// clip space keeps that handedness so what the camera's screen conversions report is where pixels land.
Mat4 ViewProjection(const Camera& camera) {
    const WorldTRS w = WorldOf(camera.transform());
    // Normalised first because the view matrix needs a pure rotation; a quaternion whose length
    // has drifted from 1 is not one.
    const Quat inv = w.rotation.Normalized().Inverse();
    Mat4 view = Mat4::Identity();
    const Vec3 axes[3] = {inv * Vec3::Right(), inv * Vec3::Up(), inv * Vec3::Forward()};
    // Column c of the view rotation is where the inverse rotation takes world axis c.
    for (int c = 0; c < 3; ++c) {
        view.at(0, c) = axes[c].x;
        view.at(1, c) = axes[c].y;
        view.at(2, c) = axes[c].z;
    }
    // The eye in camera axes, negated below, so that the camera's own position maps to the origin.
    const Vec3 t = inv * w.position;
    view.at(0, 3) = -t.x;
    view.at(1, 3) = -t.y;
    view.at(2, 3) = -t.z;

    const float n = camera.nearClipPlane(), f = camera.farClipPlane(), aspect = camera.aspect();
    Mat4 proj;
    if (camera.orthographic()) {
        // The orthographic size is half the visible height: with size 5, y = 5 reaches clip 1.
        // Depth runs from -1 at the near plane to 1 at the far one; for n = 1 and f = 11, z = 1
        // gives 0.2 - 1.2 = -1.
        const float size = camera.orthographicSize();
        proj.at(0, 0) = 1.0f / (size * aspect);
        proj.at(1, 1) = 1.0f / size;
        proj.at(2, 2) = 2.0f / (f - n);
        proj.at(2, 3) = -(f + n) / (f - n);
        proj.at(3, 3) = 1;
    } else {
        // Cotangent of half the vertical field of view: 90 degrees gives 1, so a point as high as
        // it is deep touches the top edge. The 1 at (3, 2) copies camera z into w; it is positive
        // because this camera space looks along +z, not -z as in the usual GL matrices.
        const float g = 1.0f / std::tan(camera.fieldOfView() * kDeg2Rad * 0.5f);
        proj.at(0, 0) = g / aspect;
        proj.at(1, 1) = g;
        proj.at(2, 2) = (f + n) / (f - n);
        proj.at(2, 3) = -2.0f * f * n / (f - n);
        proj.at(3, 2) = 1;
    }
    return proj * view;
}

// Per-instance records as the vertex attributes read them.
struct FigureInstance {
    float position[3];
    float belly;
    float rotation[4];
    float scale[3];
    uint32_t skin, hair, body;
};
// Eleven floats and three packed colours of 4 bytes each, with no padding; the size is also the
// stride handed to GL.
static_assert(sizeof(FigureInstance) == 56);

// One drawn copy of a shape. A particle effect writes several of these, a still shape one.
struct ShapeInstance {
    float position[3];
    float rotation[4];
    float scale[3];
    uint32_t color;
};
static_assert(sizeof(ShapeInstance) == 44);

// Shared by the trails and the ground outlines, which both go through the trail program with world
// or model positions and a packed colour.
struct TrailVertex {
    float position[3];
    uint32_t color;
};

// Near kinds (form x hair style), then one far kind per form.
constexpr int kNearFigureKinds = FigureRenderer::kForms * FigureRenderer::kHairStyles;
// The far kinds follow the near ones, so any kind at or above kNearFigureKinds is a far mesh.
// DrawFigures stores kinds in a byte, so this total must not pass 256.
constexpr int kFigureKinds = kNearFigureKinds + FigureRenderer::kForms;
// [Units: px] Figures shorter than this on screen are drawn with the far mesh.
constexpr float kFarFigurePixels = 10.0f;
constexpr int kShapeKinds = static_cast<int>(Shape::Count);
// Upper limit on the copies one shape renderer can ask for, whatever its particleCount says.
constexpr int kMaxParticles = 64;
constexpr float kSeaLevel = 4.4f;
// Half the side of the sea square: the quad runs from -1 to 1, so it covers 6000 units around the
// eye.
constexpr float kSeaExtent = 3000.0f;
constexpr Color kSeaColor{0.12f, 0.42f, 0.72f, 0.86f};
constexpr Color kDeepColor{0.08f, 0.25f, 0.45f, 1};

void Put(float* out, Vec3 v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
void Put(float* out, Quat q) {
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
    out[3] = q.w;
}

// Cheap repeatable scatter for particle copies.
float Hash01(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    // Only the low 24 bits are kept, which a float holds exactly, so the result is at least 0 and
    // stays below 1.
    return static_cast<float>(x & 0xffffff) / static_cast<float>(0x1000000);
}

// A GL buffer that grows to the largest upload it has seen and is re-filled in place afterwards.
struct StreamBuffer {
    GLuint id = 0;
    size_t capacity = 0;
    // Leaves the buffer bound to GL_ARRAY_BUFFER. Capacity at least doubles when it grows: from
    // 1000 bytes, an upload of 1200 makes it 2000 and one of 5000 makes it 5000. Growing discards
    // the old contents, which is fine because each upload starts again at offset 0. Zero bytes
    // write nothing.
    void Upload(const void* data, size_t bytes) {
        glBindBuffer(GL_ARRAY_BUFFER, id);
        if (bytes > capacity) {
            capacity = std::max(bytes, capacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        }
        if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    }
};

struct MeshRange {
    GLint first = 0;  // first vertex (arrays) or first index (elements)
    GLsizei count = 0;
};

// The six planes of the view volume (inside: dot(n, p) + d >= 0), for culling bounding spheres.
struct Frustum {
    std::array<std::array<float, 4>, 6> planes{};
    // A point is inside when its clip x, y and z each lie between -w and w. Row 3 plus or minus
    // row i of the matrix turns each of those limits into a plane in world space.
    explicit Frustum(const Mat4& vp) {
        for (int i = 0; i < 3; ++i)
            for (int sign = 0; sign < 2; ++sign) {
                auto& p = planes[static_cast<size_t>(i * 2 + sign)];
                const float f = sign ? -1.0f : 1.0f;
                for (int c = 0; c < 4; ++c) p[static_cast<size_t>(c)] = vp.at(3, c) + f * vp.at(i, c);
                // Dividing by the normal's length makes the plane value a distance in world units,
                // which Sees needs to compare it with a radius.
                const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                if (len > 0)
                    for (float& v : p) v /= len;
            }
    }
    // Rejects a sphere only when it lies wholly behind one plane. A sphere near a corner can pass
    // while being out of view, which costs a draw but never hides something visible.
    bool Sees(Vec3 c, float radius) const {
        for (const auto& p : planes)
            if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
        return true;
    }
};

// How tall a thing of height 1 at a point appears on screen, in pixels.
struct ScreenScale {
    Vec3 eye, forward;
    float pixelsAtUnitDepth = 0;  // perspective: divided by the depth
    float pixelsFlat = 0;         // orthographic
    bool orthographic = false;
    // Precomputes the pixels per world unit. On a screen 1000 pixels high, an orthographic size of
    // 5 gives 100; a 90 degree field of view gives 500 at depth 1.
    ScreenScale(const Camera& camera, Vec3 eyePosition, Vec3 forwardAxis, int screenHeight)
        : eye(eyePosition), forward(forwardAxis), orthographic(camera.orthographic()) {
        if (orthographic)
            pixelsFlat = static_cast<float>(screenHeight) / (2.0f * camera.orthographicSize());
        else
            pixelsAtUnitDepth = static_cast<float>(screenHeight) / (2.0f * std::tan(camera.fieldOfView() * kDeg2Rad * 0.5f));
    }
    // Depth is measured along the view direction, not as straight distance. With 500 pixels at
    // unit depth, a thing of height 1 at depth 50 shows as 10 pixels. At or behind the eye the
    // answer is huge, so the caller picks the detailed mesh instead of dividing by zero.
    float Pixels(Vec3 at, float height) const {
        if (orthographic) return height * pixelsFlat;
        const float depth = Vec3::Dot(at - eye, forward);
        return depth > 1e-3f ? height * pixelsAtUnitDepth / depth : 1e9f;
    }
};

// GL copies of one ground mesh. The weak pointer lets the mesh die while it is cached here, and
// shows afterwards that the entry is stale.
struct GroundBuffers {
    std::weak_ptr<const GroundMesh> mesh;
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    GLuint lineVao = 0, lineVbo = 0;  // the coast and border line along the top's outline
    GLsizei lineCount = 0;
};

constexpr float kCoastLineWidth = 0.7f;
constexpr Color kCoastLineColor{0.98f, 0.96f, 0.86f, 0.9f};

// Frees the GL objects only; the caller must erase the map entry too, or the dead names would be
// used again.
void DeleteGround(GroundBuffers& g) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ebo);
    glDeleteVertexArrays(1, &g.lineVao);
    glDeleteBuffers(1, &g.lineVbo);
}

}  // namespace

// Holds the GL objects, the ground cache and the per-frame arrays. The draw methods return how
// many draw calls they made, and Render adds these up.
struct GlSceneRenderer::Impl {
    GLuint plain = 0, figure = 0, shape = 0, trail = 0;
    struct Uniforms {
        // -1 marks a uniform the program does not have. SetCommon skips most of these, and GL
        // itself ignores a write to location -1.
        GLint viewProj = -1, model = -1, color = -1, fade = -1, eye = -1, sea = -1, deep = -1, belly = -1,
              waves = -1, time = -1, relief = -1;
    };
    Uniforms uPlain, uFigure, uShape, uTrail;

    GLuint figureVao = 0, figureMeshVbo = 0, figureMeshEbo = 0;
    std::array<MeshRange, kFigureKinds> figureRanges{};
    MeshRange shadowRange;
    std::array<Vec3, FigureRenderer::kForms> bellyAnchors{};
    StreamBuffer figureInstances;

    GLuint shapeVao = 0, shapeMeshVbo = 0;
    std::array<MeshRange, kShapeKinds> shapeRanges{};
    StreamBuffer shapeInstances;

    GLuint seaVao = 0, seaVbo = 0;
    GLuint trailVao = 0;
    StreamBuffer trailVertices;

    // Keyed by the mesh's address, which may be reused after a mesh is freed; Ground compares the
    // weak pointer before trusting a hit.
    std::unordered_map<const GroundMesh*, GroundBuffers> grounds;
    bool relief = true;

    // Frame scratch, kept between frames so that a steady scene allocates nothing.
    std::vector<FigureInstance> figureScratch, figureSorted;
    // Runs parallel to figureScratch: entry i is the kind of instance i.
    std::vector<uint8_t> figureKinds;
    std::array<int, kFigureKinds> figureCounts{};
    std::array<int, kFigureKinds> figureStarts{};
    std::vector<ShapeInstance> shapeScratch;     // opaque kinds, then translucent kinds
    // A shape's opaque slot is its own number, its translucent slot that number plus kShapeKinds.
    std::array<int, 2 * kShapeKinds> shapeCounts{};
    std::array<int, 2 * kShapeKinds> shapeStarts{};
    std::vector<TrailVertex> trailScratch;

    Impl();
    ~Impl();
    Uniforms Locate(GLuint program);
    void SetCommon(const Uniforms& u, const Mat4& viewProj, Vec3 eye);
    GroundBuffers& Ground(const std::shared_ptr<const GroundMesh>& mesh);
    int DrawGrounds(const Mat4& viewProj, Vec3 eye, Stats& stats);
    int DrawSea(const Mat4& viewProj, Vec3 eye);
    int DrawFigures(const Mat4& viewProj, Vec3 eye, const Frustum& frustum, const ScreenScale& scale, Stats& stats);
    void CollectShapes(Stats& stats);
    int DrawShapes(const Mat4& viewProj, Vec3 eye, bool translucent);
    int DrawTrails(const Mat4& viewProj);
};

// Builds the programs and uploads the meshes that do not change; ground buffers are made later,
// when a mesh is first drawn.
GlSceneRenderer::Impl::Impl() {
    if (!glGenVertexArrays || !glDrawArraysInstanced || !glVertexAttribDivisor)
        throw std::runtime_error("GlSceneRenderer: no GL 3.3 context is current (or GLEW is not initialised)");
#ifdef __EMSCRIPTEN__
    std::vector<gl::ShaderSource> sources = gl::SceneShaderSources(gl::GlslDialect::Es300);  // WebGL 2
#else
    std::vector<gl::ShaderSource> sources = gl::SceneShaderSources(gl::GlslDialect::Desktop330);
#endif
    try {
        // Programs are picked by position, so the order here must match the list
        // SceneShaderSources returns.
        plain = gl::BuildProgram(sources[0]);
        figure = gl::BuildProgram(sources[1]);
        shape = gl::BuildProgram(sources[2]);
        trail = gl::BuildProgram(sources[3]);
    } catch (...) {
        // The destructor does not run when a constructor throws, so finished programs are deleted
        // here. trail is left out because it is built last: if a build throws, it is still 0.
        for (GLuint p : {plain, figure, shape}) glDeleteProgram(p);  // 0 is ignored
        throw;
    }
    uPlain = Locate(plain);
    uFigure = Locate(figure);
    uShape = Locate(shape);
    uTrail = Locate(trail);

    // Figures: every form and hair style, near and far, in one vertex and one index buffer (indices are
    // absolute, so no base vertex is needed); instance attributes are pointed at each kind's slice of the
    // instance buffer before its draw.
    std::vector<gl::FigureVertex> figureVerts;
    std::vector<uint32_t> figureIndices;
    // Notes where the shared index list ends before folding and takes the growth as the count, so
    // meshes lie one after another in the order they are added.
    auto addFigureMesh = [&](int kind, const std::vector<gl::FigureVertex>& triangles) {
        MeshRange& r = figureRanges[static_cast<size_t>(kind)];
        r.first = static_cast<GLint>(figureIndices.size());
        gl::FoldVertices(triangles, figureVerts, figureIndices);
        r.count = static_cast<GLsizei>(figureIndices.size()) - r.first;
    };
    // Kind numbers are form * kHairStyles + hair for near meshes and kNearFigureKinds + form for
    // far ones. DrawFigures uses the same formulas and their inverse, so they have to change
    // together.
    for (int form = 0; form < FigureRenderer::kForms; ++form) {
        const auto f = static_cast<FigureForm>(form);
        bellyAnchors[static_cast<size_t>(form)] = gl::BellyAnchor(f);
        for (int hair = 0; hair < FigureRenderer::kHairStyles; ++hair)
            addFigureMesh(form * FigureRenderer::kHairStyles + hair, gl::BuildFigureMesh(f, hair));
        addFigureMesh(kNearFigureKinds + form, gl::BuildFarFigureMesh(f));
    }
    // The shadow shares the buffers but is no kind of its own: it is drawn once for all instances.
    shadowRange.first = static_cast<GLint>(figureIndices.size());
    gl::FoldVertices(gl::BuildFigureShadowMesh(), figureVerts, figureIndices);
    shadowRange.count = static_cast<GLsizei>(figureIndices.size()) - shadowRange.first;
    glGenVertexArrays(1, &figureVao);
    glGenBuffers(1, &figureMeshVbo);
    glGenBuffers(1, &figureMeshEbo);
    glGenBuffers(1, &figureInstances.id);
    glBindVertexArray(figureVao);
    glBindBuffer(GL_ARRAY_BUFFER, figureMeshVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(figureVerts.size() * sizeof(gl::FigureVertex)),
                 figureVerts.data(), GL_STATIC_DRAW);
    // The element buffer binding is stored in the vertex array, so it has to be made while
    // figureVao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, figureMeshEbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(figureIndices.size() * sizeof(uint32_t)),
                 figureIndices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(gl::FigureVertex), nullptr);
    // A divisor of 1 advances these attributes once per instance, not per vertex. Their pointers
    // are set in DrawFigures, since the offset depends on the frame's slices.
    for (GLuint a = 1; a <= 6; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }

    std::vector<Vec3> shapeVerts;
    for (int s = 0; s < kShapeKinds; ++s) {
        std::vector<Vec3> mesh = gl::BuildShapeMesh(static_cast<Shape>(s));
        // The range starts at the vertex count before this mesh is appended; these meshes are
        // drawn without indices.
        shapeRanges[static_cast<size_t>(s)] = {static_cast<GLint>(shapeVerts.size()), static_cast<GLsizei>(mesh.size())};
        shapeVerts.insert(shapeVerts.end(), mesh.begin(), mesh.end());
    }
    glGenVertexArrays(1, &shapeVao);
    glGenBuffers(1, &shapeMeshVbo);
    glGenBuffers(1, &shapeInstances.id);
    glBindVertexArray(shapeVao);
    glBindBuffer(GL_ARRAY_BUFFER, shapeMeshVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shapeVerts.size() * sizeof(Vec3)), shapeVerts.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    // As with the figures, DrawShapes sets the pointers of these per-instance attributes for each
    // slice.
    for (GLuint a = 1; a <= 4; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }

    // The sea: one quad at sea level, moved under the camera each frame.
    const float sea[] = {-1, 0, -1, 1, 0, -1, 1, 0, 1, -1, 0, -1, 1, 0, 1, -1, 0, 1};
    glGenVertexArrays(1, &seaVao);
    glGenBuffers(1, &seaVbo);
    glBindVertexArray(seaVao);
    glBindBuffer(GL_ARRAY_BUFFER, seaVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(sea), sea, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);

    glGenVertexArrays(1, &trailVao);
    glGenBuffers(1, &trailVertices.id);
    glBindVertexArray(trailVao);
    // Trails are drawn from offset 0, so their pointers can be set once. They stay valid when
    // Upload enlarges the buffer, because the buffer's name does not change.
    glBindBuffer(GL_ARRAY_BUFFER, trailVertices.id);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TrailVertex), nullptr);
    glEnableVertexAttribArray(1);
    // The packed colour is read as four bytes scaled to 0..1, so 255 arrives in the shader as 1.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TrailVertex),
                          reinterpret_cast<const void*>(offsetof(TrailVertex, color)));

    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // One check covers the whole setup: GL keeps an error flag until it is read, so the call that
    // raised it may be far above.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        throw std::runtime_error("GlSceneRenderer: GL error " + std::to_string(error) + " while setting up");
}

// The GL context must still be current here. The literal counts 4 and 7 have to match the array
// lengths when a buffer or vertex array is added.
GlSceneRenderer::Impl::~Impl() {
    for (auto& [key, g] : grounds) DeleteGround(g);
    const GLuint vaos[] = {figureVao, shapeVao, seaVao, trailVao};
    glDeleteVertexArrays(4, vaos);
    const GLuint buffers[] = {figureMeshVbo, figureMeshEbo, figureInstances.id, shapeMeshVbo, shapeInstances.id,
                              seaVbo, trailVertices.id};
    glDeleteBuffers(7, buffers);
    for (GLuint p : {plain, figure, shape, trail}) glDeleteProgram(p);
}

GlSceneRenderer::Impl::Uniforms GlSceneRenderer::Impl::Locate(GLuint program) {
    Uniforms u;
    u.viewProj = glGetUniformLocation(program, "uViewProj");
    u.model = glGetUniformLocation(program, "uModel");
    u.color = glGetUniformLocation(program, "uColor");
    u.fade = glGetUniformLocation(program, "uFade");
    u.eye = glGetUniformLocation(program, "uEye");
    u.sea = glGetUniformLocation(program, "uSeaLevel");
    u.deep = glGetUniformLocation(program, "uDeep");
    u.belly = glGetUniformLocation(program, "uBellyAnchor");
    u.waves = glGetUniformLocation(program, "uWaves");
    u.time = glGetUniformLocation(program, "uTime");
    u.relief = glGetUniformLocation(program, "uRelief");
    return u;
}

// Uniform writes go to the program in use, so the caller must call glUseProgram with the matching
// program first.
void GlSceneRenderer::Impl::SetCommon(const Uniforms& u, const Mat4& viewProj, Vec3 eye) {
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, viewProj.m.data());
    if (u.eye >= 0) glUniform3f(u.eye, eye.x, eye.y, eye.z);
    if (u.sea >= 0) glUniform1f(u.sea, kSeaLevel);
    if (u.deep >= 0) glUniform3f(u.deep, kDeepColor.r, kDeepColor.g, kDeepColor.b);
    // The ground and the sea share the plain program, so the waves are switched off here and
    // DrawSea turns them on afterwards.
    if (u.waves >= 0) glUniform1f(u.waves, 0.0f);
    if (u.relief >= 0) glUniform1f(u.relief, relief ? 1.0f : 0.0f);
    // Wrapping at an hour while still in double keeps fine steps once the value is a float: 7250
    // seconds are sent as 50.
    if (u.time >= 0) glUniform1f(u.time, static_cast<float>(std::fmod(Time::timeAsDouble(), 3600.0)));
}

// Returns the cached buffers of a mesh, uploading them on first use. A reference into the map
// survives later insertions but not the removal of its own entry. The upload path ends with no
// vertex array bound, so callers bind theirs after this call.
GroundBuffers& GlSceneRenderer::Impl::Ground(const std::shared_ptr<const GroundMesh>& mesh) {
    auto it = grounds.find(mesh.get());
    if (it != grounds.end()) {
        // An expired weak pointer locks to null and so differs from the live mesh, which exposes a
        // reused address.
        if (it->second.mesh.lock() == mesh) return it->second;
        // A new mesh at a freed mesh's address: drop the old buffers.
        DeleteGround(it->second);
        grounds.erase(it);
    }
    GroundBuffers g;
    g.mesh = mesh;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->positions.size() * sizeof(Vec3)),
                 mesh->positions.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(mesh->indices.size());

    // The outline: the top edges of the walls (wall faces have level normals), as a flat band on the top.
    float top = -1e30f;
    // The highest vertex sets the level the outline follows.
    for (const Vec3& p : mesh->positions) top = std::max(top, p.y);
    std::vector<TrailVertex> line;
    const uint32_t color = FigureRenderer::PackRgba(kCoastLineColor);
    auto add = [&](Vec3 p) {
        TrailVertex v;
        Put(v.position, p);
        v.color = color;
        line.push_back(v);
    };
    // Without one normal per position, walls cannot be told from tops; the loop is then skipped,
    // lineCount stays 0 and no outline is drawn.
    const bool haveNormals = mesh->normals.size() == mesh->positions.size();
    for (size_t t = 0; haveNormals && t + 2 < mesh->indices.size(); t += 3) {
        const uint32_t idx[3] = {mesh->indices[t], mesh->indices[t + 1], mesh->indices[t + 2]};
        // Only the first corner's normal is tested, which relies on the corners of a triangle
        // sharing the direction of their face.
        if (std::fabs(mesh->normals[idx[0]].y) > 0.5f) continue;  // a top face
        for (int e = 0; e < 3; ++e) {
            const Vec3 a = mesh->positions[idx[e]], b = mesh->positions[idx[(e + 1) % 3]];
            // Both ends must be within 0.001 of the top. For a wall made of two triangles this
            // keeps the upper edge and drops the diagonal and the sides, which have a lower end.
            if (std::fabs(a.y - top) > 1e-3f || std::fabs(b.y - top) > 1e-3f) continue;
            Vec3 along = b - a;
            along.y = 0;
            // An edge with almost no horizontal length has no usable direction for the cross
            // product.
            if (along.Length() < 1e-4f) continue;
            // Level and at right angles to the edge, 0.35 long, so the band reaches that far to
            // either side and is 0.7 wide.
            const Vec3 side = Vec3::Cross(Vec3::Up(), along).Normalized() * (0.5f * kCoastLineWidth);
            // Raised a little so the band does not fight with the top face for the same depth.
            const Vec3 lift{0, 0.12f, 0};
            const Vec3 q[6] = {a - side, a + side, b + side, a - side, b + side, b - side};
            for (const Vec3& p : q) add(p + lift);
        }
    }
    g.lineCount = static_cast<GLsizei>(line.size());
    glGenVertexArrays(1, &g.lineVao);
    glGenBuffers(1, &g.lineVbo);
    glBindVertexArray(g.lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.lineVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(line.size() * sizeof(TrailVertex)), line.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TrailVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TrailVertex),
                          reinterpret_cast<const void*>(offsetof(TrailVertex, color)));
    glBindVertexArray(0);
    return grounds.emplace(mesh.get(), g).first->second;
}

// Frees buffers of dead meshes, draws the solid grounds, then makes a second pass for the
// outlines, so that no outline is blended before all the grounds are in place.
int GlSceneRenderer::Impl::DrawGrounds(const Mat4& viewProj, Vec3 eye, Stats& stats) {
    // Buffers of meshes nobody holds any more go (levels' meshes live as long as the game scene).
    for (auto it = grounds.begin(); it != grounds.end();) {
        if (!it->second.mesh.expired()) {
            ++it;
            continue;
        }
        DeleteGround(it->second);
        // erase returns the next entry, which is why the loop header does not advance the iterator
        // itself.
        it = grounds.erase(it);
    }
    int calls = 0;
    glUseProgram(plain);
    SetCommon(uPlain, viewProj, eye);
    for (MeshRenderer* r : MeshRenderer::enabledMeshes()) {
        const auto& mesh = r->mesh();
        if (!mesh || mesh->indices.empty() || !r->gameObject().activeInHierarchy()) continue;
        // Fetched before the vertex array is bound below, because a first upload changes the
        // bindings.
        GroundBuffers& g = Ground(mesh);
        const WorldTRS w = WorldOf(r->transform());
        const Mat4 model = Mat4::FromTRS(w.position, w.rotation, w.scale);
        const Material* material = r->sharedMaterial().get();
        const Color c = material ? material->color() : Color::White();
        glUniformMatrix4fv(uPlain.model, 1, GL_FALSE, model.m.data());
        // The material's alpha is not used: grounds are drawn in the solid pass, with blending
        // off.
        glUniform4f(uPlain.color, c.r, c.g, c.b, 1.0f);
        glUniform1f(uPlain.fade, material ? material->GetFloat("Fade") : 0.0f);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        ++calls;
        ++stats.grounds;
    }
    // The outlines over the tops, blended, writing no depth (people stand on them).
    glUseProgram(trail);
    glUniformMatrix4fv(uTrail.viewProj, 1, GL_FALSE, viewProj.m.data());
    glEnable(GL_BLEND);
    // Colour blends as usual, but alpha uses a source factor of 1 so that an opaque frame stays
    // opaque: drawing alpha 0.5 over 1 gives 0.5 + 0.5 = 1, where the colour factors would give
    // 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (MeshRenderer* r : MeshRenderer::enabledMeshes()) {
        const auto& mesh = r->mesh();
        if (!mesh || mesh->indices.empty() || !r->gameObject().activeInHierarchy()) continue;
        const GroundBuffers& g = Ground(mesh);
        if (g.lineCount == 0) continue;
        const WorldTRS w = WorldOf(r->transform());
        const Mat4 model = Mat4::FromTRS(w.position, w.rotation, w.scale);
        glUniformMatrix4fv(uTrail.model, 1, GL_FALSE, model.m.data());
        glBindVertexArray(g.lineVao);
        glDrawArrays(GL_TRIANGLES, 0, g.lineCount);
        ++calls;
    }
    // Put back for the figures and opaque shapes that follow, which must write depth.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    return calls;
}

// Relies on Render having turned blending on and depth writes off. The quad follows the eye in x
// and z, so the camera does not reach its edge by travelling.
int GlSceneRenderer::Impl::DrawSea(const Mat4& viewProj, Vec3 eye) {
    glUseProgram(plain);
    SetCommon(uPlain, viewProj, eye);
    // Above the sea everything under it is tinted by the shaders; the plane itself is drawn translucent
    // after the solids so that sunken (locked) countries show faintly through it.
    const Mat4 model = Mat4::FromTRS({eye.x, kSeaLevel, eye.z}, Quat::Identity(), {kSeaExtent, 1, kSeaExtent});
    glUniformMatrix4fv(uPlain.model, 1, GL_FALSE, model.m.data());
    glUniform4f(uPlain.color, kSeaColor.r, kSeaColor.g, kSeaColor.b, kSeaColor.a);
    glUniform1f(uPlain.fade, 0.0f);
    // Must come after SetCommon, which sets the waves to 0.
    glUniform1f(uPlain.waves, 1.0f);
    glBindVertexArray(seaVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    return 1;
}

// Works in three stages: write one instance per visible figure, sort the instances by kind and
// upload them once, then draw all the shadows followed by one instanced call per kind in use.
int GlSceneRenderer::Impl::DrawFigures(const Mat4& viewProj, Vec3 eye, const Frustum& frustum,
                                       const ScreenScale& screen, Stats& stats) {
    const std::vector<FigureRenderer*>& figures = FigureRenderer::enabledFigures();
    // Counting sort by kind: instances are written in list order with their kind noted, then each kind
    // is made one contiguous slice. Culled figures get no instance.
    figureCounts.fill(0);
    // The three arrays grow together and never shrink; entries past this frame's total are left
    // over from earlier frames and must not be read.
    if (figureScratch.size() < figures.size()) {
        figureScratch.resize(figures.size());
        figureKinds.resize(figures.size());
        figureSorted.resize(figures.size());
    }
    int total = 0;
    for (const FigureRenderer* f : figures) {
        if (!f->gameObject().activeInHierarchy()) continue;
        const WorldTRS w = WorldOf(f->transform());
        // These two forms count as half the adult height, which affects culling and the choice of
        // mesh below, not the instance's scale.
        const bool child = f->form() == FigureForm::Boy || f->form() == FigureForm::Girl;
        // The absolute value keeps the height positive for a figure mirrored by a negative scale.
        const float height = FigureRenderer::kAdultHeight * (child ? 0.5f : 1.0f) * std::fabs(w.scale.y);
        const Vec3 centre = w.position + Vec3{0, height * 0.5f, 0};
        // The sphere sits at mid-height and reaches a little past head and feet: for height 2 its
        // centre is 1 above the ground and its radius 1.2.
        if (!frustum.Sees(centre, height * 0.6f)) {
            ++stats.culledFigures;
            continue;
        }
        const bool far = screen.Pixels(centre, height) < kFarFigurePixels;
        // A far figure drops its hair style, so all far figures of one form share a draw call.
        const int kind = far ? kNearFigureKinds + static_cast<int>(f->form())
                             : static_cast<int>(f->form()) * FigureRenderer::kHairStyles + f->hairStyle();
        stats.farFigures += far;
        FigureInstance& inst = figureScratch[static_cast<size_t>(total)];
        Put(inst.position, w.position);
        inst.belly = f->bellyScale();
        Put(inst.rotation, w.rotation);
        Put(inst.scale, w.scale);
        inst.skin = f->skinRgba();
        inst.hair = f->hairRgba();
        inst.body = f->bodyRgba();
        // Instance and kind are written at the same index; total moves on only after both, so
        // culled figures leave no gap.
        figureKinds[static_cast<size_t>(total)] = static_cast<uint8_t>(kind);
        ++figureCounts[static_cast<size_t>(kind)];
        ++total;
    }
    stats.figures = total;
    if (total == 0) return 0;
    int start = 0;
    // Running sums of the counts: counts 2, 0, 3 give starts 0, 2, 2.
    for (int k = 0; k < kFigureKinds; ++k) {
        figureStarts[static_cast<size_t>(k)] = start;
        start += figureCounts[static_cast<size_t>(k)];
    }
    // A copy, because the scatter below advances it while the draw loop still needs the original
    // starts.
    std::array<int, kFigureKinds> next = figureStarts;
    // Each instance goes to the next free place of its kind, so figures of a kind keep their list
    // order.
    for (int i = 0; i < total; ++i)
        figureSorted[static_cast<size_t>(next[figureKinds[static_cast<size_t>(i)]]++)] = figureScratch[static_cast<size_t>(i)];
    figureInstances.Upload(figureSorted.data(), static_cast<size_t>(total) * sizeof(FigureInstance));

    glUseProgram(figure);
    SetCommon(uFigure, viewProj, eye);
    glBindVertexArray(figureVao);
    // glVertexAttribPointer records whichever array buffer is bound at the time, so this must
    // precede the pointer calls.
    glBindBuffer(GL_ARRAY_BUFFER, figureInstances.id);
    int calls = 0;
    {
        // Every figure's blob shadow in one draw over the whole instance buffer, under the figures.
        constexpr GLsizei stride = sizeof(FigureInstance);
        auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
        // Four floats from position on, so the fourth is belly.
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(FigureInstance, position)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(FigureInstance, rotation)));
        glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(FigureInstance, scale)));
        glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(FigureInstance, skin)));
        glVertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(FigureInstance, hair)));
        glVertexAttribPointer(6, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(FigureInstance, body)));
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        // With an element buffer bound, the pointer argument is a byte offset: the first index
        // times 4.
        glDrawElementsInstanced(GL_TRIANGLES, shadowRange.count, GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(static_cast<size_t>(shadowRange.first) * sizeof(uint32_t)),
                                total);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        ++calls;
    }
    for (int k = 0; k < kFigureKinds; ++k) {
        const int count = figureCounts[static_cast<size_t>(k)];
        if (count == 0) continue;
        const size_t base = static_cast<size_t>(figureStarts[static_cast<size_t>(k)]) * sizeof(FigureInstance);
        // GL 3.3 has no draw call that starts at a given instance, so the slice's byte offset is
        // added to the attribute pointers instead.
        auto at = [base](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
        constexpr GLsizei stride = sizeof(FigureInstance);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(FigureInstance, position)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(FigureInstance, rotation)));
        glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(FigureInstance, scale)));
        glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(FigureInstance, skin)));
        glVertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(FigureInstance, hair)));
        glVertexAttribPointer(6, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(FigureInstance, body)));
        // Recovers the form from the kind: whole-number division drops the hair style of a near
        // kind, subtraction undoes the offset of a far one.
        const int form = k < kNearFigureKinds ? k / FigureRenderer::kHairStyles : k - kNearFigureKinds;
        const Vec3 anchor = bellyAnchors[static_cast<size_t>(form)];
        glUniform3f(uFigure.belly, anchor.x, anchor.y, anchor.z);
        const MeshRange& r = figureRanges[static_cast<size_t>(k)];
        glDrawElementsInstanced(GL_TRIANGLES, r.count, GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(static_cast<size_t>(r.first) * sizeof(uint32_t)), count);
        ++calls;
    }
    return calls;
}

// Goes over the shapes twice, first to count copies per slot, then to write them into the slices.
// Both passes must skip the same shapes and agree on the number of copies, or a slice would run
// into the next.
void GlSceneRenderer::Impl::CollectShapes(Stats& stats) {
    const std::vector<ShapeRenderer*>& shapes = ShapeRenderer::enabledShapes();
    shapeCounts.fill(0);
    // Alpha just under 1 still counts as opaque; below 0.999 the shape moves to the blended half.
    auto slot = [](const ShapeRenderer* s) {
        return static_cast<size_t>(static_cast<int>(s->shape) + (s->color.a < 0.999f ? kShapeKinds : 0));
    };
    // A shape without motion gives one instance and ignores particleCount; otherwise 0 becomes 1
    // and 200 becomes 64.
    auto copies = [](const ShapeRenderer* s) {
        return s->motion == ParticleMotion::None ? 1 : std::clamp(s->particleCount, 1, kMaxParticles);
    };
    int total = 0;
    for (const ShapeRenderer* s : shapes) {
        if (s->shape >= Shape::Count || !s->gameObject().activeInHierarchy()) continue;
        const int n = copies(s);
        shapeCounts[slot(s)] += n;
        total += n;
    }
    if (shapeScratch.size() < static_cast<size_t>(total)) shapeScratch.resize(static_cast<size_t>(total));
    int start = 0;
    for (size_t k = 0; k < shapeStarts.size(); ++k) {
        shapeStarts[k] = start;
        start += shapeCounts[k];
    }
    std::array<int, 2 * kShapeKinds> next = shapeStarts;
    const float now = Time::time();
    for (const ShapeRenderer* s : shapes) {
        if (s->shape >= Shape::Count || !s->gameObject().activeInHierarchy()) continue;
        const WorldTRS w = WorldOf(s->transform());
        const uint32_t color = FigureRenderer::PackRgba(s->color);
        const size_t k = slot(s);
        if (s->motion == ParticleMotion::None) {
            ShapeInstance& inst = shapeScratch[static_cast<size_t>(next[k]++)];
            Put(inst.position, w.position);
            Put(inst.rotation, w.rotation);
            Put(inst.scale, w.scale);
            inst.color = color;
            continue;
        }
        const int n = copies(s);
        // The floor keeps a zero or negative period out of the divisions below.
        const float period = s->period > 1e-3f ? s->period : 1e-3f;
        // The object's address gives each renderer its own scatter, which stays the same from
        // frame to frame but may differ between runs. The low bits dropped by the shift vary
        // little because of alignment.
        const uint32_t seed = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(s) >> 4);
        for (int i = 0; i < n; ++i) {
            const float h1 = Hash01(seed + static_cast<uint32_t>(i) * 2654435761u);
            // Mixes the seed and index differently from h1, so the second value does not follow
            // the first.
            const float h2 = Hash01(seed ^ (static_cast<uint32_t>(i) * 40503u + 17u));
            // Copies are spread evenly around the circle, each pushed on by up to half a step:
            // with 4 copies, number 1 lies between 90 and 135 degrees.
            const float angle = 2 * kPi * (static_cast<float>(i) + h1 * 0.5f) / static_cast<float>(n);
            Vec3 local;
            float size;
            if (s->motion == ParticleMotion::Rise) {
                // Loops for as long as the shape is enabled, with h2 shifting each copy's start.
                // At time 5 with period 2 and h2 = 0.75 the sum is 3.25, so the phase is 0.25.
                const float phase = std::fmod((now / period) + h2, 1.0f);
                const float r = s->spread * (0.4f + 0.6f * h1);
                local = {std::cos(angle) * r, phase * s->rise, std::sin(angle) * r};
                // The size is zero at both ends of the climb, which hides the jump from top back
                // to bottom.
                size = s->particleSize * std::sin(kPi * phase);
            } else {
                // Plays once, counted from enabledAt. When age reaches 1 it stays there and the
                // size is 0, though the copies still take up instances.
                const float age = std::clamp((now - s->enabledAt()) / period, 0.0f, 1.0f);
                // Fast at first, then slowing: at age 0.5 the copy is already 0.75 of the way out.
                const float out = 1.0f - (1.0f - age) * (1.0f - age);
                const float r = s->spread * out * (0.6f + 0.4f * h2);
                local = {std::cos(angle) * r, s->rise * out * (0.5f + h1) * (1.0f - age), std::sin(angle) * r};
                size = s->particleSize * (1.0f - age);
            }
            ShapeInstance& inst = shapeScratch[static_cast<size_t>(next[k]++)];
            // The offset goes through the object's scale and rotation, so the whole effect turns
            // and grows with it.
            Put(inst.position, w.position + w.rotation * Vec3::Scale(local, w.scale));
            // Copies of a facing shape (hearts, coins) turn towards the camera's side like the object does.
            Put(inst.rotation, w.rotation);
            // The floor at 0 keeps a negative size from turning the mesh inside out.
            Put(inst.scale, w.scale * std::max(size, 0.0f));
            inst.color = color;
        }
    }
    // Counts instances, so an effect with 20 copies adds 20.
    stats.effects = total;
    shapeInstances.Upload(shapeScratch.data(), static_cast<size_t>(total) * sizeof(ShapeInstance));
}

// Draws one half of the slots CollectShapes filled. It sets no blend or depth state; Render
// prepares that before each of the two calls.
int GlSceneRenderer::Impl::DrawShapes(const Mat4& viewProj, Vec3 eye, bool translucent) {
    int calls = 0;
    bool bound = false;
    for (int s = 0; s < kShapeKinds; ++s) {
        const size_t k = static_cast<size_t>(s + (translucent ? kShapeKinds : 0));
        const int count = shapeCounts[k];
        if (count == 0) continue;
        // Program and buffers are bound at the first slot in use, so a pass with nothing to draw
        // leaves the GL state alone.
        if (!bound) {
            glUseProgram(shape);
            SetCommon(uShape, viewProj, eye);
            glBindVertexArray(shapeVao);
            glBindBuffer(GL_ARRAY_BUFFER, shapeInstances.id);
            bound = true;
        }
        const size_t base = static_cast<size_t>(shapeStarts[k]) * sizeof(ShapeInstance);
        auto at = [base](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
        constexpr GLsizei stride = sizeof(ShapeInstance);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(ShapeInstance, position)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(ShapeInstance, rotation)));
        glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(ShapeInstance, scale)));
        glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(ShapeInstance, color)));
        const MeshRange& r = shapeRanges[static_cast<size_t>(s)];
        glDrawArraysInstanced(GL_TRIANGLES, r.first, r.count, count);
        ++calls;
    }
    return calls;
}

// Gathers the ribbons of all active trails into one vertex list, so any number of trails costs a
// single draw call.
int GlSceneRenderer::Impl::DrawTrails(const Mat4& viewProj) {
    trailScratch.clear();
    for (const TrailRenderer* t : TrailRenderer::enabledTrails()) {
        const int n = t->positionCount();
        // At least two points are needed for a segment; this also keeps n - 1 below from being
        // zero.
        if (n < 2 || !t->gameObject().activeInHierarchy()) continue;
        // A flat ribbon over the ground, narrowing and fading from the newest point to the oldest. Each
        // point's side runs across the mean of its two segments, so neighbouring quads share their edge.
        auto sideAt = [t, n](int i) {
            // The clamped neighbours make the first and last point take the direction of their
            // only segment.
            const Vec3 prev = t->GetPosition(std::max(i - 1, 0)), next = t->GetPosition(std::min(i + 1, n - 1));
            Vec3 along = next - prev;
            along.y = 0;
            return Vec3::Cross(Vec3::Up(), along).Normalized();
        };
        Vec3 sideA = sideAt(0);
        for (int i = 0; i + 1 < n; ++i) {
            const Vec3 sideB = sideAt(i + 1);
            const Vec3 a = t->GetPosition(i), b = t->GetPosition(i + 1);
            // Index 0 is the thin, transparent end. With 5 points, the segment from 1 to 2 runs
            // from 0.25 to 0.5 of the full width and alpha.
            const float ta = static_cast<float>(i) / static_cast<float>(n - 1);
            const float tb = static_cast<float>(i + 1) / static_cast<float>(n - 1);
            const Vec3 sa = sideA * (0.5f * t->width * ta), sb = sideB * (0.5f * t->width * tb);
            // Moved on only after sa has been computed; the next segment then starts with exactly
            // the side this one ended with.
            sideA = sideB;
            Color ca = t->color, cb = t->color;
            ca.a *= ta;
            cb.a *= tb;
            const uint32_t pa = FigureRenderer::PackRgba(ca), pb = FigureRenderer::PackRgba(cb);
            // Two triangles sharing the diagonal from a - sa to b + sb; the colours below follow
            // the same corner order.
            const Vec3 quad[6] = {a - sa, a + sa, b + sb, a - sa, b + sb, b - sb};
            const uint32_t colors[6] = {pa, pa, pb, pa, pb, pb};
            for (int v = 0; v < 6; ++v) {
                TrailVertex tv;
                Put(tv.position, quad[v]);
                tv.color = colors[v];
                trailScratch.push_back(tv);
            }
        }
    }
    if (trailScratch.empty()) return 0;
    trailVertices.Upload(trailScratch.data(), trailScratch.size() * sizeof(TrailVertex));
    glUseProgram(trail);
    glUniformMatrix4fv(uTrail.viewProj, 1, GL_FALSE, viewProj.m.data());
    // The outlines use the same program and leave the last ground's matrix in it, so it has to be
    // reset for the trail points, which are not moved by a transform here.
    glUniformMatrix4fv(uTrail.model, 1, GL_FALSE, Mat4::Identity().m.data());
    glBindVertexArray(trailVao);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(trailScratch.size()));
    return 1;
}

GlSceneRenderer::GlSceneRenderer() : impl_(std::make_unique<Impl>()) {}

GlSceneRenderer::~GlSceneRenderer() = default;

// Only stores the flag; SetCommon passes it to the shaders during the next Render.
void GlSceneRenderer::SetGroundRelief(bool on) { impl_->relief = on; }

void GlSceneRenderer::Render(Scene& scene, int width, int height) {
    (void)scene;  // what is drawn comes from the enabled renderers of the scene's objects
    // Reset before the early return, so a frame without a camera reports zeros, not the last
    // frame's figures.
    stats_ = Stats{};
    glViewport(0, 0, std::max(width, 1), std::max(height, 1));
    Camera* camera = Camera::main();
    const Color bg = camera ? camera->backgroundColor() : Color{0, 0, 0, 1};
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    // glClear respects the depth mask: with depth writes off, the old depth values would survive
    // the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a main camera the frame is just cleared to black.
    if (!camera) return;

    const Mat4 viewProj = ViewProjection(*camera);
    const WorldTRS cam = WorldOf(camera->transform());
    const Vec3 eye = cam.position;
    const Frustum frustum(viewProj);
    const ScreenScale screen(*camera, eye, cam.rotation.Normalized() * Vec3::Forward(), height);
    Impl& d = *impl_;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both sides of a face are drawn, so neither a mirrored scale nor the winding of the ribbons
    // can make anything vanish.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    int calls = d.DrawGrounds(viewProj, eye, stats_);
    calls += d.DrawFigures(viewProj, eye, frustum, screen, stats_);
    // Fills and uploads the instances for both the opaque call below and the translucent one at
    // the end.
    d.CollectShapes(stats_);
    calls += d.DrawShapes(viewProj, eye, false);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The depth test stays on, so solids still hide what lies behind them, but blended surfaces no
    // longer hide one another. Their draw order therefore decides what shows on top: sea, trails,
    // then translucent shapes.
    glDepthMask(GL_FALSE);
    calls += d.DrawSea(viewProj, eye);
    calls += d.DrawTrails(viewProj);
    calls += d.DrawShapes(viewProj, eye, true);

    // Leave the state the UI pass expects.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    stats_.drawCalls = calls;
}

}  // namespace engine
