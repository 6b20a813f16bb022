#pragma once
// The low-poly meshes the GL drawer uploads once: the figure of every body form and hair style, and the
// unit shapes. Plain triangle lists without normals (faces are shaded flat from their screen slopes), so
// they are built and checked without a GL context.

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/figure_renderer.h"
#include "engine/render/shape_renderer.h"

namespace engine::gl {

/// Which instance colour a figure vertex takes.
enum class FigurePart : uint8_t { Skin = 0, Hair = 1, Body = 2, Belly = 3, Legs = 4, Eyes = 5, Shadow = 6 };

/// One figure vertex: object-space position and its part (as a float, for the vertex attribute).
struct FigureVertex {
    float x, y, z, part;
};

/// Triangles (three vertices each) of a figure of `form` with `hairStyle`, feet at the origin, facing +z.
std::vector<FigureVertex> BuildFigureMesh(FigureForm form, int hairStyle);
/// The same figure for far away (a few pixels tall): a box each for body, head, hair and belly.
std::vector<FigureVertex> BuildFarFigureMesh(FigureForm form);
/// A soft dark disc on the ground under a figure (its feet at the origin): a ring of fading alpha is not
/// needed, the disc's translucency and small size read as a shadow at a few dozen pixels.
std::vector<FigureVertex> BuildFigureShadowMesh();
/// The point the belly part grows from in `form`'s mesh (it collapses there at belly scale 0).
Vec3 BellyAnchor(FigureForm form);

/// A triangle list folded into shared vertices and indices (equal vertices merged), which lets the GL
/// driver shade each corner once; flat shading does not need vertices of their own per face.
template <class V>
void FoldVertices(const std::vector<V>& triangles, std::vector<V>& vertices, std::vector<uint32_t>& indices);

/// Triangles of `shape` inside the unit box around the origin.
std::vector<Vec3> BuildShapeMesh(Shape shape);

template <class V>
void FoldVertices(const std::vector<V>& triangles, std::vector<V>& vertices, std::vector<uint32_t>& indices) {
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    for (const V& v : triangles) {
        uint32_t found = static_cast<uint32_t>(vertices.size());
        for (uint32_t i = base; i < vertices.size(); ++i)
            if (std::memcmp(&vertices[i], &v, sizeof(V)) == 0) {
                found = i;
                break;
            }
        if (found == vertices.size()) vertices.push_back(v);
        indices.push_back(found);
    }
}

}  // namespace engine::gl
