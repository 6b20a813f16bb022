/*
 * Turns a figure's look into packed colours ready for drawing. Setting the palette or the look
 * stores the inputs and runs Resolve, which caches the skin, hair and two body colours; the
 * getters then only read them. Belly size is not cached but computed from the belly object on each
 * call.
 */
#include "engine/render/figure_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/accessibility.h"
#include "engine/core/game_object.h"

namespace engine {
namespace {

// An empty list gives 0, which is no valid index, so Resolve tests for empty before indexing.
int ClampIndex(int i, size_t size) {
    if (size == 0) return 0;
    return std::clamp(i, 0, static_cast<int>(size) - 1);
}

// Clamps before scaling so a channel cannot spill into its neighbour's byte; 0.5 becomes 127.5 and
// rounds to 128.
uint32_t Channel(float v) {
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

uint32_t FigureRenderer::PackRgba(Color c) {
    return Channel(c.r) | Channel(c.g) << 8 | Channel(c.b) << 16 | Channel(c.a) << 24;
}

void FigureRenderer::SetPalette(std::shared_ptr<const FigurePalette> palette) {
    palette_ = std::move(palette);
    Resolve();
}

void FigureRenderer::SetLook(FigureForm form, int hairStyle, int skinColor, int hairColor, bool pinkBody) {
    // The form indexes four-entry arrays in Resolve, so an out-of-range value falls back to Man.
    form_ = static_cast<int>(form) < kForms ? form : FigureForm::Man;
    hairStyle_ = std::clamp(hairStyle, 0, kHairStyles - 1);
    // Colour indices are stored unclamped because the palette may change: index 5 shows entry 2 of
    // three colours, but entry 5 once a palette of eight is set.
    skinIndex_ = skinColor;
    hairIndex_ = hairColor;
    pinkBody_ = pinkBody;
    Resolve();
}

void FigureRenderer::Resolve() {
    if (!palette_) {
        skin_ = hair_ = body_ = safeBody_ = PackRgba(Color::White());
        return;
    }
    const FigurePalette& p = *palette_;
    skin_ = p.skin.empty() ? PackRgba(Color::White()) : PackRgba(p.skin[static_cast<size_t>(ClampIndex(skinIndex_, p.skin.size()))]);
    hair_ = p.hair.empty() ? PackRgba(Color::White()) : PackRgba(p.hair[static_cast<size_t>(ClampIndex(hairIndex_, p.hair.size()))]);
    body_ = PackRgba(pinkBody_ ? p.pink : p.body[static_cast<size_t>(form_)]);
    // Both body variants are cached so bodyRgba can follow the accessibility option without
    // another Resolve.
    safeBody_ = PackRgba(pinkBody_ ? p.safePink : p.safeBody[static_cast<size_t>(form_)]);
}

uint32_t FigureRenderer::bodyRgba() const { return Accessibility::colorBlindSafe() ? safeBody_ : body_; }

void FigureRenderer::SetBelly(GameObject* belly, float fullScale) {
    belly_ = belly;
    // A zero, negative or NaN scale becomes 1, as bellyScale divides by it.
    bellyFullScale_ = fullScale > 0 ? fullScale : 1.0f;
}

float FigureRenderer::bellyScale() const {
    const GameObject* b = belly_.Get();
    if (!b || !b->activeSelf()) return 0.0f;
    return std::max(0.0f, b->transform().localScale().x / bellyFullScale_);
}

Bounds FigureRenderer::localBounds() const {
    const bool child = form_ == FigureForm::Boy || form_ == FigureForm::Girl;
    const float h = child ? kAdultHeight * 0.5f : kAdultHeight;
    const float r = child ? 0.25f : 0.45f;
    return Bounds({-r, 0, -r}, {r, h, r});
}

}  // namespace engine
