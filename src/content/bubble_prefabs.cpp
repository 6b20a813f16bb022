#include "content/bubble_prefabs.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/layers.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/trail_renderer.h"
#include "population/poppable_bubble.h"

namespace game::BubblePrefabs {
namespace {

// A child drawn as `shape`: the bubble's root scale (its pop-in and pop-out) carries it.
void AddVisual(engine::Scene& scene, engine::GameObject* root, const char* name, engine::Shape shape,
               engine::Color color, float size, engine::Vec3 at = {}) {
    engine::GameObject* o = scene.CreateGameObject(name, &root->transform());
    o->transform().SetLocalPosition(at);
    o->transform().SetLocalScale({size, size, size});
    auto* r = o->AddComponent<engine::ShapeRenderer>();
    r->shape = shape;
    r->color = color;
}

// The glassy ball the size of the pick sphere, and what floats inside it.
engine::Prefab MakeBubble(const std::string& name, float radius, float height, engine::Shape inside,
                          engine::Color glass, engine::Color insideColor) {
    return engine::Prefab(name, [=](engine::Scene& scene, engine::Transform* parent) {
        engine::GameObject* root = scene.CreateGameObject(name, parent);
        root->SetLayer(engine::Layers::NameToLayer("Bubble"));
        root->AddComponent<PoppableBubble>();
        auto* pick = root->AddComponent<engine::SphereCollider>();
        pick->SetCenter({0, height, 0});
        pick->SetRadius(std::max(radius, height) + kPickMargin);
        const engine::Vec3 centre{0, height, 0};
        AddVisual(scene, root, "Inside", inside, insideColor, radius * 1.1f, centre);
        AddVisual(scene, root, "Glass", engine::Shape::Sphere, glass, radius * 2, centre);
        return root;
    });
}

}  // namespace

const engine::Prefab& BirthBubble() {
    static const engine::Prefab prefab =
        MakeBubble("BirthBubble", kBirthBubbleRadius, kBirthBubbleHeight, engine::Shape::Heart,
                   {0.75f, 0.9f, 1.0f, 0.45f}, {1.0f, 0.45f, 0.65f, 1});
    return prefab;
}

const engine::Prefab& MoneyBubble() {
    static const engine::Prefab prefab =
        MakeBubble("MoneyBubble", kMoneyBubbleRadius, kMoneyBubbleHeight, engine::Shape::Coin,
                   {1.0f, 0.92f, 0.55f, 0.45f}, {0.98f, 0.78f, 0.15f, 1});
    return prefab;
}

const engine::Prefab& TapEffect() {
    static const engine::Prefab prefab("TapEffect", [](engine::Scene& scene, engine::Transform* parent) {
        engine::GameObject* root = scene.CreateGameObject("TapEffect", parent);
        auto* sparks = root->AddComponent<engine::ShapeRenderer>();
        sparks->shape = engine::Shape::Spark;
        sparks->color = {1.0f, 0.95f, 0.6f, 1};
        sparks->motion = engine::ParticleMotion::Burst;
        sparks->particleCount = 10;
        sparks->particleSize = 0.9f;
        sparks->spread = 3.0f;
        sparks->rise = 1.5f;
        sparks->period = 0.6f;
        return root;
    });
    return prefab;
}

engine::TrailRenderer* BuildSwipeTrail() {
    engine::GameObject* o = engine::GameObject::Create("SwipeTrail");
    auto* trail = o->AddComponent<engine::TrailRenderer>();
    trail->SetTime(0.35f);
    trail->SetMinVertexDistance(0.3f);
    trail->width = 1.6f;
    trail->color = {1, 1, 1, 0.85f};
    return trail;
}

}  // namespace game::BubblePrefabs
