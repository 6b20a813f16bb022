/*
 * Models each country's landmark from primitive solids and picks its ground colour. Build creates
 * a root, wraps it in a Kit and looks the id up in a table of builder functions, which add the
 * parts as children of that root; an id without an entry ends at the obelisk. BuildOutline runs
 * the same Build and then recolours every part, so a change to a model shows up in its outline
 * too. Models are laid out with y up and the ground at y = 0, in the root's local space.
 */
#include "content/landmarks.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/render/shape_renderer.h"

#include <vector>

namespace game::Landmarks {
namespace {
using engine::Color;
using engine::GameObject;
using engine::Quat;
using engine::Shape;
using engine::Vec3;

constexpr Color kStone{0.85f, 0.8f, 0.68f, 1};
constexpr Color kGrey{0.62f, 0.62f, 0.66f, 1};
constexpr Color kDark{0.25f, 0.3f, 0.32f, 1};
constexpr Color kWhite{0.96f, 0.96f, 0.94f, 1};
constexpr Color kIron{0.55f, 0.38f, 0.25f, 1};
constexpr Color kSteel{0.8f, 0.83f, 0.88f, 1};
constexpr Color kWood{0.55f, 0.35f, 0.2f, 1};
constexpr Color kRoof{0.65f, 0.2f, 0.15f, 1};

// Places solids under one landmark root. Positions give the solid's centre; sizes its full extent.
class Kit {
public:
    explicit Kit(GameObject* root) : root_(root) {}
    // The other helpers end here. Parts hang under the root, so moving or turning the root carries
    // the whole model along.
    GameObject* Add(Shape shape, Vec3 centre, Vec3 size, Color color, Quat rotation = Quat::Identity()) {
        GameObject* o = GameObject::Create("Part", &root_->transform());
        o->transform().SetLocalPosition(centre);
        o->transform().SetLocalRotation(rotation);
        o->transform().SetLocalScale(size);
        auto* r = o->AddComponent<engine::ShapeRenderer>();
        r->shape = shape;
        r->color = color;
        return o;
    }
    // A bar of square section `thickness` from `from` to `to`.
    GameObject* Beam(Vec3 from, Vec3 to, float thickness, Color color) {
        const Vec3 d = to - from;
        // LookRotation needs an up vector that is not parallel to the direction. Forward serves
        // for most bars, but one within about 8 degrees of the z axis switches to Up.
        const Vec3 up = std::fabs(d.Normalized().z) > 0.99f ? Vec3::Up() : Vec3::Forward();
        // LookRotation points the cube's z axis along the bar, while its length lies on y, so the
        // extra quarter turn about x brings y onto that direction. The two ends must differ, or
        // there is no direction to follow.
        return Add(Shape::Cube, (from + to) * 0.5f, {thickness, d.Length(), thickness}, color,
                   Quat::LookRotation(d, up) * Quat::AngleAxis(90, Vec3::Right()));
    }
    // A solid standing on height y (its base there).
    GameObject* Stand(Shape shape, float x, float y, float z, Vec3 size, Color color) {
        // Lifts the centre by half the height: a 4 high block standing on 16 gets its centre at
        // 18.
        return Add(shape, {x, y + size.y * 0.5f, z}, size, color);
    }

private:
    GameObject* root_;
};

void BigBen(Kit& k) {
    k.Stand(Shape::Cube, 0, 0, 0, {4, 16, 4}, kStone);
    k.Stand(Shape::Cube, 0, 16, 0, {4.6f, 4, 4.6f}, kStone);
    for (float side : {-1.0f, 1.0f}) {
        // The clock faces share the centre height of the block above the shaft, 16 + 4 / 2 = 18.
        // At 2.35 they sit just outside its half width of 2.3, so the walls do not swallow them.
        k.Add(Shape::Coin, {0, 18, side * 2.35f}, {3, 3, 1}, kWhite);
        k.Add(Shape::Coin, {side * 2.35f, 18, 0}, {3, 3, 1}, kWhite, Quat::AngleAxis(90, Vec3::Up()));
    }
    k.Stand(Shape::Pyramid, 0, 20, 0, {4.6f, 6, 4.6f}, kDark);
    k.Stand(Shape::Cone, 0, 26, 0, {0.6f, 3, 0.6f}, kDark);
}

void RoundTower(Kit& k) {
    k.Stand(Shape::Cylinder, 0, 0, 0, {4.5f, 18, 4.5f}, kGrey);
    k.Stand(Shape::Cone, 0, 18, 0, {5, 6, 5}, kDark);
    // Spans z 2.0 to 2.4 against a wall radius of 2.25, so the opening shows as a shallow relief.
    k.Add(Shape::Cube, {0, 14, 2.2f}, {0.8f, 1.6f, 0.4f}, kDark);
    k.Stand(Shape::Cube, 4, 0, 2, {1.2f, 2.4f, 1.2f}, kGrey);  // a small chapel stone beside it
}

void Eiffel(Kit& k) {
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f}) {
            // Both leg sections use the same point at height 9, which keeps the bend closed; move
            // it in both lines or a gap opens.
            k.Beam({x * 6, 0.6f, z * 6}, {x * 2.2f, 9, z * 2.2f}, 1.3f, kIron);
            k.Beam({x * 2.2f, 9, z * 2.2f}, {x * 0.9f, 19, z * 0.9f}, 0.9f, kIron);
        }
    k.Stand(Shape::Cube, 0, 4.5f, 0, {9.5f, 0.8f, 9.5f}, kIron);
    k.Stand(Shape::Cube, 0, 9, 0, {5.6f, 0.8f, 5.6f}, kIron);
    k.Stand(Shape::Cube, 0, 19, 0, {2.4f, 0.6f, 2.4f}, kIron);
    k.Stand(Shape::Pyramid, 0, 19.6f, 0, {1.8f, 6, 1.8f}, kIron);
    // Starts 0.2 below the pyramid's tip at 25.6, so the thin spire joins it without a gap.
    k.Stand(Shape::Cone, 0, 25.4f, 0, {0.4f, 2.5f, 0.4f}, kIron);
}

void Atomium(Kit& k) {
    const float h = 12, r = 5;
    const Vec3 centre{0, h, 0};
    k.Stand(Shape::Cylinder, 0, 0, 0, {0.8f, h, 0.8f}, kSteel);
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the sides, giving each corner of a cube once: i = 5 is
        // binary 101, so x = 5, y = 12 - 5 = 7 and z = 5.
        const Vec3 corner{i & 1 ? r : -r, h + (i & 2 ? r : -r), i & 4 ? r : -r};
        k.Add(Shape::Sphere, corner, {3, 3, 3}, kSteel);
        k.Beam(centre, corner, 0.6f, kSteel);
    }
    k.Add(Shape::Sphere, centre, {3.4f, 3.4f, 3.4f}, kSteel);
}

void Windmill(Kit& k) {
    k.Stand(Shape::Cylinder, 0, 0, 0, {5, 10, 5}, kWood);
    k.Stand(Shape::Cone, 0, 10, 0, {5.6f, 4, 5.6f}, kDark);
    for (int i = 0; i < 4; ++i) {
        // Starting at 45 degrees forms a diagonal cross. The 13 long sails then reach down to
        // about 10 - 9.2 = 0.8, whereas a vertical one would run 3 below the ground.
        const Quat turn = Quat::AngleAxis(45.0f + 90.0f * static_cast<float>(i), Vec3::Forward());
        // The offset of half a sail turns with the sail, so its inner end stays on the hub. At z =
        // 3.1 it clears the cap, whose radius is 2.8.
        k.Add(Shape::Cube, Vec3{0, 10, 3.1f} + turn * Vec3{0, 6.5f, 0}, {1.4f, 13, 0.3f}, kWhite, turn);
    }
    k.Add(Shape::Cylinder, {0, 10, 3}, {1, 1, 1}, kDark, Quat::AngleAxis(90, Vec3::Right()));
}

void Nyhavn(Kit& k) {
    const Color fronts[] = {{0.95f, 0.75f, 0.2f, 1}, {0.85f, 0.3f, 0.2f, 1}, {0.3f, 0.55f, 0.8f, 1},
                            {0.95f, 0.55f, 0.3f, 1}, {0.4f, 0.7f, 0.45f, 1}};
    for (int i = 0; i < 5; ++i) {
        // Varies the roof line without randomness: the heights come out as 7, 10, 9, 8, 7. The
        // loop bound must stay equal to the number of front colours.
        const float x = -8 + 4 * static_cast<float>(i), h = 7 + static_cast<float>((i * 3) % 4);
        k.Stand(Shape::Cube, x, 0, 0, {3.8f, h, 4}, fronts[i]);
        k.Stand(Shape::Pyramid, x, h, 0, {3.8f, 2.5f, 4}, kRoof);
    }
    k.Stand(Shape::Cube, 0, 0, 4.5f, {6, 1, 2}, kWood);  // a boat at the quay
    k.Stand(Shape::Cylinder, 0, 1, 4.5f, {0.3f, 5, 0.3f}, kWood);
}

void BrandenburgGate(Kit& k) {
    // Columns stand from x = -7.5 to 7.5 and their outer edges reach 8.2, within the lintel's half
    // width of 9.
    for (int i = 0; i < 6; ++i) k.Stand(Shape::Cylinder, -7.5f + 3 * static_cast<float>(i), 0, 0, {1.4f, 10, 1.4f}, kStone);
    k.Stand(Shape::Cube, 0, 10, 0, {18, 2, 3.5f}, kStone);
    k.Stand(Shape::Cube, 0, 12, 0, {10, 1.6f, 3}, kStone);
    k.Stand(Shape::Cube, 0, 13.6f, 0, {3, 2, 1.5f}, {0.3f, 0.55f, 0.45f, 1});  // the quadriga, verdigris
}

void Matterhorn(Kit& k) {
    k.Stand(Shape::Pyramid, 0, 0, 0, {18, 22, 16}, kGrey);
    // The snow cap follows nearly the same slope as the rock, so the 0.6 shift is what brings it
    // out on the +x flank.
    k.Add(Shape::Pyramid, {0.6f, 18, 0}, {6.2f, 8.2f, 5.5f}, kWhite);
}

void GiantWheel(Kit& k) {
    const float hub = 12, radius = 9;
    for (float z : {-1.5f, 1.5f}) {
        k.Beam({-5, 0.4f, z}, {-0.3f, hub, z}, 0.6f, kDark);
        k.Beam({5, 0.4f, z}, {0.3f, hub, z}, 0.6f, kDark);
    }
    // The axle covers z from -1.7 to 1.7, reaching into both support frames at 1.5.
    k.Add(Shape::Cylinder, {0, hub, 0}, {1.4f, 3.4f, 1.4f}, kDark, Quat::AngleAxis(90, Vec3::Right()));
    constexpr int kCabins = 12;
    for (int i = 0; i < kCabins; ++i) {
        // Twelve cabins stand 30 degrees apart: i = 0 is at the top, i = 3 level with the hub.
        const float a = 360.0f * static_cast<float>(i) / kCabins;
        const Quat spin = Quat::AngleAxis(a, Vec3::Forward());
        k.Add(Shape::Cube, Vec3{0, hub, 0} + spin * Vec3{0, radius * 0.5f, 0}, {0.3f, radius, 0.3f}, kSteel, spin);
        // Only the position is turned, not the cabin, so each one hangs upright. The lowest centre
        // is at 12 - 9 = 3, clear of the ground.
        k.Add(Shape::Cube, Vec3{0, hub, 0} + spin * Vec3{0, radius, 0}, {1.6f, 1.4f, 1.6f}, kRoof);
    }
}

void LeaningTower(Kit& k, GameObject* root) {
    (void)k;
    GameObject* tower = GameObject::Create("Tower", &root->transform());
    // Leans an inner object about its base, leaving the root's own rotation to the caller.
    tower->transform().SetLocalRotation(Quat::AngleAxis(5, Vec3::Forward()));
    Kit t(tower);
    for (int i = 0; i < 7; ++i) {
        // A storey is a 2.3 drum plus a 0.3 ledge. Seven of them end at 18.2, the height where the
        // belfry stands, so a change to either number must move it too.
        const float y = 2.6f * static_cast<float>(i);
        t.Stand(Shape::Cylinder, 0, y, 0, {4.2f, 2.3f, 4.2f}, kWhite);
        t.Stand(Shape::Cylinder, 0, y + 2.3f, 0, {4.6f, 0.3f, 4.6f}, kStone);
    }
    t.Stand(Shape::Cylinder, 0, 18.2f, 0, {3, 2, 3}, kWhite);
}

void Obelisk(Kit& k) {
    k.Stand(Shape::Cube, 0, 0, 0, {4, 1, 4}, kStone);
    k.Stand(Shape::Cube, 0, 1, 0, {2, 14, 2}, kStone);
    k.Stand(Shape::Pyramid, 0, 15, 0, {2.8f, 2, 2.8f}, kStone);
}

// Adapts a builder that needs only the kit to the table's two-argument signature, with no object
// to store.
template <void (*F)(Kit&)>
void Plain(Kit& k, GameObject*) {
    F(k);
}

uint32_t HashId(const std::string& id) {
    uint32_t h = 2166136261u;
    // Reading bytes as unsigned keeps non-ASCII characters from sign-extending, and unsigned
    // overflow wraps by definition, so an id gives the same colour on every run.
    for (unsigned char c : id) h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace

engine::Color CountryColor(const std::string& areaId) {
    struct Entry {
        const char* id;
        Color color;
    };
    static const Entry kColors[] = {
        {"uk", {0.45f, 0.72f, 0.38f, 1}}, {"ie", {0.3f, 0.75f, 0.4f, 1}},  {"fr", {0.55f, 0.62f, 0.85f, 1}},
        {"be", {0.9f, 0.75f, 0.35f, 1}},  {"nl", {0.95f, 0.6f, 0.3f, 1}},  {"dk", {0.85f, 0.45f, 0.45f, 1}},
        {"de", {0.75f, 0.7f, 0.5f, 1}},   {"ch", {0.85f, 0.4f, 0.4f, 1}},  {"at", {0.7f, 0.55f, 0.75f, 1}},
        {"it", {0.5f, 0.75f, 0.5f, 1}},
    };
    for (const Entry& e : kColors)
        if (areaId == e.id) return e.color;
    const uint32_t h = HashId(areaId);
    // Maps one byte of the hash to 0.4 to 0.9, avoiding near-black and full white: 0 gives 0.4,
    // 255 gives 0.9.
    auto channel = [h](int shift) { return 0.4f + 0.5f * static_cast<float>((h >> shift) & 0xff) / 255.0f; };
    return {channel(0), channel(8), channel(16), 1};
}

GameObject* Build(const std::string& areaId, engine::Transform* parent, Vec3 at) {
    GameObject* root = GameObject::Create("Landmark " + areaId, parent);
    root->transform().SetLocalPosition(at);
    Kit kit(root);
    using Builder = void (*)(Kit&, GameObject*);
    static const std::pair<const char*, Builder> kBuilders[] = {
        {"uk", Plain<BigBen>},     {"ie", Plain<RoundTower>},      {"fr", Plain<Eiffel>},
        {"be", Plain<Atomium>},    {"nl", Plain<Windmill>},        {"dk", Plain<Nyhavn>},
        {"de", Plain<BrandenburgGate>}, {"ch", Plain<Matterhorn>}, {"at", Plain<GiantWheel>},
        {"it", LeaningTower},
    };
    for (const auto& [id, build] : kBuilders)
        if (areaId == id) {
            build(kit, root);
            return root;
        }
    Obelisk(kit);
    return root;
}

GameObject* BuildOutline(const std::string& areaId, engine::Transform* parent, Vec3 at) {
    GameObject* root = Build(areaId, parent, at);
    root->SetName("Landmark outline " + areaId);
    std::vector<engine::ShapeRenderer*> parts;
    // Searches the whole subtree, so parts under an inner object, such as the leaning tower's, are
    // recoloured as well.
    root->GetComponentsInChildren(parts);
    // Pale and cool, so it reads as a plan over any ground, never as the finished landmark.
    for (engine::ShapeRenderer* r : parts) {
        const Color c = r->color;
        // Squeezes each channel into a high band but keeps a trace of the original: red 0.25
        // becomes 0.55 + 0.35 * 0.25 = 0.6375.
        r->color = {0.55f + 0.35f * c.r, 0.65f + 0.3f * c.g, 0.8f + 0.2f * c.b, kOutlineAlpha};
    }
    return root;
}

}  // namespace game::Landmarks
