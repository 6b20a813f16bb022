#include "ui/go_away_item.h"

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_text.h"

namespace game {
namespace tw = engine::tween;

void GoAwayItem::Init(const std::string& text) {
    gameObject().SetActive(true);
    // A shrink still running from an earlier tap would deactivate the card it is showing now.
    tw::KillAll(transform());
    transform().SetLocalScale({0, 0, 0});
    tw::DOScale(transform(), 1.0f, kTweenSeconds).SetEase(tw::Ease::OutBack);
    if (auto* label = gameObject().GetComponentInChildren<engine::UIText>(true)) label->SetText(text);
}

void GoAwayItem::OnClick() {
    if (!gameObject().activeInHierarchy()) return;
    engine::Ref<GoAwayItem> self(this);
    tw::DOScale(transform(), 0.0f, kTweenSeconds).SetEase(tw::Ease::InBack).OnComplete([self] {
        if (self) self->gameObject().SetActive(false);
    });
}

}  // namespace game
