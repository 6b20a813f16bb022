#include "content/hazard_prefabs.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/shape_renderer.h"
#include "events/earth_shaker.h"
#include "events/environmental_hazard.h"
#include "events/hazard_info.h"
#include "events/hero_info.h"
#include "events/meteor.h"

namespace game {
namespace {
using engine::Color;
using engine::GameObject;
using engine::Shape;
using engine::ShapeRenderer;
using engine::Vec3;

ShapeRenderer* AddShape(GameObject* o, Shape shape, Color color) {
    auto* s = o->AddComponent<ShapeRenderer>();
    s->shape = shape;
    s->color = color;
    return s;
}

GameObject* Part(engine::Scene& scene, const char* name, engine::Transform* parent, Vec3 position, Vec3 scale,
                 Shape shape, Color color) {
    GameObject* o = scene.CreateGameObject(name, parent);
    o->transform().SetLocalPosition(position);
    o->transform().SetLocalScale(scale);
    AddShape(o, shape, color);
    return o;
}

HazardInfo* Marker(GameObject* root, GameObject* pivot) {
    auto* info = root->AddComponent<HazardInfo>();
    info->visualPivot = pivot;
    return info;
}
}  // namespace

std::shared_ptr<const HeroTemplate> HazardPrefabs::SuperHero() {
    static const auto hero = [] {
        auto t = std::make_shared<HeroTemplate>();
        t->name = "Super hero";
        t->sprite = "emoji:1f9b8";
        t->color = {0.95f, 0.25f, 0.25f, 1};
        t->prefab = engine::Prefab("SuperHero", [](engine::Scene& scene, engine::Transform* parent) {
            GameObject* root = scene.CreateGameObject("SuperHero", parent);
            // Hovers over the crowd: a caped figure of solids.
            GameObject* body = Part(scene, "Body", &root->transform(), {0, 4, 0}, {1.4f, 2.6f, 1.4f},
                                    Shape::Cylinder, {0.2f, 0.35f, 0.9f, 1});
            Part(scene, "Head", &body->transform(), {0, 0.7f, 0}, {0.8f, 0.4f, 0.8f}, Shape::Sphere,
                 {0.98f, 0.83f, 0.7f, 1});
            Part(scene, "Cape", &body->transform(), {0, 0, -0.45f}, {1.1f, 0.9f, 0.2f}, Shape::Cube,
                 {0.95f, 0.2f, 0.2f, 1});
            auto* glow = Part(scene, "Glow", &root->transform(), {0, 4, 0}, {2, 2, 2}, Shape::Spark,
                              {1, 0.9f, 0.3f, 1})
                             ->GetComponent<ShapeRenderer>();
            glow->motion = engine::ParticleMotion::Rise;
            glow->particleCount = 8;
            root->AddComponent<HeroInfo>()->visualPivot = body;
            root->AddComponent<HazardBuster>();
            return root;
        });
        return std::shared_ptr<const HeroTemplate>(t);
    }();
    return hero;
}

std::shared_ptr<const HazardTemplate> HazardPrefabs::Meteor() {
    static const auto meteor = [] {
        auto t = std::make_shared<HazardTemplate>();
        t->hazardName = "Meteor";
        t->sprite = "emoji:2604";
        t->counter = SuperHero();
        t->prefab = engine::Prefab("Meteor", [](engine::Scene& scene, engine::Transform* parent) {
            GameObject* root = scene.CreateGameObject("Meteor", parent);
            GameObject* pivot = scene.CreateGameObject("Pivot", &root->transform());
            // Falls in at a slant: the pivot leans the fall line, the rock slides down it.
            pivot->transform().SetLocalRotation(engine::Quat::AngleAxis(20, Vec3::Right()));
            GameObject* rock = Part(scene, "Rock", &pivot->transform(), {0, game::Meteor::kFallHeight, 0},
                                    {5, 5, 5}, Shape::Sphere, {0.45f, 0.3f, 0.22f, 1});
            auto* fire = Part(scene, "Fire", &rock->transform(), {0, 0.2f, 0}, {1.3f, 1.3f, 1.3f}, Shape::Spark,
                              {1, 0.55f, 0.1f, 1})
                             ->GetComponent<ShapeRenderer>();
            fire->motion = engine::ParticleMotion::Rise;
            fire->particleCount = 12;
            fire->rise = 4;
            fire->period = 0.5f;
            GameObject* boom = Part(scene, "Explosion", &root->transform(), {0, 1, 0}, {9, 9, 9}, Shape::Sphere,
                                    {1, 0.5f, 0.1f, 1});
            auto* burst = boom->GetComponent<ShapeRenderer>();
            burst->shape = Shape::Spark;
            burst->motion = engine::ParticleMotion::Burst;
            burst->particleCount = 40;
            burst->particleSize = 0.25f;
            burst->spread = 1.4f;
            burst->period = 1.5f;
            boom->SetActive(false);
            auto* m = root->AddComponent<game::Meteor>();
            m->visualPivot = pivot;
            m->visual = rock;
            m->explosion = boom;
            Marker(root, rock);
            return root;
        });
        return std::shared_ptr<const HazardTemplate>(t);
    }();
    return meteor;
}

std::shared_ptr<const HazardTemplate> HazardPrefabs::Storm() {
    static const auto storm = [] {
        auto t = std::make_shared<HazardTemplate>();
        t->hazardName = "Storm";
        t->sprite = "emoji:1f32a";
        t->counter = SuperHero();
        t->prefab = engine::Prefab("Storm", [](engine::Scene& scene, engine::Transform* parent) {
            GameObject* root = scene.CreateGameObject("Storm", parent);
            // Unit size: the hazard's scale is its radius.
            GameObject* cloud = Part(scene, "Cloud", &root->transform(), {0, 1.6f, 0}, {2.2f, 0.7f, 2.2f},
                                     Shape::Sphere, {0.3f, 0.32f, 0.38f, 0.85f});
            Part(scene, "Funnel", &root->transform(), {0, 0.2f, 0}, {0.7f, 1.4f, 0.7f}, Shape::Cone,
                 {0.55f, 0.58f, 0.65f, 0.7f});
            auto* rain = Part(scene, "Rain", &root->transform(), {0, 0, 0}, {1, 1, 1}, Shape::Spark,
                              {0.6f, 0.75f, 1, 1})
                             ->GetComponent<ShapeRenderer>();
            rain->motion = engine::ParticleMotion::Rise;
            rain->particleCount = 16;
            rain->particleSize = 0.15f;
            rain->spread = 1;
            rain->rise = 1.4f;
            rain->period = 0.7f;
            root->AddComponent<EnvironmentalHazard>();
            root->AddComponent<EarthShaker>();
            Marker(root, cloud);
            return root;
        });
        return std::shared_ptr<const HazardTemplate>(t);
    }();
    return storm;
}

std::vector<std::shared_ptr<const HazardTemplate>> HazardPrefabs::All() { return {Meteor(), Storm()}; }

}  // namespace game
