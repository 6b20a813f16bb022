#pragma once
// The person template and the effects a person leases, as an editor would hold them: data-only builders
// of objects and components, nothing that runs.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/inject/prefab.h"
#include "engine/nav/nav_agent_system.h"
#include "engine/render/figure_renderer.h"
#include "population/human_appearance.h"
#include "population/pool.h"

namespace game {

/// The editor values of the person template.
struct PersonTemplateSettings {
    /// Man, Woman, Boy, Girl: hair styles and whether the form has a body that can be drawn pink.
    std::array<BodyFormData, 4> forms{{{4, true}, {4, true}, {4, true}, {4, true}}};
    int32_t hairColorCount = 6;
    int32_t skinColorCount = 5;
    /// The agent: 3.5 wu/s, radius 0.3, priorities are drawn per life.
    engine::NavAgentParams agent{};
    /// Size of the drawn figure (the "Model" child's scale): people must read as people at the start-up
    /// zoom, where a life-size figure is a few pixels tall. Gameplay sizes (agents, bubbles) are apart.
    float modelScale = 2.2f;
    /// Skin and hair palettes (as many as the counts above), clothes per form and the pink body.
    std::shared_ptr<const engine::FigurePalette> palette = DefaultPersonPalette();

    static std::shared_ptr<const engine::FigurePalette> DefaultPersonPalette();
};

/// The effect templates a person leases from (bubbles come from the tap-bubble templates).
struct PersonEffectTemplates {
    engine::Prefab heartParticles;
    engine::Prefab birthBubble;
    engine::Prefab moneyBubble;
    engine::Prefab coin;
};

/// The person: a root with NavMeshAgent, HumanAppearance, Human and NavAgentObservable, a "Model" child
/// that carries the body and a hidden "Belly" under it. `self` names this template to the people pool:
/// its prefab is set here and the builder holds it weakly, so the caller keeps it alive.
engine::Prefab MakePersonPrefab(const PersonTemplateSettings& settings, const PersonEffectTemplates& effects,
                                const std::shared_ptr<TemplateProxy>& self);

/// The hearts shown over a mating couple: grown from nothing by the person that leases them.
engine::Prefab MakeHeartParticlesPrefab();

/// A flying coin: an interface picture that a person puts under the HUD's coin target.
engine::Prefab MakeCoinPrefab();

}  // namespace game
