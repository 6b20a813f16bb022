/*
 * Keeps two accessibility flags in one context part made on first use, so each getter and setter
 * works on the same copy; both start as false and go back to false on a reset.
 */
#include "engine/core/accessibility.h"

#include "engine/core/context.h"

namespace engine {
namespace {
struct AccessibilityState {
    bool reducedMotion = false;
    bool colorBlindSafe = false;
    void ResetForTests() { *this = AccessibilityState{}; }
};
AccessibilityState& State() {
    return Context::Get<AccessibilityState>();
}
}  // namespace

bool Accessibility::reducedMotion() {
    return State().reducedMotion;
}
void Accessibility::SetReducedMotion(bool on) {
    State().reducedMotion = on;
}
bool Accessibility::colorBlindSafe() {
    return State().colorBlindSafe;
}
void Accessibility::SetColorBlindSafe(bool on) {
    State().colorBlindSafe = on;
}

}  // namespace engine
