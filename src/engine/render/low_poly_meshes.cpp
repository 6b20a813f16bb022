/*
 * Builds triangle lists in code for figures, their flat shadow and a set of simple shapes. A
 * Builder appends plain triangles to a caller's vector and stamps each vertex with the part set
 * last, so SetPart has to come before the geometry it labels. The figure builders place boxes,
 * frustums and balls from shared proportions, which keeps the near and far versions aligned.
 * BuildShapeMesh uses the same Builder but drops the part number and returns bare positions.
 */
#include "engine/render/low_poly_meshes.h"

#include <array>
#include <cmath>

namespace engine::gl {
namespace {

// Collects triangles of one part at a time.
class Builder {
public:
    // Only a reference is kept, so the vector must outlive the builder; new triangles go after
    // whatever it already holds.
    explicit Builder(std::vector<FigureVertex>& out) : out_(out) {}
    void SetPart(FigurePart p) { part_ = static_cast<float>(p); }
    // Corners are written out in full for each triangle, with no index list, so a box takes 12
    // triangles and 36 vertices.
    void Tri(Vec3 a, Vec3 b, Vec3 c) {
        for (Vec3 v : {a, b, c}) out_.push_back({v.x, v.y, v.z, part_});
    }
    // The corners must follow the outline in order, since the split runs along the diagonal from a
    // to c; crossed corners would fold the face.
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    void Box(Vec3 centre, Vec3 half) {
        Vec3 p[8];
        // The bits of i choose the signs of x, y and z: i = 5 is binary 101, giving +x, -y, +z.
        // The face lists below depend on this numbering.
        for (int i = 0; i < 8; ++i)
            p[i] = centre + Vec3{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z};
        Quad(p[0], p[1], p[3], p[2]);  // back (-z)
        Quad(p[4], p[6], p[7], p[5]);  // front (+z)
        Quad(p[0], p[4], p[5], p[1]);  // bottom
        Quad(p[2], p[3], p[7], p[6]);  // top
        Quad(p[0], p[2], p[6], p[4]);  // left
        Quad(p[1], p[5], p[7], p[3]);  // right
    }
    // A frustum of a cone along y from (centre, r0) at y0 to r1 at y1, with `sides` faces; r = 0 is a point.
    // The first corner lies at angle `phase` (radians from +z towards +x).
    void Frustum(Vec3 base, float y0, float y1, float r0, float r1, int sides, float phase = 0) {
        for (int i = 0; i < sides; ++i) {
            const float a0 = phase + 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
            const float a1 = phase + 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
            const Vec3 d0{std::sin(a0), 0, std::cos(a0)}, d1{std::sin(a1), 0, std::cos(a1)};
            const Vec3 b0 = base + d0 * r0 + Vec3{0, y0, 0}, b1 = base + d1 * r0 + Vec3{0, y0, 0};
            const Vec3 t0 = base + d0 * r1 + Vec3{0, y1, 0}, t1 = base + d1 * r1 + Vec3{0, y1, 0};
            // A cap is added only where the radius is above 0; at a point all its corners would
            // coincide. For the same reason a side with one pointed end is a single triangle, not
            // a quad.
            if (r0 > 0) Tri(base + Vec3{0, y0, 0}, b1, b0);
            if (r1 > 0) Tri(base + Vec3{0, y1, 0}, t0, t1);
            if (r1 > 0 && r0 > 0)
                Quad(b0, b1, t1, t0);
            else if (r0 > 0)
                Tri(b0, b1, t0);
            else
                Tri(b0, t1, t0);
        }
    }
    // An icosahedron (or its first subdivision) of radius r, squashed by `squash` on y.
    void Ball(Vec3 centre, float r, int subdivisions = 0, float squash = 1) {
        // The golden ratio; with it the twelve corners below are equally far from the centre and
        // all edges have the same length.
        const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
        const std::array<Vec3, 12> v{{{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                      {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}}};
        static constexpr int f[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                         {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                         {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                         {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
        // Squash is applied after scaling to the radius, so the result is a flattened ball.
        // Normalizing first also lets unscaled corners and edge midpoints share this one path.
        auto place = [&](Vec3 p) {
            Vec3 n = p.Normalized() * r;
            n.y *= squash;
            return centre + n;
        };
        for (const auto& tri : f) {
            const Vec3 a = v[static_cast<size_t>(tri[0])], b = v[static_cast<size_t>(tri[1])],
                       c = v[static_cast<size_t>(tri[2])];
            // Zero gives the 20 plain faces; any other value gives a single split into 80, not
            // repeated ones.
            if (subdivisions == 0) {
                Tri(place(a), place(b), place(c));
                continue;
            }
            // Midpoints lie inside the sphere until place pushes them out to the radius, which is
            // what makes the split ball rounder.
            const Vec3 ab = (a + b) * 0.5f, bc = (b + c) * 0.5f, ca = (c + a) * 0.5f;
            Tri(place(a), place(ab), place(ca));
            Tri(place(ab), place(b), place(bc));
            Tri(place(ca), place(bc), place(c));
            Tri(place(ab), place(bc), place(ca));
        }
    }

private:
    std::vector<FigureVertex>& out_;
    float part_ = 0;
};

bool IsChild(FigureForm f) { return f == FigureForm::Boy || f == FigureForm::Girl; }
bool IsFemale(FigureForm f) { return f == FigureForm::Woman || f == FigureForm::Girl; }

// Proportions of the adult figure; children use the same parts at half size with a larger head.
struct Proportions {
    // Multiplies every length of the figure, the head included.
    float s;        // overall size
    // Applied on top of s: a child's head radius is 0.32 * 1.3 * 0.45 = 0.187, against 0.144
    // without it.
    float head;     // head radius relative to the adult's
};

// Children keep within half the adult's height, hair included.
Proportions For(FigureForm f) { return IsChild(f) ? Proportions{0.45f, 1.3f} : Proportions{1.0f, 1.0f}; }

}  // namespace

// Both figure meshes centre their belly here, so a change moves the two together. An adult's lies
// at (0, 1.25, 0.16), a child's at 0.45 times that.
Vec3 BellyAnchor(FigureForm form) {
    const float s = For(form).s;
    return Vec3{0, 1.25f, 0.16f} * s;
}

// Stacks the parts upwards from the feet at y = 0. In adult units the legs end at 1.0, where the
// torso starts, and the torso ends at 1.9, where the head rests; changing one height means moving
// what stands on it.
std::vector<FigureVertex> BuildFigureMesh(FigureForm form, int hairStyle) {
    std::vector<FigureVertex> out;
    Builder b(out);
    const Proportions p = For(form);
    const float s = p.s;
    const bool female = IsFemale(form);
    const float shoulder = female ? 0.25f : 0.3f;

    b.SetPart(FigurePart::Legs);
    b.Box(Vec3{-0.13f, 0.5f, 0} * s, Vec3{0.1f, 0.5f, 0.11f} * s);
    b.Box(Vec3{0.13f, 0.5f, 0} * s, Vec3{0.1f, 0.5f, 0.11f} * s);

    b.SetPart(FigurePart::Body);
    b.Box(Vec3{0, 1.45f, 0} * s, Vec3{shoulder, 0.45f, 0.17f} * s);
    if (female) b.Frustum(Vec3{}, 0.6f * s, 1.15f * s, 0.4f * s, 0.24f * s, 8);  // skirt

    b.SetPart(FigurePart::Skin);
    // Each arm is centred 0.08 outside the torso with a half width of 0.07, leaving a gap of 0.01.
    // With a shoulder of 0.3 it spans x from 0.31 to 0.45.
    b.Box(Vec3{-(shoulder + 0.08f), 1.5f, 0} * s, Vec3{0.07f, 0.38f, 0.08f} * s);
    b.Box(Vec3{shoulder + 0.08f, 1.5f, 0} * s, Vec3{0.07f, 0.38f, 0.08f} * s);
    const float headR = 0.32f * p.head * s;
    // Adding the radius puts the bottom of the head's sphere on the torso's top: an adult's centre
    // is at 2.22, a child's at 0.855 + 0.187 = 1.042.
    const Vec3 head = Vec3{0, 1.9f * s + headR, 0};
    b.Ball(head, headR);

    b.SetPart(FigurePart::Eyes);
    // Offsets scale with the head, not just the body, so faces keep their proportions: 0.1 to a
    // radius of 0.32 for adults, 0.0585 to 0.1872 for children.
    const Vec3 eye{0.1f * p.head * s, 0.03f * p.head * s, headR * 0.92f};
    b.Box(head + Vec3{-eye.x, eye.y, eye.z}, Vec3{0.035f, 0.045f, 0.03f} * (p.head * s));
    b.Box(head + Vec3{eye.x, eye.y, eye.z}, Vec3{0.035f, 0.045f, 0.03f} * (p.head * s));

    b.SetPart(FigurePart::Hair);
    const float r = headR;
    // Hair is sized from the head radius alone, so it fits adults and children alike. Any style
    // other than 0, 1 or 2, negative ones included, gets the bun.
    switch (hairStyle) {
        case 0:  // short cap
            b.Box(head + Vec3{0, r * 0.7f, -r * 0.08f}, Vec3{r * 1.02f, r * 0.35f, r * 1.0f});
            break;
        case 1:  // spiky top
            b.Frustum(head + Vec3{0, r * 0.45f, 0}, 0, r * 1.1f, r * 1.0f, 0, 5);
            break;
        case 2:  // long, down the back
            b.Box(head + Vec3{0, r * 0.7f, -r * 0.08f}, Vec3{r * 1.05f, r * 0.35f, r * 1.02f});
            b.Box(head + Vec3{0, -r * 0.35f, -r * 0.75f}, Vec3{r * 1.0f, r * 1.0f, r * 0.35f});
            break;
        default:  // round bun
            b.Ball(head + Vec3{0, r * 0.55f, -r * 0.25f}, r * 0.95f, 0, 0.8f);
            break;
    }

    b.SetPart(FigurePart::Belly);
    b.Ball(BellyAnchor(form), 0.24f * s);
    return out;
}

std::vector<FigureVertex> BuildFarFigureMesh(FigureForm form) {
    std::vector<FigureVertex> out;
    Builder b(out);
    const Proportions p = For(form);
    const float s = p.s;
    const float shoulder = IsFemale(form) ? 0.3f : 0.34f;
    const float headR = 0.32f * p.head * s;
    b.SetPart(FigurePart::Body);
    b.Box(Vec3{0, 0.95f, 0} * s, Vec3{shoulder, 0.95f, 0.17f} * s);
    b.SetPart(FigurePart::Skin);
    const Vec3 head{0, 1.9f * s + headR, 0};
    // The cube's half size is cut to 0.85 of the head radius, since its corners would otherwise
    // stick out well past the round head.
    b.Box(head, Vec3{headR, headR, headR} * 0.85f);
    b.SetPart(FigurePart::Hair);
    b.Box(head + Vec3{0, headR * 0.8f, 0}, Vec3{headR * 0.9f, headR * 0.3f, headR * 0.9f});
    b.SetPart(FigurePart::Belly);
    b.Box(BellyAnchor(form), Vec3{0.2f, 0.2f, 0.22f} * s);
    return out;
}

std::vector<FigureVertex> BuildFigureShadowMesh() {
    std::vector<FigureVertex> out;
    Builder b(out);
    b.SetPart(FigurePart::Shadow);
    constexpr int kSides = 12;
    // Raised slightly above the feet's plane, because triangles lying exactly in a ground at y = 0
    // would flicker against it.
    const Vec3 centre{0, 0.04f, 0.05f};
    for (int i = 0; i < kSides; ++i) {
        const float a0 = 2 * kPi * static_cast<float>(i) / kSides, a1 = 2 * kPi * static_cast<float>(i + 1) / kSides;
        // A fan around the centre, with 0.42 across and 0.32 along z making it an ellipse.
        b.Tri(centre, centre + Vec3{0.42f * std::sin(a1), 0, 0.32f * std::cos(a1)},
              centre + Vec3{0.42f * std::sin(a0), 0, 0.32f * std::cos(a0)});
    }
    return out;
}

// Shapes are centred on the origin and fit in a cube of side 1, so an object's scale reads as its
// size. A value with no case below yields an empty list.
std::vector<Vec3> BuildShapeMesh(Shape shape) {
    std::vector<FigureVertex> tmp;
    Builder b(tmp);
    switch (shape) {
        case Shape::Cube:
            b.Box({}, {0.5f, 0.5f, 0.5f});
            break;
        case Shape::Cylinder:
            b.Frustum({}, -0.5f, 0.5f, 0.5f, 0.5f, 10);
            break;
        case Shape::Cone:
            b.Frustum({}, -0.5f, 0.5f, 0.5f, 0, 10);
            break;
        case Shape::Sphere:
            b.Ball({}, 0.5f, 1);
            break;
        case Shape::Pyramid:
            // A radius of 0.7071 turned by 45 degrees puts the first corner at x = z = 0.5, so the
            // base is exactly 1 by 1.
            b.Frustum({}, -0.5f, 0.5f, 0.70710678f, 0, 4, kPi / 4);  // square base, sides along the axes
            break;
        case Shape::Heart: {
            // The classic heart curve, fanned from a centre it is star-shaped about, extruded in z.
            constexpr int kPoints = 20;
            std::array<Vec3, kPoints> ring{};
            for (int i = 0; i < kPoints; ++i) {
                const float t = 2 * kPi * static_cast<float>(i) / kPoints;
                // The exponent is a whole number, so the power is defined for a negative sine and
                // keeps its sign, giving the left half of the heart.
                const float x = 16 * std::pow(std::sin(t), 3.0f);
                const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
                // Shifts and scales the curve to fit: x reaches 16 / 34 = 0.47, the top notch goes
                // from 5 to 0.22 and the lower tip from -17 to -0.43.
                ring[static_cast<size_t>(i)] = {x / 34.0f, (y + 2.5f) / 34.0f, 0};
            }
            const Vec3 front{0, 0, 0.15f}, back{0, 0, -0.15f};
            for (int i = 0; i < kPoints; ++i) {
                // The modulo joins the last point to the first and closes the outline.
                const Vec3 a = ring[static_cast<size_t>(i)], c = ring[static_cast<size_t>((i + 1) % kPoints)];
                b.Tri(front, a + front, c + front);
                b.Tri(back, c + back, a + back);
                b.Quad(a + back, c + back, c + front, a + front);
            }
            break;
        }
        case Shape::Coin: {
            // A disc standing up, facing +z.
            constexpr int kSides = 12;
            for (int i = 0; i < kSides; ++i) {
                const float a0 = 2 * kPi * static_cast<float>(i) / kSides, a1 = 2 * kPi * static_cast<float>(i + 1) / kSides;
                const Vec3 p0{0.5f * std::cos(a0), 0.5f * std::sin(a0), 0}, p1{0.5f * std::cos(a1), 0.5f * std::sin(a1), 0};
                const Vec3 f{0, 0, 0.08f};
                b.Tri(f, p0 + f, p1 + f);
                b.Tri(-f, p1 - f, p0 - f);
                // The rim joins the two faces, 0.16 apart.
                b.Quad(p0 - f, p1 - f, p1 + f, p0 + f);
            }
            break;
        }
        case Shape::Ring: {
            // A flat band of outer radius 0.5 facing +z: a bubble's rim.
            constexpr int kSides = 24;
            constexpr float kInner = 0.43f;
            const Vec3 f{0, 0, 0.03f};
            for (int i = 0; i < kSides; ++i) {
                const float a0 = 2 * kPi * static_cast<float>(i) / kSides, a1 = 2 * kPi * static_cast<float>(i + 1) / kSides;
                const Vec3 d0{std::cos(a0), std::sin(a0), 0}, d1{std::cos(a1), std::sin(a1), 0};
                // Two flat bands, 0.07 wide and 0.06 apart, face front and back; no walls join
                // them.
                b.Quad(d0 * kInner + f, d1 * kInner + f, d1 * 0.5f + f, d0 * 0.5f + f);
                b.Quad(d0 * kInner - f, d0 * 0.5f - f, d1 * 0.5f - f, d1 * kInner - f);
            }
            break;
        }
        case Shape::Spark:
        case Shape::Count: {
            const Vec3 px{0.5f, 0, 0}, py{0, 0.5f, 0}, pz{0, 0, 0.5f};
            // One triangle for each combination of signs makes the eight faces of an octahedron
            // with its tips 0.5 from the centre.
            for (int sx : {-1, 1})
                for (int sy : {-1, 1})
                    for (int sz : {-1, 1}) b.Tri(px * static_cast<float>(sx), py * static_cast<float>(sy), pz * static_cast<float>(sz));
            break;
        }
    }
    std::vector<Vec3> out;
    out.reserve(tmp.size());
    for (const FigureVertex& v : tmp) out.push_back({v.x, v.y, v.z});
    return out;
}

}  // namespace engine::gl
