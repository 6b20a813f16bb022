/*
 * Keeps a person's look as plain indices and hands the whole set to the figure renderer after a
 * change of form or gene. ShowForm and ApplyGene write the fields and then call SyncFigure, while
 * the belly getters read the live scene object instead. Code that writes the look fields directly
 * reaches the renderer only when one of those two runs next.
 */
#include "population/human_appearance.h"

#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/figure_renderer.h"

namespace game {
namespace {

// SyncFigure casts one enum straight to the other, so a renumbering must stop the build instead of
// drawing the wrong body.
static_assert(static_cast<int>(BodyForm::Man) == static_cast<int>(engine::FigureForm::Man) &&
                  static_cast<int>(BodyForm::Woman) == static_cast<int>(engine::FigureForm::Woman) &&
                  static_cast<int>(BodyForm::Boy) == static_cast<int>(engine::FigureForm::Boy) &&
                  static_cast<int>(BodyForm::Girl) == static_cast<int>(engine::FigureForm::Girl),
              "body forms and figure forms are numbered alike");

void CheckIndex(const char* field, int32_t value, int32_t size) {
    if (value < 0 || value >= size)
        throw std::out_of_range(std::string("HumanAppearance: ") + field + " " + std::to_string(value) +
                                " is outside the palette of " + std::to_string(size));
}

}  // namespace

void HumanAppearance::ShowForm(BodyForm f, bool gay) {
    form = f;
    pink = gay && formData(f).hasBody;
    SyncFigure();
}

void HumanAppearance::ApplyGene(const Gene& gene) {
    // All three checks precede the first assignment, so a throw leaves the old look whole. The
    // hair style is checked against the current form, so a new form must be shown first.
    CheckIndex("hairType", gene.hairType, formData(form).hairStyles);
    CheckIndex("hairColor", gene.hairColor, hairColorCount);
    CheckIndex("skinColor", gene.skinColor, skinColorCount);
    hairType = gene.hairType;
    hairColor = gene.hairColor;
    skinColor = gene.skinColor;
    SyncFigure();
}

void HumanAppearance::SyncFigure() const {
    if (engine::FigureRenderer* f = figure.Get())
        f->SetLook(static_cast<engine::FigureForm>(form), hairType, skinColor, hairColor, pink);
}

bool HumanAppearance::bellyVisible() const {
    const engine::GameObject* b = belly.Get();
    return b && b->activeInHierarchy();
}

float HumanAppearance::bellyScale() const {
    const engine::GameObject* b = belly.Get();
    return b ? b->transform().localScale().x : 0.0f;
}

}  // namespace game
