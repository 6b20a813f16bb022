#pragma once
// Run-wide counts of what the world events did, for the run report and the tests.

#include <cstdint>

namespace game {

class GameplayService;
class Human;

/// How many hazards were announced and created, people they killed and heroes summoned in this run; how
/// many passes the flying heroes began and how many of them were called by an advertisement.
struct HazardStats {
    int64_t announced = 0;
    int64_t spawned = 0;
    int64_t deaths = 0;
    int64_t heroesSummoned = 0;
    int64_t heroFlights = 0;
    int64_t heroesCalled = 0;
    /// Restarts the area when a hazard has killed its last person (set by the world events).
    GameplayService* gameplay = nullptr;

    void ResetForTests() { *this = HazardStats{}; }
    /// The process's counts.
    static HazardStats& Get();
    /// Kills a living person on behalf of a hazard and counts the death; a dead one is left alone. The
    /// counters only ever grow, so a hazard that kills the last living person restarts the area, as a
    /// death at a counter of 0 does: otherwise it would stay empty for ever.
    static void Kill(Human& person);
};

}  // namespace game
