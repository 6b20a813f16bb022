#include "content/hero_prefabs.h"

#include <cstdint>

#include "content/bubble_prefabs.h"
#include "engine/core/game_object.h"
#include "engine/physics/layers.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/look_at_constraint.h"
#include "engine/render/shape_renderer.h"
#include "events/hero.h"
#include "events/hero_field.h"
#include "events/lookat_main.h"

namespace game {
namespace {
using engine::Color;
using engine::GameObject;
using engine::Shape;
using engine::ShapeRenderer;
using engine::Vec3;

ShapeRenderer* Part(const char* name, engine::Transform& parent, Vec3 position, Vec3 scale, Shape shape,
                    Color color) {
    GameObject* o = GameObject::Create(name, &parent);
    o->transform().SetLocalPosition(position);
    o->transform().SetLocalScale(scale);
    auto* s = o->AddComponent<ShapeRenderer>();
    s->shape = shape;
    s->color = color;
    return s;
}

// [Units: wu] The bubble floats this far over the figure, and is picked a little wider than it is drawn
// (by the birth bubbles' margin).
constexpr float kBubbleHeight = 8;
constexpr float kBubbleRadius = 2.2f;
// The figures are drawn larger than people: they fly high over them, seen from far above.
constexpr float kFigureScale = 1.6f;

/// What a hero wears on its back.
enum class Back : uint8_t { Cape, BatWings, Wings };
/// What tells the heroes apart.
struct HeroLook {
    const char* name;
    const char* message;
    Color body, back, skin, emblem, glass;
    Shape emblemShape;
    Back backKind;
};

// A figure flying head first along its local x axis, made to read from above: a body lying along x, the
// head in front, and on its back a cape trailing behind, bat wings or feathered wings spread to the sides,
// with the emblem between them.
void Figure(engine::Transform& root, const HeroLook& look) {
    GameObject* model = GameObject::Create("Model", &root);
    engine::Transform& m = model->transform();
    m.SetLocalScale(Vec3::One() * kFigureScale);
    Part("Body", m, {0, 0, 0}, {2.6f, 1.1f, 1.3f}, Shape::Sphere, look.body);
    Part("Head", m, {1.75f, 0.25f, 0}, {1.1f, 1.1f, 1.1f}, Shape::Sphere, look.skin);
    switch (look.backKind) {
        case Back::Cape:
            Part("Cape", m, {-1.9f, 0.35f, 0}, {2.4f, 0.12f, 1.7f}, Shape::Cube, look.back);
            break;
        case Back::BatWings:
            for (float side : {-1.0f, 1.0f}) {
                Part("Wing", m, {-0.3f, 0.3f, side * 1.9f}, {1.6f, 0.12f, 2.6f}, Shape::Pyramid, look.back);
                Part("Ear", m, {1.8f, 0.85f, side * 0.3f}, {0.3f, 0.6f, 0.3f}, Shape::Pyramid, look.body);
            }
            break;
        case Back::Wings:
            for (float side : {-1.0f, 1.0f})
                Part("Wing", m, {-0.3f, 0.45f, side * 1.5f}, {1.3f, 0.15f, 2.1f}, Shape::Sphere, look.back);
            break;
    }
    Part("Emblem", m, {0.1f, 0.65f, 0}, {0.8f, 0.8f, 0.8f}, look.emblemShape, look.emblem);
}

// The tap target: a glass ball with the hero's emblem inside, on the "Bubble" layer, hidden until a pass.
GameObject* Bubble(engine::Transform& root, Hero& hero, const HeroLook& look) {
    GameObject* bubble = GameObject::Create("Bubble", &root);
    bubble->transform().SetLocalPosition({0, kBubbleHeight, 0});
    bubble->SetLayer(engine::Layers::NameToLayer("Bubble"));
    auto* pick = bubble->AddComponent<engine::SphereCollider>();
    pick->SetRadius(kBubbleRadius + BubblePrefabs::kPickMargin);
    auto* pop = bubble->AddComponent<HeroBubble>();
    pop->coll = pick;
    pop->hero = &hero;
    engine::Transform& b = bubble->transform();
    // The emblem inside turns to the player, as a bubble's baby does.
    GameObject* inside = &Part("Inside", b, {}, Vec3::One() * kBubbleRadius * 1.1f, look.emblemShape, look.emblem)->gameObject();
    inside->AddComponent<engine::LookAtConstraint>();
    inside->AddComponent<LookatMain>();
    Part("Glass", b, {}, Vec3::One() * kBubbleRadius * 2, Shape::Sphere, look.glass);
    auto* sparkle = Part("Sparkle", b, {}, Vec3::One() * kBubbleRadius, Shape::Spark, {1, 1, 0.85f, 1});
    sparkle->motion = engine::ParticleMotion::Rise;
    sparkle->particleCount = 6;
    sparkle->particleSize = 0.3f;
    sparkle->spread = 1.1f;
    sparkle->rise = 1.2f;
    sparkle->period = 1.0f;
    bubble->SetActive(false);
    return bubble;
}

// The line object at the hero's hands and the cylinder that draws its beam.
BeamLine* Beam(engine::Transform& root, Color color, float width) {
    GameObject* o = GameObject::Create("Beam", &root);
    o->transform().SetLocalPosition(Vec3{1.2f, -0.6f, 0} * kFigureScale);
    auto* beam = o->AddComponent<BeamLine>();
    beam->width = width;
    beam->ray = Part("Ray", o->transform(), {}, Vec3::One(), Shape::Cylinder, color);
    beam->ray->gameObject().SetActive(false);
    return beam;
}

// A glow around the hero while its field works.
GameObject* Aura(engine::Transform& root, Shape shape, Color color, int count, float size) {
    ShapeRenderer* glow = Part("Aura", root, {}, Vec3::One() * size, shape, color);
    glow->motion = engine::ParticleMotion::Rise;
    glow->particleCount = count;
    glow->particleSize = 0.18f;
    glow->spread = 1.0f;
    glow->rise = 0.6f;
    glow->period = 1.4f;
    glow->gameObject().SetActive(false);
    return &glow->gameObject();
}

template <class Field>
Hero* MakeHero(engine::Transform& holder, GameObject* patrol, const HeroLook& look, float cooldown, float radius) {
    GameObject* root = GameObject::Create(look.name, &holder);
    // Out of sight and idle until its first frame schedules the first pass.
    root->transform().SetPosition(Hero::kOutOfSight);
    Figure(root->transform(), look);
    auto* field = root->AddComponent<Field>();
    field->cooldownDuration = cooldown;
    field->radius = radius;
    field->SetEnabled(false);
    auto* hero = root->AddComponent<Hero>();
    hero->heroName = look.name;
    hero->message = look.message;
    hero->field = field;
    hero->patrolParent = patrol;
    hero->defaultParent = &holder.gameObject();
    hero->bubble = Bubble(root->transform(), *hero, look);
    return hero;
}

constexpr Color kSkin{0.98f, 0.83f, 0.7f, 1};
}  // namespace

void HeroPrefabs::Build(engine::Transform& holder) {
    GameObject* patrol = GameObject::Create("Patrol", &holder);
    patrol->AddComponent<HeroPatrol>();

    const HeroLook cupid{kCupid, "Love is in the air", {1.0f, 0.6f, 0.75f, 1}, {1, 1, 1, 1}, kSkin,
                         {0.95f, 0.15f, 0.4f, 1}, {1.0f, 0.8f, 0.9f, 0.35f}, Shape::Heart, Back::Wings};
    Hero* c = MakeHero<CupidField>(holder, patrol, cupid, 10, 15);
    // Cupid's field shows as hearts around it; each woman it reaches gets her own hearts too.
    c->field->aura = Aura(c->transform(), Shape::Heart, {1.0f, 0.35f, 0.6f, 1}, 14, 14);

    const HeroLook bat{kBat, "Catch the murderers", {0.2f, 0.2f, 0.26f, 1}, {0.3f, 0.12f, 0.4f, 1}, kSkin,
                       {1.0f, 0.85f, 0.2f, 1}, {0.6f, 0.55f, 0.8f, 0.35f}, Shape::Sphere, Back::BatWings};
    Hero* b = MakeHero<BatField>(holder, patrol, bat, 3, 0);
    auto* batField = static_cast<BatField*>(b->field.Get());
    batField->lineRenderer = Beam(b->transform(), {0.75f, 0.45f, 1.0f, 0.85f}, 0.5f);
    batField->aura = Aura(b->transform(), Shape::Spark, {0.7f, 0.5f, 1.0f, 1}, 10, 6);

    const HeroLook super{kSuperHero, "Clear the skies of danger", {0.2f, 0.35f, 0.9f, 1}, {0.95f, 0.2f, 0.2f, 1},
                         kSkin, {1.0f, 0.85f, 0.2f, 1}, {0.7f, 0.85f, 1.0f, 0.35f}, Shape::Sphere, Back::Cape};
    Hero* s = MakeHero<SuperField>(holder, patrol, super, 2, 35);
    auto* superField = static_cast<SuperField*>(s->field.Get());
    superField->lineRenderer = Beam(s->transform(), {1.0f, 0.95f, 0.55f, 0.9f}, 0.7f);
    superField->aura = Aura(s->transform(), Shape::Spark, {1.0f, 0.9f, 0.3f, 1}, 10, 6);
}

}  // namespace game
