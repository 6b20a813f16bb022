#pragma once
// The button that summons a counter hero. The first summon ever is free (saved as "firstfreeHero"); later
// ones cost a rewarded advertisement. Two exist: the one inside the news flash, re-armed by every
// announcement, and the global one, which a hazard that nobody fights offers for 15 s at a time.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/tween_handle.h"
#include "events/news_queue.h"
#include "framework/coroutine_builder.h"
#include "framework/saved_value.h"

namespace engine {
class Container;
class UIImage;
}  // namespace engine

namespace game {

class GameStateService;

/// A summon-hero button (see above).
class SummonHeroButton : public engine::Component, public IHeroOffers {
public:
    static constexpr const char* kFirstFreeKey = "firstfreeHero";
    static constexpr float kTweenSeconds = 0.5f;

    /// Editor fields.
    engine::Ref<engine::UIImage> adImage;
    engine::Ref<engine::UIImage> heroImage;
    std::vector<engine::Ref<engine::UIImage>> heroColoredImages;
    engine::Ref<engine::UIImage> progressImage;
    bool isGlobalInstance = false;
    float showDuration = 15;

    /// The free first summon has not been used yet (saved).
    static SavedValue<bool>& FirstFree();

    void Inject(engine::Container& container) override;
    void Construct(GameStateService& gameState);
    void SetData(std::shared_ptr<const HeroTemplate> hero, std::function<void(bool)> callback) override;
    void OnClick();
    void OnReward(const std::string& status);

    bool free() const { return free_; }
    bool visible() const { return visible_; }
    bool clicked() const { return clicked_; }
    /// An advertisement started by a click is running.
    bool adInProgress() const { return adRequest_ != 0; }
    const HeroTemplate* hero() const { return hero_.get(); }
    /// Offers made so far (SetData calls that were not dropped).
    int offerCount() const { return offerCount_; }

    const char* TypeName() const override { return "SummonHeroButton"; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Hide();

    GameStateService* gameState_ = nullptr;
    std::shared_ptr<const HeroTemplate> hero_;
    std::function<void(bool)> callback_;
    bool free_ = false;
    bool clicked_ = false;
    bool visible_ = false;
    float endTime_ = 0;
    int offerCount_ = 0;
    int adRequest_ = 0;
    int nextRequest_ = 1;
    engine::tween::TweenHandle tween_;
    CoroutineHandlePtr timer_;
};

}  // namespace game
