#pragma once
// The flying heroes. Every 50 to 100 s of game time a hero crosses the sky on a diagonal 20 units above
// the ground, from 100 units before its parent (the area's hero-field holder, at the country's centre) to
// 100 units past it, in 20 s, carrying a bubble. A tap on the bubble asks, through the ad-offer pop-up,
// whether to watch an advertisement to call the hero; on a reward the hero flies to its patrol point in
// 3 s and rides it with its field working, 45 s from the reward, then flies off in 5 s and waits for its
// next pass. Passes are scheduled whenever the hero's object becomes active, not only on its first frame.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween_handle.h"
#include "framework/coroutine_builder.h"
#include "framework/saved_value.h"
#include "population/ipoppable.h"

namespace engine {
class Collider;
class Container;
class GameObject;
}  // namespace engine

namespace game {

class HeroField;

/// A flying hero (see above); its editor fields are set by the scene's content.
class Hero : public engine::Component {
public:
    /// [Units: s, game time] The wait before a pass, drawn uniformly.
    static constexpr float kMinWait = 50;
    static constexpr float kMaxWait = 100;
    /// [Units: s, game time]
    static constexpr float kCrossing = 20;
    static constexpr float kApproach = 3;
    static constexpr float kFieldOn = 45;
    static constexpr float kLeaving = 5;
    /// [Units: wu] Height of a pass and half its extent on each ground axis.
    static constexpr float kFlightHeight = 20;
    static constexpr float kHalfPass = 100;
    /// Where a hero waits before its first pass, and where it flies off to.
    static constexpr engine::Vec3 kOutOfSight{-500, -500, -500};
    static constexpr engine::Vec3 kFlyOff{1000, 0, 1000};

    /// What the hero is doing.
    enum class Phase : uint8_t { Waiting, Crossing, Approaching, Patrolling, Leaving };

    /// Editor fields: the transform it rides while called, the one it belongs to otherwise, its field,
    /// its bubble, and the name and line of the ad offer ("Watch ad to unlock <name>\n<message>!"). The
    /// offer's picture is the pop-up's picture named `heroName`.
    engine::Ref<engine::GameObject> patrolParent;
    engine::Ref<engine::GameObject> defaultParent;
    engine::Ref<HeroField> field;
    engine::Ref<engine::GameObject> bubble;
    std::string heroName;
    std::string message;

    /// The bubble was tapped: offers the advertisement and hides the bubble.
    void OnClick();
    /// The text of the ad offer.
    std::string OfferText() const;

    Phase phase() const { return phase_; }
    /// Passes begun (bubble shown) and calls granted, since the object was made.
    int flights() const { return flights_; }
    int calls() const { return calls_; }

    const char* TypeName() const override { return "Hero"; }

protected:
    void OnEnable() override;
    void Start() override;

private:
    /// Hides the bubble, switches the field off, puts the hero out of sight and schedules a pass.
    void Begin();
    void ScheduleFlight();
    void ShowAd();
    void OnAdAnswer(bool rewarded);
    void SetBubbleShown(bool shown);

    bool started_ = false;
    Phase phase_ = Phase::Waiting;
    int flights_ = 0;
    int calls_ = 0;
    CoroutineHandlePtr flight_;
    CoroutineHandlePtr approach_;
    CoroutineHandlePtr patrol_;
    engine::tween::TweenHandle punch_;
};

/// The tap target a flying hero carries (on the "Bubble" layer): a tap pops it once per pass. A tap that
/// lands on the interface (a panel or a button over the bubble) does not.
class HeroBubble : public engine::Component, public IPoppable {
public:
    engine::Ref<engine::Collider> coll;
    engine::Ref<Hero> hero;

    void Pop() override;
    const char* TypeName() const override { return "HeroBubble"; }
};

/// Circles the crowd at flight height: the patrol point a called hero rides, so that its field works
/// where the people are. With nobody registered yet it circles its holder's centre.
class HeroPatrol : public engine::Component {
public:
    /// [Units: wu]
    float circleRadius = 12;
    /// [Units: degrees per s, game time]
    float turnSpeed = 20;
    /// [Units: wu per s, game time] How fast the circle's centre follows the crowd.
    float follow = 4;

    const char* TypeName() const override { return "HeroPatrol"; }

protected:
    void Start() override;
    void Update() override;

private:
    engine::Vec3 centre_;
    float angle_ = 0;
};

/// Shows its object only once the saved flag named `id` is set (Unlock); hidden until then.
class UnlockableHero : public engine::Component {
public:
    /// [Units: s, game time] The pop-in when the flag turns true.
    static constexpr float kGrowSeconds = 1;

    /// Editor field: the saved key.
    std::string id;
    const std::string& Id() const { return id; }

    void Inject(engine::Container& container) override;
    /// Reads the flag (once per key for the process) and follows it for the object's life. Throws
    /// std::logic_error "This file is already in use!" when another live UnlockableHero has the same id.
    void Construct();
    void Unlock();
    bool unlocked() const;

    const char* TypeName() const override { return "UnlockableHero"; }

protected:
    void OnDestroy() override;

private:
    SavedValue<bool>* unlocked_ = nullptr;
    bool owner_ = false;
};

}  // namespace game
