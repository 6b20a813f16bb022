/*
 * Drops a fixed set of coloured UI pieces down the screen in an endless loop while the component
 * is enabled. OnEnable builds the pieces once, with sizes, speeds and sway drawn from a hash of
 * each index, so the same area size gives the same layout on each run. Update then moves them in
 * real time, keeping y as the distance below the top edge.
 */
#include "ui/confetti.h"

#include <cmath>
#include <cstdint>

#include "engine/core/accessibility.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"

namespace game {
namespace {

float Hash01(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    // Only 24 bits are kept, which a float holds exactly, so the result runs from 0 up to but not
    // including 1.
    return static_cast<float>(x & 0xffffff) / static_cast<float>(0x1000000);
}

constexpr engine::Color kColors[] = {{1.0f, 0.35f, 0.5f, 1}, {1.0f, 0.8f, 0.2f, 1}, {0.3f, 0.75f, 1.0f, 1},
                                     {0.45f, 0.9f, 0.4f, 1}, {0.85f, 0.5f, 1.0f, 1}, {1.0f, 0.55f, 0.2f, 1}};

}  // namespace

void Confetti::OnEnable() {
    if (pieces_.empty()) Build();
    clock_ = 0;
}

void Confetti::Build() {
    const auto* area = gameObject().GetComponent<engine::RectTransform>();
    const engine::Vec2 size = area ? area->size() : engine::Vec2{1080, 1920};
    for (int i = 0; i < kPieces; ++i) {
        // The offsets 1 to 7 below give each property of a piece its own hash input.
        const uint32_t seed = static_cast<uint32_t>(i) * 2654435761u + 12345u;
        engine::GameObject* o = engine::GameObject::Create("Confetto", &transform());
        engine::RectTransform& r = engine::RectTransform::Of(*o);
        r.SetAnchors({0, 1}, {0, 1});
        const float w = 14 + 14 * Hash01(seed + 1);
        r.SetSizeDelta({w, w * (1.4f + Hash01(seed + 2))});
        auto* image = o->AddComponent<engine::UIImage>();
        image->SetColor(kColors[i % 6]);
        // Keeps the falling pieces from catching taps meant for the controls behind them.
        image->SetRaycastTarget(false);
        Piece p;
        p.object = o;
        p.x = Hash01(seed + 3) * size.x;
        p.y = -Hash01(seed + 4) * size.y;  // spread above the top, so they arrive over a second or two
        p.speed = kMinSpeed + (kMaxSpeed - kMinSpeed) * Hash01(seed + 5);
        p.sway = 20 + 40 * Hash01(seed + 6);
        p.phase = 6.2831853f * Hash01(seed + 7);
        pieces_.push_back(p);
    }
}

void Confetti::Update() {
    // Reduced motion: no rain; the pieces stay where they were, off screen above the top at first.
    if (engine::Accessibility::reducedMotion()) return;
    const auto* area = gameObject().GetComponent<engine::RectTransform>();
    const float height = area ? area->size().y : 1920;
    const float dt = engine::Time::unscaledDeltaTime();
    clock_ += dt;
    for (Piece& p : pieces_) {
        engine::GameObject* o = p.object.Get();
        if (!o) continue;
        p.y += p.speed * dt;
        // Wraps from 40 below the bottom to 40 above the top: at height 1920, y = 1961 becomes
        // -39.
        if (p.y > height + 40) p.y -= height + 80;
        const float x = p.x + p.sway * std::sin(clock_ * 2.3f + p.phase);
        engine::RectTransform::Of(*o).SetAnchoredPosition({x, -p.y});
    }
}

}  // namespace game
