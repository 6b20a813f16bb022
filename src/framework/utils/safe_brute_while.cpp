/*
 * Retries back to back without pausing; an exception from attempt propagates at once, skipping
 * onFail.
 */
#include "framework/utils/safe_brute_while.h"

namespace game::SafeBruteWhile {

void Do(const std::function<bool()>& attempt, int attempts, const std::function<void()>& onFail) {
    for (int i = 0; i < attempts; ++i)
        if (attempt()) return;
    if (onFail) onFail();
}

}  // namespace game::SafeBruteWhile
