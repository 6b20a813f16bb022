#pragma once
// Bounded retries: try something up to N times, with a fallback when every try failed.

#include <functional>

namespace game::SafeBruteWhile {

/// Calls `attempt` at most `attempts` times, stopping at the first true; if none returned true, calls
/// `onFail` (when given) once. With attempts <= 0 nothing is attempted and onFail runs.
void Do(const std::function<bool()>& attempt, int attempts, const std::function<void()>& onFail = nullptr);

}  // namespace game::SafeBruteWhile
