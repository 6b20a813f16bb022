#include "content/bubble_prefabs.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/layers.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/trail_renderer.h"
#include "population/bubble_presenter.h"
#include "population/poppable_bubble.h"

namespace game::BubblePrefabs {
namespace {

// A child drawn as `shape`: the bubble's root scale (its pop-in and pop-out) carries it.
engine::ShapeRenderer* AddVisual(engine::Scene& scene, engine::GameObject* parent, const char* name,
                                 engine::Shape shape, engine::Color color, engine::Vec3 size, engine::Vec3 at = {}) {
    engine::GameObject* o = scene.CreateGameObject(name, &parent->transform());
    o->transform().SetLocalPosition(at);
    o->transform().SetLocalScale(size);
    auto* r = o->AddComponent<engine::ShapeRenderer>();
    r->shape = shape;
    r->color = color;
    return r;
}

engine::Vec3 Uniform(float size) { return {size, size, size}; }

// What a bubble looks like: the colours of its glass, rim and burst, and what floats inside.
struct BubbleLook {
    engine::Color glass, rim, burst;
    bool baby;  // a swaddled baby inside (birth) or a coin (money)
};

engine::Prefab PopBurst(const std::string& name, engine::Color color) {
    return engine::Prefab(name, [=](engine::Scene& scene, engine::Transform* parent) {
        engine::GameObject* root = scene.CreateGameObject(name, parent);
        auto* sparks = root->AddComponent<engine::ShapeRenderer>();
        sparks->shape = engine::Shape::Spark;
        sparks->color = color;
        sparks->motion = engine::ParticleMotion::Burst;
        sparks->particleCount = 14;
        sparks->particleSize = 1.1f;
        sparks->spread = 6.0f;
        sparks->rise = 3.0f;
        sparks->period = 0.6f;
        return root;
    });
}

// The ball (glass, a bold rim that faces the camera, what floats inside, a tap cue ring) on a child that
// the presenter turns, breathes and lifts; the pick sphere on the root follows the ball.
engine::Prefab MakeBubble(const std::string& name, float radius, float height, const BubbleLook& look) {
    const engine::Prefab burst = PopBurst(name + "Burst", look.burst);
    return engine::Prefab(name, [=](engine::Scene& scene, engine::Transform* parent) {
        engine::GameObject* root = scene.CreateGameObject(name, parent);
        root->SetLayer(engine::Layers::NameToLayer("Bubble"));
        root->AddComponent<PoppableBubble>();
        auto* pick = root->AddComponent<engine::SphereCollider>();
        pick->SetCenter({0, height, 0});
        pick->SetRadius(radius + kPickMargin);
        if (height > radius + kPickMargin) {
            // A ball high over the mother's head: a tap on her pops it too.
            engine::GameObject* stand = scene.CreateGameObject("Stand", &root->transform());
            stand->SetLayer(root->layer());
            auto* reach = stand->AddComponent<engine::SphereCollider>();
            reach->SetCenter({0, kStandRadius * 0.75f, 0});  // reaches a little below her feet
            reach->SetRadius(kStandRadius);
        }
        engine::GameObject* ball = scene.CreateGameObject("Ball", &root->transform());
        ball->transform().SetLocalPosition({0, height, 0});
        const float d = radius * 2;
        if (look.baby) {
            // A swaddled baby: blanket, face, two eyes and a dummy, seen from the front (-z faces the eye).
            AddVisual(scene, ball, "Blanket", engine::Shape::Sphere, {0.55f, 0.78f, 1.0f, 1}, {d * 0.62f, d * 0.5f, d * 0.3f},
                      {0, -radius * 0.3f, 0});
            AddVisual(scene, ball, "Face", engine::Shape::Sphere, {1.0f, 0.84f, 0.7f, 1}, Uniform(d * 0.42f),
                      {0, radius * 0.22f, -radius * 0.12f});
            for (float side : {-1.0f, 1.0f})
                AddVisual(scene, ball, "Eye", engine::Shape::Sphere, {0.12f, 0.1f, 0.12f, 1}, Uniform(d * 0.07f),
                          {side * radius * 0.16f, radius * 0.3f, -radius * 0.52f});
            AddVisual(scene, ball, "Dummy", engine::Shape::Coin, {1.0f, 0.45f, 0.65f, 1}, Uniform(d * 0.12f),
                      {0, radius * 0.08f, -radius * 0.55f});
        } else {
            AddVisual(scene, ball, "Inside", engine::Shape::Coin, {0.98f, 0.78f, 0.15f, 1}, Uniform(radius * 1.2f));
        }
        AddVisual(scene, ball, "Glass", engine::Shape::Sphere, look.glass, Uniform(d));
        AddVisual(scene, ball, "Rim", engine::Shape::Ring, look.rim, Uniform(d * 1.04f), {0, 0, -radius * 0.2f});
        engine::ShapeRenderer* cue =
            AddVisual(scene, ball, "TapCue", engine::Shape::Ring, {1, 1, 1, 0.95f}, Uniform(d * 1.15f), {0, 0, -radius * 0.25f});
        root->AddComponent<BubblePresenter>()->Setup(ball, radius, pick, cue, burst);
        return root;
    });
}

}  // namespace

const engine::Prefab& BirthBubble() {
    static const engine::Prefab prefab =
        MakeBubble("BirthBubble", kBirthBubbleRadius, kBirthBubbleHeight,
                   {{0.85f, 0.93f, 1.0f, 0.35f}, {1.0f, 0.4f, 0.62f, 1}, {1.0f, 0.6f, 0.8f, 1}, true});
    return prefab;
}

const engine::Prefab& MoneyBubble() {
    static const engine::Prefab prefab =
        MakeBubble("MoneyBubble", kMoneyBubbleRadius, kMoneyBubbleHeight,
                   {{1.0f, 0.95f, 0.7f, 0.35f}, {0.95f, 0.68f, 0.1f, 1}, {1.0f, 0.9f, 0.4f, 1}, false});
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
