#include "content/person_prefab.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "population/human.h"
#include "population/nav_agent_observable.h"

namespace game {

engine::Prefab MakePersonPrefab(const PersonTemplateSettings& settings, const PersonEffectTemplates& effects,
                                const std::shared_ptr<TemplateProxy>& self) {
    std::weak_ptr<TemplateProxy> weakSelf = self;
    engine::Prefab prefab("Person", [settings, effects, weakSelf](engine::Scene& scene, engine::Transform* parent) {
        engine::GameObject* root = scene.CreateGameObject("Person", parent);
        engine::GameObject* model = scene.CreateGameObject("Model", &root->transform());
        engine::GameObject* belly = scene.CreateGameObject("Belly", &model->transform());
        belly->transform().SetLocalScale(engine::Vec3::Zero());
        belly->SetActive(false);

        auto* agent = root->AddComponent<engine::NavMeshAgent>();
        agent->SetSpeed(settings.agent.speed);
        agent->SetAcceleration(settings.agent.acceleration);
        agent->SetAngularSpeed(settings.agent.angularSpeed);
        agent->SetRadius(settings.agent.radius);
        agent->SetStoppingDistance(settings.agent.stoppingDistance);
        agent->SetAutoBraking(settings.agent.autoBraking);
        agent->SetAvoidancePriority(settings.agent.avoidancePriority);

        auto* look = root->AddComponent<HumanAppearance>();
        look->forms = settings.forms;
        look->hairColorCount = settings.hairColorCount;
        look->skinColorCount = settings.skinColorCount;
        look->modelRoot = model;
        look->belly = belly;

        auto* human = root->AddComponent<Human>();
        human->child = weakSelf.lock();
        human->heartParticles.source = effects.heartParticles;
        human->birthBubble.source = effects.birthBubble;
        human->moneyBubble.source = effects.moneyBubble;
        human->coin.source = effects.coin;

        root->AddComponent<NavAgentObservable>();
        return root;
    });
    if (self) self->prefab = prefab;
    return prefab;
}

engine::Prefab MakeHeartParticlesPrefab() {
    return engine::Prefab("HeartParticles", [](engine::Scene& scene, engine::Transform* parent) {
        engine::GameObject* hearts = scene.CreateGameObject("HeartParticles", parent);
        hearts->transform().SetLocalScale(engine::Vec3::Zero());
        return hearts;
    });
}

engine::Prefab MakeCoinPrefab() {
    return engine::Prefab("Coin", [](engine::Scene& scene, engine::Transform* parent) {
        engine::GameObject* coin = scene.CreateGameObject("Coin", parent);
        engine::RectTransform& rect = engine::RectTransform::Of(*coin);
        rect.SetSizeDelta({96, 96});
        auto* image = coin->AddComponent<engine::UIImage>();
        image->SetSprite("coin");
        image->SetRaycastTarget(false);
        return coin;
    });
}

}  // namespace game
