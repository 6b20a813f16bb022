/*
 * Defines the person, heart and coin prefabs as functions that assemble a fresh object tree for
 * each instance. A person is split into a root that moves and a model that is drawn, with the
 * components linked to each other as they are added. Effects are prepared once per template and
 * shared by its people. The template proxy ties the person prefab back to itself, so a person can
 * refer to the template for its children.
 */
#include "content/person_prefab.h"

#include "engine/audio/sound_on_enable.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/shape_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "population/human.h"
#include "population/nav_agent_observable.h"

namespace game {
namespace {
constexpr float kBellyTermScale = 100.0f;  // the belly object's scale when the babies are due
}  // namespace

engine::Prefab MakePersonPrefab(const PersonTemplateSettings& settings, const PersonEffectTemplates& effects,
                                const std::shared_ptr<TemplateProxy>& self) {
    // The proxy will hold the prefab, whose build function holds this pointer. A strong one would
    // close a cycle and keep both alive forever.
    std::weak_ptr<TemplateProxy> weakSelf = self;
    // One set of effect pools for every person of this template.
    std::shared_ptr<const PersonEffects> sharedEffects =
        Human::EffectsOf(effects.heartParticles, effects.birthBubble, effects.moneyBubble, effects.coin);
    // Captures the settings by value, since instances are built long after the caller's reference
    // may be gone. Later edits to the caller's settings do not reach this prefab.
    engine::Prefab prefab("Person", [settings, sharedEffects, weakSelf](engine::Scene& scene, engine::Transform* parent) {
        engine::GameObject* root = scene.CreateGameObject("Person", parent);
        engine::GameObject* model = scene.CreateGameObject("Model", &root->transform());
        // Scales the model rather than the root, so the agent's object keeps its own scale while
        // the belly below the model follows it.
        model->transform().SetLocalScale(engine::Vec3::One() * settings.modelScale);
        engine::GameObject* belly = scene.CreateGameObject("Belly", &model->transform());
        belly->transform().SetLocalScale(engine::Vec3::Zero());
        // Starts inactive and at zero scale, so a new person shows no belly until a pregnancy
        // brings it up.
        belly->SetActive(false);

        auto* agent = root->AddComponent<engine::NavMeshAgent>();
        agent->SetSpeed(settings.agent.speed);
        agent->SetAcceleration(settings.agent.acceleration);
        agent->SetAngularSpeed(settings.agent.angularSpeed);
        agent->SetRadius(settings.agent.radius);
        agent->SetStoppingDistance(settings.agent.stoppingDistance);
        agent->SetAutoBraking(settings.agent.autoBraking);
        agent->SetAvoidancePriority(settings.agent.avoidancePriority);

        auto* figure = model->AddComponent<engine::FigureRenderer>();
        figure->SetPalette(settings.palette);
        // A pregnancy grows the belly object from scale 10 to 100 (Human::StartPregnancy): at term the
        // figure shows the belly at its modelled size, not a hundred times over.
        figure->SetBelly(belly, kBellyTermScale);

        auto* look = root->AddComponent<HumanAppearance>();
        look->figure = figure;
        look->forms = settings.forms;
        look->hairColorCount = settings.hairColorCount;
        look->skinColorCount = settings.skinColorCount;
        look->modelRoot = model;
        look->belly = belly;

        auto* human = root->AddComponent<Human>();
        // Locked at each instantiation, not when the prefab is made. If the proxy is gone by then,
        // or none was given, the result is an empty pointer.
        human->child = weakSelf.lock();
        human->effects = sharedEffects;

        root->AddComponent<NavAgentObservable>();
        return root;
    });
    // Completes the loop: the proxy handed to each person as its child template now leads to this
    // same prefab. It must happen before the first person uses the proxy; without a proxy the
    // prefab is simply returned.
    if (self) self->prefab = prefab;
    return prefab;
}

std::shared_ptr<const engine::FigurePalette> PersonTemplateSettings::DefaultPersonPalette() {
    // Built on the first call, which the language makes thread-safe for a local static, and then
    // shared by later callers. It is handed out as const because a change would show on everyone
    // using it.
    static const auto palette = [] {
        auto p = std::make_shared<engine::FigurePalette>();
        p->skin = {{0.98f, 0.83f, 0.7f, 1}, {0.91f, 0.72f, 0.55f, 1}, {0.78f, 0.56f, 0.38f, 1},
                   {0.55f, 0.36f, 0.24f, 1}, {0.36f, 0.23f, 0.15f, 1}};
        p->hair = {{0.24f, 0.17f, 0.13f, 1}, {0.42f, 0.26f, 0.13f, 1}, {0.62f, 0.38f, 0.16f, 1},
                   {0.93f, 0.8f, 0.42f, 1}, {0.75f, 0.25f, 0.1f, 1}, {0.82f, 0.82f, 0.85f, 1}};
        p->body = {engine::Color{0.2f, 0.45f, 0.85f, 1}, engine::Color{0.9f, 0.3f, 0.3f, 1},
                   engine::Color{0.25f, 0.7f, 0.35f, 1}, engine::Color{0.95f, 0.7f, 0.2f, 1}};
        p->pink = {1.0f, 0.45f, 0.75f, 1};
        return std::shared_ptr<const engine::FigurePalette>(std::move(p));
    }();
    return palette;
}

engine::Prefab MakeHeartParticlesPrefab() {
    return engine::Prefab("HeartParticles", [](engine::Scene& scene, engine::Transform* parent) {
        engine::GameObject* hearts = scene.CreateGameObject("HeartParticles", parent);
        // Invisible until the person's tween raises the scale, so code that takes these hearts
        // without scaling them shows nothing.
        hearts->transform().SetLocalScale(engine::Vec3::Zero());
        // Hearts drifting up over the couple; the person's scale tween grows and shrinks them.
        auto* shape = hearts->AddComponent<engine::ShapeRenderer>();
        shape->shape = engine::Shape::Heart;
        shape->color = {0.95f, 0.2f, 0.4f, 1};
        shape->motion = engine::ParticleMotion::Rise;
        shape->particleCount = 5;
        shape->particleSize = 1.4f;
        shape->spread = 1.2f;
        shape->rise = 3.5f;
        shape->period = 1.6f;
        // A burst of hearts once, the moment the couple starts (the pool enables the object at each lease).
        engine::GameObject* burst = scene.CreateGameObject("HeartBurst", &hearts->transform());
        // The burst has its own renderer on a child object because its motion differs from the
        // rising hearts. As a child it also follows their scale, so it too is invisible while that
        // is zero.
        auto* pop = burst->AddComponent<engine::ShapeRenderer>();
        pop->shape = engine::Shape::Heart;
        pop->color = {1.0f, 0.35f, 0.55f, 1};
        pop->motion = engine::ParticleMotion::Burst;
        pop->particleCount = 8;
        pop->particleSize = 1.1f;
        pop->spread = 4.0f;
        pop->rise = 3.0f;
        pop->period = 0.8f;
        // The hearts are leased when a couple starts mating: that is when the heart sound plays.
        hearts->AddComponent<engine::SoundOnEnable>()->sound = engine::Sound::Heart;
        return hearts;
    });
}

engine::Prefab MakeCoinPrefab() {
    return engine::Prefab("Coin", [](engine::Scene& scene, engine::Transform* parent) {
        engine::GameObject* coin = scene.CreateGameObject("Coin", parent);
        engine::RectTransform& rect = engine::RectTransform::Of(*coin);
        rect.SetSizeDelta({96, 96});
        auto* image = coin->AddComponent<engine::UIImage>();
        image->SetSprite("emoji:1fa99");  // the coin emoji
        // The coin is only a picture: a tap on it should reach the button underneath.
        image->SetRaycastTarget(false);
        return coin;
    });
}

}  // namespace game
