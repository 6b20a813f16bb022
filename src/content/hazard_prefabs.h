#pragma once
// The hazards and counter heroes as an editor would hold them: each hazard template is its prefab plus
// its marker's data, each counter hero its prefab plus the picture and colour of its summon buttons.

#include <memory>
#include <vector>

#include "events/hazard_template.h"

namespace game {

/// The game's hazard and counter-hero templates, made once per process.
struct HazardPrefabs {
    static std::shared_ptr<const HeroTemplate> SuperHero();
    static std::shared_ptr<const HazardTemplate> Meteor();
    static std::shared_ptr<const HazardTemplate> Storm();
    static std::shared_ptr<const HeroTemplate> Doctor();
    static std::shared_ptr<const HeroTemplate> ZombieHunter();
    static std::shared_ptr<const HazardTemplate> Infected();
    static std::shared_ptr<const HazardTemplate> Zombie();
    static std::shared_ptr<const HazardTemplate> Murderer();
    static std::shared_ptr<const HazardTemplate> Ufo();
    /// Every hazard the world events may bring.
    static std::vector<std::shared_ptr<const HazardTemplate>> All();
};

}  // namespace game
