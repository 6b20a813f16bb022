#pragma once
// How one simulation duration falls as the player buys its upgrade.

namespace game {

/// A duration by upgrade level: baseValue + flatIncrease * (1 + c + c^2 + ... + c^(level - 1)), c being
/// increaseCurve. A negative flatIncrease with a curve below 1 shortens the duration by a shrinking step per
/// level, towards baseValue + flatIncrease / (1 - increaseCurve).
struct BalanceParameter {
    float baseValue = 0;      ///< Seconds at level 0.
    float flatIncrease = 0;   ///< Change in seconds bought by the first level.
    float increaseCurve = 0;  ///< Ratio of each level's change to the one before.
};

}  // namespace game
