// The people's clothes as a deuteranope sees them: the shipped colour-blind-safe palette keeps the two sexes
// and the pink body apart under a simulated deuteranopia, where the ordinary palette confuses a woman
// with a boy; and the figures switch palettes with the option.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "content/person_prefab.h"
#include "engine/core/accessibility.h"
#include "engine/core/context.h"
#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/render/figure_renderer.h"

namespace game {
namespace {

using engine::Color;

float ToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Machado, Oliveira and Fernandes (2009), deuteranopia at full severity, on linear RGB.
std::array<float, 3> Deuteranope(Color c) {
    constexpr float m[3][3] = {{0.367322f, 0.860646f, -0.227968f},
                               {0.280085f, 0.672501f, 0.047413f},
                               {-0.011820f, 0.042940f, 0.968881f}};
    const float l[3] = {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)};
    std::array<float, 3> out{};
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp(m[i][0] * l[0] + m[i][1] * l[1] + m[i][2] * l[2], 0.0f, 1.0f);
    return out;
}

// CIE L*a*b* (D65) of a linear RGB colour.
std::array<float, 3> Lab(std::array<float, 3> l) {
    const float x = (0.4124f * l[0] + 0.3576f * l[1] + 0.1805f * l[2]) / 0.95047f;
    const float y = 0.2126f * l[0] + 0.7152f * l[1] + 0.0722f * l[2];
    const float z = (0.0193f * l[0] + 0.1192f * l[1] + 0.9505f * l[2]) / 1.08883f;
    auto f = [](float t) { return t > 216.0f / 24389 ? std::cbrt(t) : (24389.0f / 27 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// Colour difference (CIE76) of two colours as a deuteranope sees them.
float DeuteranopeDifference(Color a, Color b) {
    const auto la = Lab(Deuteranope(a)), lb = Lab(Deuteranope(b));
    return std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
}

// Far past a just-noticeable difference (about 2.3): told apart at a glance on a small figure.
constexpr float kApartAtAGlance = 30;

struct Part {
    const char* name;
    Color color;
};

// The pairs that must read apart: every body of one sex against every body of the other, and each against
// the pink body (which either sex may wear).
float ClosestPair(const std::array<Color, 4>& body, Color pink, std::string& which) {
    using F = engine::FigureForm;
    const Part man{"man", body[static_cast<size_t>(F::Man)]},
        woman{"woman", body[static_cast<size_t>(F::Woman)]}, boy{"boy", body[static_cast<size_t>(F::Boy)]},
        girl{"girl", body[static_cast<size_t>(F::Girl)]}, pinkBody{"pink", pink};
    const std::pair<Part, Part> pairs[] = {{man, woman},    {man, girl},     {boy, woman},
                                           {boy, girl},     {man, pinkBody}, {woman, pinkBody},
                                           {boy, pinkBody}, {girl, pinkBody}};
    float closest = 1e9f;
    for (const auto& [a, b] : pairs) {
        const float d = DeuteranopeDifference(a.color, b.color);
        if (d < closest) {
            closest = d;
            which = std::string(a.name) + "/" + b.name;
        }
    }
    return closest;
}

TEST(ColourBlindPaletteTest, TheSafePaletteKeepsTheSexesAndThePinkBodyApartUnderDeuteranopia) {
    const auto palette = PersonTemplateSettings::DefaultPersonPalette();
    std::string which;
    EXPECT_GE(ClosestPair(palette->safeBody, palette->safePink, which), kApartAtAGlance) << which;
    // The same measure sees the ordinary palette's red woman and green boy run together.
    EXPECT_LT(ClosestPair(palette->body, palette->pink, which), kApartAtAGlance / 2) << which;
    // The simulation itself: pure red and pure green come out alike, blue and yellow stay apart.
    EXPECT_LT(DeuteranopeDifference({1, 0, 0, 1}, {0, 0.7f, 0, 1}), 10.0f);
    EXPECT_GT(DeuteranopeDifference({0, 0, 1, 1}, {1, 1, 0, 1}), 80.0f);
}

TEST(ColourBlindPaletteTest, FiguresDrawTheSafeBodyWhileTheOptionIsOn) {
    engine::EngineLoop loop;
    const auto palette = PersonTemplateSettings::DefaultPersonPalette();
    auto* woman = engine::GameObject::Create("Woman")->AddComponent<engine::FigureRenderer>();
    woman->SetPalette(palette);
    woman->SetLook(engine::FigureForm::Woman, 0, 0, 0, false);
    auto* pink = engine::GameObject::Create("Pink")->AddComponent<engine::FigureRenderer>();
    pink->SetPalette(palette);
    pink->SetLook(engine::FigureForm::Man, 0, 0, 0, true);
    using engine::FigureRenderer;
    const auto woman0 = palette->body[static_cast<size_t>(engine::FigureForm::Woman)];
    const auto womanSafe = palette->safeBody[static_cast<size_t>(engine::FigureForm::Woman)];
    EXPECT_EQ(woman->bodyRgba(), FigureRenderer::PackRgba(woman0));
    engine::Accessibility::SetColorBlindSafe(true);
    EXPECT_EQ(woman->bodyRgba(), FigureRenderer::PackRgba(womanSafe));
    EXPECT_EQ(pink->bodyRgba(), FigureRenderer::PackRgba(palette->safePink));
    engine::Context::ResetForTests();
    EXPECT_EQ(pink->bodyRgba(), FigureRenderer::PackRgba(palette->pink));
}

}  // namespace
}  // namespace game
