#pragma once
// Hunters: walking agents that pick a target, walk to it, act on it and rest, and leave the map when a
// search finds nothing. Two are counter heroes (the doctor heals the infected, the zombie hunter destroys
// zombies), two are hazards (the murderer kills adults within 10 units, the UFO abducts anyone). Every
// hunter rests 5 s after it is made; a walk that never comes within the action distance is given up
// after `giveUpAfter` and the hunter leaves. Rests follow game time; hunters run in every game state.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "events/infection.h"
#include "population/human.h"

namespace engine {
class Container;
class GameObject;
class NavMeshAgent;
}  // namespace engine

namespace game {

struct GameConfig;

/// The cycle every hunter shares; the kinds say what they look for and what they do to it.
class Hunter : public engine::Component {
public:
    static constexpr float kFirstRest = 5;   ///< [Units: s, game time]
    static constexpr float kLeaveSeconds = 0.5f;

    float idleTime = 2;        ///< [Units: s, game time] rest after each action
    float actionDistance = 1.5f;  ///< [Units: wu] remaining path at which it acts
    float giveUpAfter = 30;    ///< [Units: s, game time] a walk longer than this ends the hunt

    bool isIdle() const { return idleUntil_ > 0; }
    bool leaving() const { return leaving_; }
    /// Actions taken so far.
    int actions() const { return actions_; }

protected:
    void Start() override;
    void Update() override;

    /// Looks for the next target and keeps it; true when one was found, with its position.
    virtual bool FindNextTarget(engine::Vec3& position) = 0;
    /// The kept target still exists (a person: still the same life).
    virtual bool HasTarget() const = 0;
    virtual void ClearTarget() = 0;
    virtual void DoAction() = 0;

    void Idle(float seconds);
    engine::NavMeshAgent* agent() const { return agent_; }

private:
    void Leave();

    engine::NavMeshAgent* agent_ = nullptr;
    float idleUntil_ = 0;
    float walkStart_ = 0;
    bool leaving_ = false;
    int actions_ = 0;
};

/// The counter hero of the infection: heals the nearest infected person, one by one.
class Doctor : public Hunter {
public:
    Infected* target() const { return target_.Get(); }
    const char* TypeName() const override { return "Doctor"; }

protected:
    bool FindNextTarget(engine::Vec3& position) override;
    bool HasTarget() const override;
    void ClearTarget() override { target_.Reset(); }
    void DoAction() override;

private:
    engine::Ref<Infected> target_;
};

/// The counter hero of the zombies: destroys the nearest zombie, one by one.
class ZombieHunter : public Hunter {
public:
    Zombie* target() const { return target_.Get(); }
    const char* TypeName() const override { return "ZombieHunter"; }

protected:
    bool FindNextTarget(engine::Vec3& position) override;
    bool HasTarget() const override;
    void ClearTarget() override { target_.Reset(); }
    void DoAction() override;

private:
    engine::Ref<Zombie> target_;
};

/// Hunters of people: the target is a life, not an object, since people are pooled.
class PersonHunter : public Hunter {
public:
    /// The person hunted, while it lives the same life.
    Human* target() const;

protected:
    bool HasTarget() const override { return target() != nullptr; }
    void ClearTarget() override;
    void Keep(Human* person);

private:
    engine::Ref<Human> target_;
    uint32_t life_ = 0;
};

/// A hazard: kills a random adult within 10 units, rests, and leaves when none is near.
class Murderer : public PersonHunter {
public:
    static constexpr float kReach = 10;
    void Inject(engine::Container& container) override;
    const char* TypeName() const override { return "Murderer"; }

protected:
    bool FindNextTarget(engine::Vec3& position) override;
    void DoAction() override;

private:
    const GameConfig* config_ = nullptr;
};

/// A hazard: abducts a random person (any age, anywhere in the searched cells) with its beam for 1 s.
/// A target reached while it is still abducting escapes.
class UFO : public PersonHunter {
public:
    static constexpr float kAbduction = 1;  ///< [Units: s, game time]
    /// Shown during an abduction.
    engine::Ref<engine::GameObject> beam;
    bool kidnapping() const { return kidnapping_; }
    const char* TypeName() const override { return "UFO"; }

protected:
    void Start() override;
    void Update() override;
    bool FindNextTarget(engine::Vec3& position) override;
    void DoAction() override;

private:
    bool kidnapping_ = false;
    float abductionEnd_ = 0;
    engine::Ref<Human> victim_;
    uint32_t victimLife_ = 0;
};

}  // namespace game
