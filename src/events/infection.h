#pragma once
// The spreading hazards. An infected person wanders and, every `infectDelay` seconds, catches an adult
// within 10 units: the victim dies and a new infected person with the victim's looks takes its place. A
// zombie hunts anyone nearby; each kill makes a new zombie. Spreading makes secondary markers, so one
// outbreak makes one offer of its counter hero. Both are figures with their own agent and small
// component, not people: they are not in the grid, the counters or the people's hot records.
//
// Zombies also count themselves in the grid cell they stand in (moved every 30th frame), so people
// without a slot there move away; a zombie leaves the count however it goes.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "events/hazard_template.h"
#include "population/gene.h"
#include "population/sex.h"
#include "population/population_grid.h"

namespace engine {
class Container;
class NavMeshAgent;
}  // namespace engine

namespace game {

class GameplayService;
class HumanAppearance;
struct GameConfig;

/// A person with the infection (see above).
class Infected : public engine::Component {
public:
    static constexpr float kVictimReach = 10;
    static constexpr float kMaxWalk = 15;  ///< [Units: s, game time]
    static constexpr int32_t kRefreshFrames = 30;
    static constexpr int32_t kHealedAge = 18;

    float idleMin = 1, idleMax = 3;
    float infectDelay = 6;
    float infectDistance = 1.2f;
    /// What a catch makes (this template), and the person template a heal leases from the people pool.
    std::shared_ptr<const HazardTemplate> spawnTemplate;

    void Inject(engine::Container& container) override;
    /// Takes over the looks and sex of the person it replaces.
    void SetHumanStats(const Gene& gene, Sex sex);
    /// Back to a person: an adult of 18 with these looks, leased from the people pool under the area (not a
    /// birth); this object goes. Once only.
    void Heal();

    bool healed() const { return healed_; }
    bool idle() const { return idle_; }
    bool walking() const { return walking_; }
    float infectTimer() const { return infectTimer_; }
    const Gene& gene() const { return gene_; }
    Sex sex() const { return sex_; }

    /// The infected people alive now (the doctor's search list).
    static const std::vector<Infected*>& Live();
    const char* TypeName() const override { return "Infected"; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Idle();
    void Infect(Human& victim);

    engine::Container* container_ = nullptr;
    const GameConfig* config_ = nullptr;
    engine::NavMeshAgent* agent_ = nullptr;
    float infectTimer_ = 0;
    float walkTimer_ = 0;
    float idleUntil_ = 0;
    bool idle_ = false;
    bool walking_ = false;
    bool healed_ = false;
    bool listed_ = false;
    Gene gene_;
    Sex sex_ = Sex::Male;
    // A living person of the area the victim lived in: a heal leases through it.
    engine::Ref<Human> anchor_;
};

/// A zombie (see above).
class Zombie : public engine::Component {
public:
    static constexpr float kKillDistance = 1.4f;
    static constexpr int32_t kRefreshFrames = 30;

    float idleMin = 1.5f, idleMax = 3;
    std::shared_ptr<const HazardTemplate> spawnTemplate;

    void Inject(engine::Container& container) override;
    /// Killed (by the zombie hunter): leaves the grid count at once, stops hunting, shrinks away.
    void Die();

    bool idle() const { return idle_; }
    bool dead() const { return dead_; }
    Human* target() const;
    /// Where it counts itself in the grid now, if it does.
    bool marked() const { return marked_; }
    engine::Vec3 lastMarkedPos() const { return lastMarkedPos_; }

    /// The zombies alive now (the zombie hunter's search list).
    static const std::vector<Zombie*>& Live();
    const char* TypeName() const override { return "Zombie"; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Idle();
    void Mark(engine::Vec3 at);
    void Unmark();

    engine::Container* container_ = nullptr;
    GameplayService* gameplay_ = nullptr;
    engine::NavMeshAgent* agent_ = nullptr;
    float idleUntil_ = 0;
    bool idle_ = false;
    bool dead_ = false;
    bool listed_ = false;
    bool marked_ = false;
    engine::Vec3 lastMarkedPos_;
    GridCell markedOffset_;
    engine::Ref<Human> target_;
    uint32_t targetLife_ = 0;
};

/// Lays a spreading hazard's new member over `victim`: made from `hazard` through the container at the
/// victim's place, its marker secondary with the template's data. Null without a container.
engine::GameObject* SpreadOver(engine::Container* container, const HazardTemplate& hazard, engine::Vec3 at);

}  // namespace game
