#include "population/human_appearance.h"

#include <stdexcept>
#include <string>

#include "engine/core/game_object.h"

namespace game {
namespace {

void CheckIndex(const char* field, int32_t value, int32_t size) {
    if (value < 0 || value >= size)
        throw std::out_of_range(std::string("HumanAppearance: ") + field + " " + std::to_string(value) +
                                " is outside the palette of " + std::to_string(size));
}

}  // namespace

void HumanAppearance::ShowForm(BodyForm f, bool gay) {
    form = f;
    pink = gay && formData(f).hasBody;
}

void HumanAppearance::ApplyGene(const Gene& gene) {
    CheckIndex("hairType", gene.hairType, formData(form).hairStyles);
    CheckIndex("hairColor", gene.hairColor, hairColorCount);
    CheckIndex("skinColor", gene.skinColor, skinColorCount);
    hairType = gene.hairType;
    hairColor = gene.hairColor;
    skinColor = gene.skinColor;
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
