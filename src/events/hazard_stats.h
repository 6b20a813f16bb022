#pragma once
// Run-wide counts of what the world events did, for the run report and the tests.

#include <cstdint>

namespace game {

class Human;

/// How many hazards were announced and created, people they killed and heroes summoned in this run.
struct HazardStats {
    int64_t announced = 0;
    int64_t spawned = 0;
    int64_t deaths = 0;
    int64_t heroesSummoned = 0;

    void ResetForTests() { *this = HazardStats{}; }
    /// The process's counts.
    static HazardStats& Get();
    /// Kills a living person on behalf of a hazard and counts the death; a dead one is left alone.
    static void Kill(Human& person);
};

}  // namespace game
