#pragma once
// What the player sees of the local ad service: the full-screen card while an advertisement plays (a
// countdown to the reward on a rewarded card, and a close button that ends it early, without reward) and
// the banner strip at the bottom once the banner was requested. It only mirrors the service's state, so
// headless runs keep the same outcomes.

#include <string>

#include "services/local_ad_service.h"

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class UIButton;
class UIText;
}  // namespace engine

namespace game {

/// Mirrors LocalAdService's card and banner on the interface.
class AdCardView : public engine::Component {
public:
    /// Editor fields: the full-screen card, its title and countdown labels, its close button, and the
    /// banner strip.
    engine::Ref<engine::GameObject> card;
    engine::Ref<engine::UIText> title;
    engine::Ref<engine::UIText> countdown;
    engine::Ref<engine::UIButton> closeButton;
    engine::Ref<engine::GameObject> banner;

    /// The service to mirror; when unset, the installed ad service if it is a LocalAdService (none: the
    /// card and banner stay hidden).
    void SetService(LocalAdService* service) { service_ = service; }

    /// The close button: asks the service to end the card (a rewarded one then pays nothing).
    void Close();

    /// The kind of card on screen as of the last refresh (None when no card shows).
    AdCard::Kind shownKind() const { return shownKind_; }

    /// "Reward in 3" while a rewarded card counts down (whole seconds, rounded up).
    static std::string CountdownText(float secondsLeft);

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    LocalAdService* Service() const;
    void Refresh();

    LocalAdService* service_ = nullptr;
    int listener_ = 0;
    // What the labels show now, so they are rewritten only on a change.
    AdCard::Kind shownKind_ = AdCard::Kind::None;
    int shownSeconds_ = -1;
};

}  // namespace game
