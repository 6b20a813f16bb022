#include "events/hazard_stats.h"

#include "engine/core/context.h"
#include "population/human.h"

namespace game {

HazardStats& HazardStats::Get() { return engine::Context::Get<HazardStats>(); }

void HazardStats::Kill(Human& person) {
    if (!person.alive()) return;
    ++Get().deaths;
    person.Die();
}

}  // namespace game
