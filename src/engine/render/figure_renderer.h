#pragma once
// A little person as the renderer draws it: one of four body forms with a hair style, skin, hair and body
// colours, and a belly that follows a child object's scale. Figures are drawn instanced, so a figure is a
// few numbers on one component; the game's appearance code writes them when the look changes.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/render_list.h"
#include "engine/render/renderer.h"

namespace engine {

class GameObject;

/// Body forms of a figure: two adult builds and two child builds.
enum class FigureForm : uint8_t { Man = 0, Woman = 1, Boy = 2, Girl = 3 };

/// The colours figures of one template are drawn with.
struct FigurePalette {
    std::vector<Color> skin;        ///< By skin index; at least one.
    std::vector<Color> hair;        ///< By hair index; at least one.
    std::array<Color, 4> body{};    ///< Clothes, by FigureForm.
    Color pink{1.0f, 0.45f, 0.7f, 1};  ///< The body drawn instead of the clothes when asked.
    /// The clothes and pink body drawn while Accessibility::colorBlindSafe() is on: males in blues,
    /// females in orange and yellow, the pink body a light grey, apart under red-green colour blindness.
    std::array<Color, 4> safeBody{Color{0.0f, 0.35f, 0.75f, 1}, Color{0.9f, 0.55f, 0.0f, 1},
                                  Color{0.45f, 0.75f, 0.95f, 1}, Color{0.98f, 0.9f, 0.35f, 1}};
    Color safePink{0.93f, 0.93f, 0.93f, 1};
};

/// Draws a figure at its object's placement (feet at the origin, facing +z).
class FigureRenderer : public Renderer {
public:
    static constexpr int kForms = 4;
    static constexpr int kHairStyles = 4;
    /// [Units: wu] Height of an adult figure at scale 1; children are half as tall.
    static constexpr float kAdultHeight = 2.6f;

    /// Every enabled figure on an active object (unordered).
    static const std::vector<FigureRenderer*>& enabledFigures() { return RenderList<FigureRenderer>::items(); }

    /// Palette the colour indices refer to; without one every part is white.
    void SetPalette(std::shared_ptr<const FigurePalette> palette);
    const std::shared_ptr<const FigurePalette>& palette() const { return palette_; }

    /// The look. Indices outside the palette (or the styles) are clamped into it, so a figure never
    /// reads past its palette.
    void SetLook(FigureForm form, int hairStyle, int skinColor, int hairColor, bool pinkBody);
    FigureForm form() const { return form_; }
    int hairStyle() const { return hairStyle_; }

    /// The object whose local scale (x) is the belly's size and whose activity shows it; may be empty.
    /// `fullScale` is the object's scale at which the belly is drawn at its modelled size (gameplay code
    /// may grow the object on a scale of its own).
    void SetBelly(GameObject* belly, float fullScale = 1.0f);
    /// The belly's size as drawn now, 1 at full size: 0 when hidden or absent.
    float bellyScale() const;

    /// Colours as drawn, packed RGBA8 (red in the low byte).
    uint32_t skinRgba() const { return skin_; }
    uint32_t hairRgba() const { return hair_; }
    /// The body as drawn now: the colour-blind-safe one while that option is on.
    uint32_t bodyRgba() const;

    Bounds localBounds() const override;
    const char* TypeName() const override { return "FigureRenderer"; }

    static uint32_t PackRgba(Color c);

protected:
    void OnEnable() override { RenderList<FigureRenderer>::Add(this); }
    void OnDisable() override { RenderList<FigureRenderer>::Remove(this); }
    void OnDestroy() override { RenderList<FigureRenderer>::Remove(this); }

private:
    friend class RenderList<FigureRenderer>;
    void Resolve();

    std::shared_ptr<const FigurePalette> palette_;
    Ref<GameObject> belly_;
    float bellyFullScale_ = 1.0f;
    FigureForm form_ = FigureForm::Man;
    int hairStyle_ = 0, skinIndex_ = 0, hairIndex_ = 0;
    bool pinkBody_ = false;
    uint32_t skin_ = 0xffffffffu, hair_ = 0xffffffffu, body_ = 0xffffffffu, safeBody_ = 0xffffffffu;
    int32_t renderListIndex_ = -1;
};

}  // namespace engine
