/*
 * Copies the ad service's card and banner state onto scene objects. Start connects the close
 * button and refreshes once, then LateUpdate refreshes again each time it runs. Refresh remembers
 * the kind and seconds last shown, so labels are rewritten only on a change. Control flows back
 * only through Close, which asks the service to end the card; the view itself changes at the next
 * refresh.
 */
#include "ui/ad_card_view.h"

#include <algorithm>
#include <cmath>

#include "economy/outside_services.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "services/local_ad_service.h"

namespace game {

// Without the small subtraction 5.0004 would read 6; with it, about 4.9994 rounds up to 5. The
// lower bound keeps a negative remainder at 0.
std::string AdCardView::CountdownText(float secondsLeft) {
    // The countdown lands a hair off whole numbers after many float steps; 4.9999 still reads 5.
    const int whole = std::max(0, static_cast<int>(std::ceil(secondsLeft - 1e-3f)));
    return "Reward in " + std::to_string(whole);
}

// Looked up on each call, so a service installed later is picked up. The cast gives null for any
// other kind of ad service.
LocalAdService* AdCardView::Service() const {
    if (service_) return service_;
    if (!OutsideServices::hasAds()) return nullptr;
    return dynamic_cast<LocalAdService*>(&OutsideServices::Ads());
}

void AdCardView::Start() {
    if (engine::UIButton* b = closeButton.Get()) {
        // The listener holds a Ref instead of a bare this, so a click after the view is gone finds
        // null and does nothing.
        engine::Ref<AdCardView> self(this);
        listener_ = b->onClick.AddListener([self] {
            if (AdCardView* v = self.Get()) v->Close();
        });
    }
    Refresh();
}

void AdCardView::OnDestroy() {
    // 0 means Start found no button or never ran, so there is nothing to remove.
    if (listener_ == 0) return;
    if (engine::UIButton* b = closeButton.Get()) b->onClick.RemoveListener(listener_);
}

void AdCardView::Close() {
    if (LocalAdService* s = Service()) s->RequestClose();
}

// After Update: the service moves on in the input phase, and requests made during Update show from the
// next frame, so the card is current for this frame's drawing.
void AdCardView::LateUpdate() { Refresh(); }

void AdCardView::Refresh() {
    const LocalAdService* s = Service();
    const AdCard none{};
    const AdCard& c = s ? s->card() : none;
    if (engine::GameObject* cardObject = card.Get()) {
        const bool up = c.kind != AdCard::Kind::None;
        if (cardObject->activeSelf() != up) cardObject->SetActive(up);
        const bool rewarded = c.kind == AdCard::Kind::Rewarded;
        if (c.kind != shownKind_) {
            shownKind_ = c.kind;
            // The countdown is never below 0, so -1 forces the first refresh of a new rewarded
            // card to write its label.
            shownSeconds_ = -1;
            if (engine::UIText* t = title.Get())
                t->SetText(rewarded ? "<b>Rewarded advertisement</b>" : "<b>Advertisement</b>");
            if (engine::UIText* t = countdown.Get()) t->SetText("");
        }
        if (rewarded) {
            // Must round exactly as CountdownText does, or the label would change at a different
            // moment than this comparison.
            const int seconds = std::max(0, static_cast<int>(std::ceil(c.secondsLeft - 1e-3f)));
            if (seconds != shownSeconds_) {
                shownSeconds_ = seconds;
                if (engine::UIText* t = countdown.Get()) t->SetText(CountdownText(c.secondsLeft));
            }
        }
    }
    if (engine::GameObject* strip = banner.Get()) {
        const bool shown = s && s->bannerShown();
        if (strip->activeSelf() != shown) strip->SetActive(shown);
    }
}

}  // namespace game
