#include "ui/money_gain_popup.h"

#include <algorithm>
#include <string>
#include <utility>

#include "economy/hud_link.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_text.h"

namespace game {

void MoneyGainPopup::Setup(engine::UIText* label, engine::Vec2 rest) {
    label_ = label;
    rest_ = rest;
    if (label) label->gameObject().SetActive(false);
}

void MoneyGainPopup::Gain(int amount) {
    engine::UIText* label = label_.Get();
    if (amount <= 0 || !label) return;
    if (age_ >= kShowSeconds) {
        // A fresh "+N": at the last pop when there was one lately, else under the counter.
        amount_ = 0;
        start_ = rest_;
        const HudLink::Collect pop = HudLink::LastCollect();
        const auto* area = gameObject().GetComponent<engine::RectTransform>();
        if (pop.known && area && engine::Time::unscaledTimeAsDouble() - pop.at < kPopMemorySeconds)
            if (std::optional<engine::Vec2> local = area->ScreenPointToLocal(pop.screen)) start_ = *local;
        if (area) {
            // Wholly on screen, rise included, and never over the counters: no higher than its rest.
            const engine::Vec2 half = area->size() * 0.5f;
            start_.x = std::clamp(start_.x, -half.x + kHalfWidth, std::max(half.x - kHalfWidth, -half.x + kHalfWidth));
            start_.y = std::clamp(start_.y, std::min(-half.y + kBottomClear, rest_.y), rest_.y);
        }
    }
    amount_ += amount;
    age_ = 0;
    // Built by appending: GCC 12 reports a false -Wstringop-overflow on the "+" + text form at -O2.
    std::string text("+");
    text.append(std::to_string(amount_));
    label->SetText(std::move(text));
    label->gameObject().SetActive(true);
}

void MoneyGainPopup::Update() {
    engine::UIText* label = label_.Get();
    if (!label || age_ >= kShowSeconds) return;
    age_ += engine::Time::unscaledDeltaTime();
    if (age_ >= kShowSeconds) {
        label->gameObject().SetActive(false);
        return;
    }
    const float t = age_ / kShowSeconds;
    auto& rect = engine::RectTransform::Of(label->gameObject());
    rect.SetAnchoredPosition(start_ + engine::Vec2{0, kRise * t});
    engine::Color c = label->color();
    c.a = std::clamp(2.0f * (1.0f - t), 0.0f, 1.0f);  // full for the first half, then fading out
    label->SetColor(c);
}

}  // namespace game
