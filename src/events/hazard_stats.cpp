/*
 * Sends a hazard's kills through one place, keeping count, death and restart together.
 */
#include "events/hazard_stats.h"

#include "economy/gameplay_service.h"
#include "engine/core/context.h"
#include "population/human.h"
#include "population/people_system.h"

namespace game {

HazardStats& HazardStats::Get() { return engine::Context::Get<HazardStats>(); }

void HazardStats::Kill(Human& person) {
    if (!person.alive()) return;
    HazardStats& stats = Get();
    ++stats.deaths;
    person.Die();
    // Asked after Die, so that this person is no longer among the living.
    if (stats.gameplay && PeopleSystem::Instance().AliveCount() == 0) stats.gameplay->Restart();
}

}  // namespace game
