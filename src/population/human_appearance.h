#pragma once
// How a person looks, as data the renderer draws instanced: which body form is shown, its hair style and
// colours, the pink body of gay people, and the pregnancy belly. A person is a handful of objects (root,
// model root, belly); the forms, hair styles and colour palettes are numbers here, not objects.

#include <array>
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "population/gene.h"

namespace engine {
class FigureRenderer;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

/// The four body forms of a person.
enum class BodyForm : uint8_t { Man = 0, Woman = 1, Boy = 2, Girl = 3 };

/// Template data of one body form.
struct BodyFormData {
    int32_t hairStyles = 1;  ///< Hair styles the form offers. [Limit: >= 1]
    bool hasBody = true;     ///< The form has a clothes/body part, which gay people show in pink.
};

/// The look of one person (a component beside Human, without per-frame work).
class HumanAppearance : public engine::Component {
public:
    // ---- Template data (set by the prefab) ----
    std::array<BodyFormData, 4> forms{};  ///< By BodyForm.
    int32_t hairColorCount = 1;           ///< Size of the hair colour palette. [Limit: >= 1]
    int32_t skinColorCount = 1;           ///< Size of the skin colour palette. [Limit: >= 1]
    /// The child that carries the body (bounces while mating) and the belly under it.
    engine::Ref<engine::GameObject> modelRoot;
    engine::Ref<engine::GameObject> belly;
    /// What draws the person (may be empty headless): told the look whenever it changes.
    engine::Ref<engine::FigureRenderer> figure;

    // ---- Current look ----
    BodyForm form = BodyForm::Man;
    int32_t hairType = 0;
    int32_t hairColor = 0;
    int32_t skinColor = 0;
    bool pink = false;  ///< The body is drawn with the pink material.

    const BodyFormData& formData(BodyForm f) const { return forms[static_cast<size_t>(f)]; }
    /// Shows form `f`; its body turns pink when `gay` and the form has a body.
    void ShowForm(BodyForm f, bool gay);
    /// Shows the gene on the current form. Throws std::out_of_range naming the field when an index lies
    /// outside the template's palettes.
    void ApplyGene(const Gene& gene);

    /// The belly as drawn: shown while its object is active, at its local scale.
    bool bellyVisible() const;
    float bellyScale() const;

    const char* TypeName() const override { return "HumanAppearance"; }

private:
    void SyncFigure() const;
};

}  // namespace game
