/*
 * Describes the hazards and the heroes that counter them as templates, each pairing display data
 * (name, sprite) with a prefab that builds the object from simple shapes or a walking figure. Each
 * accessor keeps its template in a function-local static: the first call makes it, later calls
 * hand out the same shared pointer. A hazard's template holds its counter hero's, so asking for a
 * hazard also creates the hero's template. The builder lambdas run later, when a prefab is
 * instantiated into a scene, and mark the root with a HazardInfo or HeroInfo naming the visual
 * part.
 */
#include "content/hazard_prefabs.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/shape_renderer.h"
#include "events/earth_quake.h"
#include "events/earth_shaker.h"
#include "events/environmental_hazard.h"
#include "events/hazard_info.h"
#include "events/hero_info.h"
#include "events/hunters.h"
#include "events/infection.h"
#include "events/meteor.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/figure_renderer.h"
#include "population/human_appearance.h"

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

// Creates through the scene it is given, not the current one, so a prefab's parts land in the same
// scene as its root. Position and scale are relative to the parent, so a part under a scaled
// parent is stretched with it. Callers that need the renderer fetch it from the returned object.
GameObject* Part(engine::Scene& scene, const char* name, engine::Transform* parent, Vec3 position, Vec3 scale,
                 Shape shape, Color color) {
    GameObject* o = scene.CreateGameObject(name, parent);
    o->transform().SetLocalPosition(position);
    o->transform().SetLocalScale(scale);
    AddShape(o, shape, color);
    return o;
}

// Used by the builders that write out their prefab themselves; Hazard() does the same step for the
// others, so they must not call this as well.
HazardInfo* Marker(GameObject* root, GameObject* pivot) {
    auto* info = root->AddComponent<HazardInfo>();
    info->visualPivot = pivot;
    return info;
}
// Figures are drawn at twice life size, as people are, to read at the start-up zoom.
constexpr float kFigureScale = 2.0f;

// Each palette gets the same six hair colours, while skin and clothes vary. The number of hair
// colours is repeated as hairColorCount in Looks, and the two must change together.
std::shared_ptr<const engine::FigurePalette> Palette(std::vector<Color> skin, std::array<Color, 4> body) {
    auto p = std::make_shared<engine::FigurePalette>();
    p->skin = std::move(skin);
    p->hair = {{0.1f, 0.08f, 0.07f, 1}, {0.35f, 0.2f, 0.1f, 1}, {0.62f, 0.38f, 0.16f, 1},
               {0.93f, 0.8f, 0.42f, 1}, {0.75f, 0.25f, 0.1f, 1}, {0.82f, 0.82f, 0.85f, 1}};
    p->body = body;
    return p;
}
// Five tones, matched by the five green skins of the infected: a look that refers to a skin by its
// index stays in range in either palette.
const std::vector<Color> kPlainSkin{{0.98f, 0.83f, 0.7f, 1}, {0.91f, 0.72f, 0.55f, 1}, {0.78f, 0.56f, 0.38f, 1},
                                    {0.55f, 0.36f, 0.24f, 1}, {0.36f, 0.23f, 0.15f, 1}};

// A walking figure: an agent at the root, the figure on a "Model" child. Returns the model.
GameObject* Walker(engine::Scene& scene, GameObject* root, std::shared_ptr<const engine::FigurePalette> palette,
                   float speed, engine::FigureForm form) {
    // The agent belongs on the root, because the root is what moves over the navmesh; the model is
    // only carried along. Speed comes from the caller, while acceleration, turning and radius are
    // the defaults of NavAgentParams.
    auto* agent = root->AddComponent<engine::NavMeshAgent>();
    engine::NavAgentParams params;
    agent->SetSpeed(speed);
    agent->SetAcceleration(params.acceleration);
    agent->SetAngularSpeed(params.angularSpeed);
    agent->SetRadius(params.radius);
    agent->SetAvoidancePriority(10);
    GameObject* model = scene.CreateGameObject("Model", &root->transform());
    // The scale sits on the child, so the root, with its agent and behaviour, keeps scale one.
    // Parts hung on the model are doubled too: a height of 1.15 ends up 2.3 above the root.
    model->transform().SetLocalScale(Vec3::One() * kFigureScale);
    auto* figure = model->AddComponent<engine::FigureRenderer>();
    figure->SetPalette(std::move(palette));
    figure->SetLook(form, 0, 0, 0, false);
    return model;
}

// The look of a person that spreading hands on from victim to victim.
void Looks(GameObject* root, GameObject* model, int skinColors) {
    // Needs the model that Walker returned, since the figure is fetched from it here.
    auto* look = root->AddComponent<HumanAppearance>();
    look->figure = model->GetComponent<engine::FigureRenderer>();
    look->forms = {{{4, true}, {4, true}, {4, true}, {4, true}}};
    // Must equal the number of hair colours that Palette sets, and skinColors the number of skins
    // in the palette given to the figure.
    look->hairColorCount = 6;
    look->skinColorCount = skinColors;
    look->modelRoot = model;
}

// Makes a hero template whose prefab runs `setup` on a fresh root. `setup` adds the body and the
// behaviour and returns the visual part, which is why HeroInfo is added only afterwards. `setup`
// is copied into the prefab and can run many times, so it must not keep state from one instance to
// the next.
template <class Setup>
std::shared_ptr<const HeroTemplate> Hero(const char* name, const char* sprite, Color color, Setup setup) {
    auto t = std::make_shared<HeroTemplate>();
    t->name = name;
    t->sprite = sprite;
    t->color = color;
    // The lambda captures `name` as a pointer, not as a copy of the text, so callers must pass a
    // string that outlives the prefab; the string literals used here do.
    t->prefab = engine::Prefab(name, [setup, name](engine::Scene& scene, engine::Transform* parent) {
        GameObject* root = scene.CreateGameObject(name, parent);
        GameObject* pivot = setup(scene, root);
        root->AddComponent<HeroInfo>()->visualPivot = pivot;
        return root;
    });
    return t;
}
}  // namespace

// Walks at 5, twice the speed of the infected it counters, so it can catch up with one that is
// walking away.
std::shared_ptr<const HeroTemplate> HazardPrefabs::Doctor() {
    static const auto hero = Hero("Doctor", "emoji:1f468-200d-2695-fe0f", {0.3f, 0.75f, 0.95f, 1},
                                  [](engine::Scene& scene, GameObject* root) {
        GameObject* model = Walker(scene, root, Palette(kPlainSkin, {{{0.96f, 0.97f, 1, 1}, {0.96f, 0.97f, 1, 1},
                                                                       {0.96f, 0.97f, 1, 1}, {0.96f, 0.97f, 1, 1}}}),
                                   5, engine::FigureForm::Man);
        Part(scene, "Cross", &model->transform(), {0, 1.15f, 0}, {0.35f, 0.35f, 0.35f}, Shape::Heart,
             {0.9f, 0.1f, 0.15f, 1});
        // The `game::` is needed: inside this member function plain `Doctor` finds
        // HazardPrefabs::Doctor, the function, before the component class. The same holds for the
        // other behaviours that share their accessor's name.
        auto* doctor = root->AddComponent<game::Doctor>();
        doctor->idleTime = 1.0f;
        doctor->actionDistance = 1.5f;
        return model;
    });
    return hero;
}

// At 5.5 the hunter is two and a half times as fast as a zombie at 2.2, the margin the zombies'
// long rests are balanced against.
std::shared_ptr<const HeroTemplate> HazardPrefabs::ZombieHunter() {
    static const auto hero = Hero("ZombieHunter", "emoji:1f3f9", {0.55f, 0.75f, 0.3f, 1},
                                  [](engine::Scene& scene, GameObject* root) {
        GameObject* model = Walker(scene, root, Palette(kPlainSkin, {{{0.35f, 0.42f, 0.2f, 1}, {0.35f, 0.42f, 0.2f, 1},
                                                                       {0.35f, 0.42f, 0.2f, 1}, {0.35f, 0.42f, 0.2f, 1}}}),
                                   5.5f, engine::FigureForm::Man);
        Part(scene, "Bow", &model->transform(), {0.35f, 0.6f, 0.2f}, {0.1f, 0.8f, 0.1f}, Shape::Cylinder,
             {0.5f, 0.3f, 0.12f, 1});
        auto* hunter = root->AddComponent<game::ZombieHunter>();
        hunter->idleTime = 0.8f;
        hunter->actionDistance = 2.0f;
        return model;
    });
    return hero;
}

namespace {
// The hazard counterpart of Hero(), with the same rules for `name` and for a builder that may run
// many times. It returns a template that can still be changed; the accessors store it as pointer
// to const, so nobody alters it once it is shared.
template <class Build>
std::shared_ptr<HazardTemplate> Hazard(const char* name, const char* sprite, std::shared_ptr<const HeroTemplate> counter,
                                       Build build) {
    auto t = std::make_shared<HazardTemplate>();
    t->hazardName = name;
    t->sprite = sprite;
    t->counter = std::move(counter);
    t->prefab = engine::Prefab(name, [build, name](engine::Scene& scene, engine::Transform* parent) {
        GameObject* root = scene.CreateGameObject(name, parent);
        GameObject* pivot = build(scene, root);
        auto* info = root->AddComponent<HazardInfo>();
        info->visualPivot = pivot;
        return root;
    });
    return t;
}
}  // namespace

std::shared_ptr<const HazardTemplate> HazardPrefabs::Infected() {
    static const std::shared_ptr<const HazardTemplate> infected =
        Hazard("Infection", "emoji:1f9a0", Doctor(), [](engine::Scene& scene, GameObject* root) {
            // Green skins in place of the five skin colours, so a victim's looks carry over.
            GameObject* model = Walker(
                scene, root,
                Palette({{0.6f, 0.85f, 0.45f, 1}, {0.52f, 0.78f, 0.38f, 1}, {0.45f, 0.7f, 0.3f, 1},
                         {0.36f, 0.6f, 0.25f, 1}, {0.28f, 0.5f, 0.2f, 1}},
                        {{{0.2f, 0.45f, 0.85f, 1}, {0.9f, 0.3f, 0.3f, 1}, {0.25f, 0.7f, 0.35f, 1}, {0.95f, 0.7f, 0.2f, 1}}}),
                2.5f, engine::FigureForm::Man);
            // Five is the number of green skins above; a higher count would let a look point past
            // the end of the palette.
            Looks(root, model, 5);
            auto* fumes = Part(scene, "Fumes", &model->transform(), {0, 1.1f, 0}, {0.5f, 0.5f, 0.5f}, Shape::Sphere,
                               {0.5f, 0.95f, 0.3f, 0.8f})
                              ->GetComponent<ShapeRenderer>();
            fumes->motion = engine::ParticleMotion::Rise;
            fumes->particleCount = 4;
            fumes->particleSize = 0.5f;
            auto* i = root->AddComponent<game::Infected>();
            i->infectDelay = 15;
            // The accessor names itself here, which works because this line runs when an instance
            // is built, after the static has been set. Called while the static is still being
            // initialised, it would re-enter its own initialisation, which C++ leaves undefined.
            // So keep the call inside the builder.
            i->spawnTemplate = HazardPrefabs::Infected();
            return model;
        });
    return infected;
}

// Zombies get no HumanAppearance, unlike the infected, so the look set in Walker stays and a
// single skin colour is enough. Their spawnTemplate refers back to this accessor under the same
// rule as for the infected: only from inside the builder.
std::shared_ptr<const HazardTemplate> HazardPrefabs::Zombie() {
    static const std::shared_ptr<const HazardTemplate> zombie =
        Hazard("Zombies", "emoji:1f9df", ZombieHunter(), [](engine::Scene& scene, GameObject* root) {
            GameObject* model = Walker(
                scene, root,
                Palette({{0.55f, 0.65f, 0.55f, 1}},
                        {{{0.35f, 0.3f, 0.28f, 1}, {0.4f, 0.3f, 0.35f, 1}, {0.35f, 0.3f, 0.28f, 1}, {0.4f, 0.3f, 0.35f, 1}}}),
                2.2f, engine::FigureForm::Man);
            Part(scene, "Eyes", &model->transform(), {0, 1.05f, 0.18f}, {0.25f, 0.08f, 0.05f}, Shape::Cube,
                 {1, 0.15f, 0.1f, 1});
            auto* z = root->AddComponent<game::Zombie>();
            // Slow to rest after a kill: an outbreak grows, but a hunter can still catch up with it.
            z->idleMin = 8;
            z->idleMax = 12;
            z->spawnTemplate = HazardPrefabs::Zombie();
            return model;
        });
    return zombie;
}

std::shared_ptr<const HazardTemplate> HazardPrefabs::Murderer() {
    static const std::shared_ptr<const HazardTemplate> murderer =
        Hazard("Murderer", "emoji:1f52a", SuperHero(), [](engine::Scene& scene, GameObject* root) {
            GameObject* model = Walker(
                scene, root,
                Palette(kPlainSkin, {{{0.08f, 0.08f, 0.1f, 1}, {0.08f, 0.08f, 0.1f, 1}, {0.08f, 0.08f, 0.1f, 1},
                                      {0.08f, 0.08f, 0.1f, 1}}}),
                4.0f, engine::FigureForm::Man);
            Part(scene, "Knife", &model->transform(), {0.3f, 0.55f, 0.25f}, {0.06f, 0.35f, 0.06f}, Shape::Pyramid,
                 {0.85f, 0.85f, 0.9f, 1});
            // Unlike the infected and the zombies, the murderer gets no spawnTemplate.
            auto* m = root->AddComponent<game::Murderer>();
            m->idleTime = 3;
            m->actionDistance = 1.2f;
            return model;
        });
    return murderer;
}

// The agent moves the root along the ground while the saucer hangs 9 units above it. There is no
// figure, so Walker is not used, and acceleration and turning keep the agent's own defaults. The
// builder returns the saucer, so HazardInfo points to the craft in the air and not to the spot
// below.
std::shared_ptr<const HazardTemplate> HazardPrefabs::Ufo() {
    static const std::shared_ptr<const HazardTemplate> ufo =
        Hazard("UFO", "emoji:1f6f8", SuperHero(), [](engine::Scene& scene, GameObject* root) {
            auto* agent = root->AddComponent<engine::NavMeshAgent>();
            agent->SetSpeed(6);
            agent->SetRadius(0.1f);
            agent->SetAvoidancePriority(0);
            GameObject* craft = Part(scene, "Saucer", &root->transform(), {0, 9, 0}, {6, 1, 6}, Shape::Sphere,
                                     {0.7f, 0.72f, 0.78f, 1});
            // Sizes multiply with the saucer's 6 by 1 by 6: the dome comes out 2.7 wide and 1.2
            // high. Reshaping the saucer therefore reshapes the dome.
            Part(scene, "Dome", &craft->transform(), {0, 0.45f, 0}, {0.45f, 1.2f, 0.45f}, Shape::Sphere,
                 {0.5f, 0.9f, 1, 0.8f});
            // A child of the root, not of the saucer, so the saucer's flat scale does not distort
            // it. Its height scale of 9 equals the saucer's height; raise both together.
            GameObject* beam = Part(scene, "Beam", &root->transform(), {0, 0, 0}, {3, 9, 3}, Shape::Cone,
                                    {1, 0.95f, 0.45f, 0.45f});
            auto* u = root->AddComponent<game::UFO>();
            u->beam = beam;
            u->idleTime = 2.5f;
            u->actionDistance = 1.0f;
            return craft;
        });
    return ufo;
}

// Counter to the murderer, the UFO, the meteor and the storm, which all hold this one template.
// Hero() would use one string throughout, but here the template is named "Super hero" and the
// object "SuperHero". It has no navmesh agent.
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
            // Scales multiply with the body's 1.4 by 2.6 by 1.4, so these uneven numbers give a
            // nearly round head: 1.12 wide and 1.04 high, centred 1.82 above the body's middle.
            Part(scene, "Head", &body->transform(), {0, 0.7f, 0}, {0.8f, 0.4f, 0.8f}, Shape::Sphere,
                 {0.98f, 0.83f, 0.7f, 1});
            Part(scene, "Cape", &body->transform(), {0, 0, -0.45f}, {1.1f, 0.9f, 0.2f}, Shape::Cube,
                 {0.95f, 0.2f, 0.2f, 1});
            // Hung on the root at the body's height rather than under the body, whose uneven scale
            // would stretch the sparks.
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
            // A child of the rock, so it falls with it; the rock's scale of 5 makes it 6.5 across
            // and lifts it by 1.
            auto* fire = Part(scene, "Fire", &rock->transform(), {0, 0.2f, 0}, {1.3f, 1.3f, 1.3f}, Shape::Spark,
                              {1, 0.55f, 0.1f, 1})
                             ->GetComponent<ShapeRenderer>();
            fire->motion = engine::ParticleMotion::Rise;
            fire->particleCount = 12;
            fire->rise = 4;
            fire->period = 0.5f;
            // Placed under the root, so it neither leans nor falls and stays at the impact point.
            // It is switched off below, and the behaviour gets a reference to it.
            GameObject* boom = Part(scene, "Explosion", &root->transform(), {0, 1, 0}, {9, 9, 9}, Shape::Sphere,
                                    {1, 0.5f, 0.1f, 1});
            auto* burst = boom->GetComponent<ShapeRenderer>();
            // Replaces the sphere that Part set; the burst is drawn as sparks.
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
            m->radius = 6;
            m->killChance = 0.4f;
            // HazardInfo gets the rock and not the leaning pivot, because the pivot stays at the
            // ground while the rock is the part that travels.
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
            // All offsets grow with the root's scale: at a radius of 10 the cloud's centre is 16
            // units up and the funnel's 2.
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
            auto* hazard = root->AddComponent<EnvironmentalHazard>();
            hazard->lifetime = {12, 20};
            hazard->graceTicks = 100;
            hazard->tickInterval = 50;
            root->AddComponent<EarthShaker>();
            root->AddComponent<EarthQuake>();
            Marker(root, cloud);
            return root;
        });
        return std::shared_ptr<const HazardTemplate>(t);
    }();
    return storm;
}

// Makes any template not yet asked for, heroes included, and returns a new vector of shared
// pointers, so changing the list leaves the templates alone. A new hazard has to be added here to
// reach the world event manager, which the scene fills from this list.
std::vector<std::shared_ptr<const HazardTemplate>> HazardPrefabs::All() {
    return {Meteor(), Storm(), Infected(), Zombie(), Murderer(), Ufo()};
}

}  // namespace game
