#include "content/bubble_prefabs.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/layers.h"
#include "engine/physics/sphere_collider.h"
#include "population/poppable_bubble.h"

namespace game::BubblePrefabs {
namespace {

engine::Prefab MakeBubble(const std::string& name, float radius) {
    return engine::Prefab(name, [name, radius](engine::Scene& scene, engine::Transform* parent) {
        engine::GameObject* root = scene.CreateGameObject(name, parent);
        root->SetLayer(engine::Layers::NameToLayer("Bubble"));
        root->AddComponent<PoppableBubble>();
        root->AddComponent<engine::SphereCollider>()->SetRadius(radius);
        return root;
    });
}

}  // namespace

const engine::Prefab& BirthBubble() {
    static const engine::Prefab prefab = MakeBubble("BirthBubble", kBirthBubbleRadius);
    return prefab;
}

const engine::Prefab& MoneyBubble() {
    static const engine::Prefab prefab = MakeBubble("MoneyBubble", kMoneyBubbleRadius);
    return prefab;
}

}  // namespace game::BubblePrefabs
