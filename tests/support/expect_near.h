#pragma once
// Component-wise closeness checks for vectors; `what` names the check in a failure message.

#include <gtest/gtest.h>

#include <string_view>

#include "engine/core/math.h"

namespace game::testing {

/// Each component of `got` within `eps` of `want`'s.
inline void ExpectNear(engine::Vec3 got, engine::Vec3 want, float eps = 1e-4f, std::string_view what = "") {
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
    EXPECT_NEAR(got.z, want.z, eps) << what;
}

/// Each component of `got` within `eps` of `want`'s.
inline void ExpectNear(engine::Vec2 got, engine::Vec2 want, float eps = 1e-4f, std::string_view what = "") {
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
}

}  // namespace game::testing
