#pragma once
// What the scheduler, the news flash and the summon buttons read of a hazard or a counter hero without
// making one: a template is a record of its prefab plus the data its marker will carry.

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/inject/prefab.h"

namespace game {

/// A counter hero as the summon buttons offer it: its prefab (carrying a HeroInfo), picture and colour.
struct HeroTemplate {
    std::string name;
    engine::Prefab prefab;
    /// Shown on the summon buttons ("emoji:<hex>").
    std::string sprite;
    engine::Color color = engine::Color::White();
};

/// A hazard the world events can bring: its prefab (carrying a HazardInfo) and that marker's data.
struct HazardTemplate {
    engine::Prefab prefab;
    std::string hazardName;
    /// Shown in the news flash ("emoji:<hex>").
    std::string sprite;
    /// The hero that fights this hazard; every template names one.
    std::shared_ptr<const HeroTemplate> counter;
};

}  // namespace game
