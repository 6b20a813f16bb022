// The report's frame-time summary: percentiles as good as the exact ones within the stated error, the max
// exact, and a size that does not grow with the run.

#include "app/frame_time_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "app/run_report.h"
#include "support/alloc_counter.h"

namespace game {
namespace {

/// The exact percentile of the samples, interpolated between neighbouring ranks.
double ExactPercentile(std::vector<double> samples, double p) {
    std::sort(samples.begin(), samples.end());
    const double rank = p / 100.0 * static_cast<double>(samples.size() - 1);
    const auto lo = static_cast<size_t>(std::floor(rank)), hi = static_cast<size_t>(std::ceil(rank));
    return samples[lo] + (samples[hi] - samples[lo]) * (rank - static_cast<double>(lo));
}

void ExpectMatchesExact(const std::vector<double>& samples, const char* what) {
    FrameTimeSummary summary;
    for (double s : samples) summary.Add(s);
    EXPECT_EQ(summary.count(), samples.size()) << what;
    EXPECT_EQ(summary.Max(), *std::max_element(samples.begin(), samples.end())) << what;
    for (double p : {0.0, 1.0, 25.0, 50.0, 90.0, 99.0, 99.9, 100.0}) {
        const double exact = ExactPercentile(samples, p);
        EXPECT_NEAR(summary.Percentile(p), exact, exact * FrameTimeSummary::kRelativeError + 1e-12)
            << what << ", p" << p;
    }
}

TEST(FrameTimeSummaryTest, PercentilesMatchTheExactOnesWithinTheStatedError) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Typical frames around 2-6 ms, a few slow ones from 40 to 400 ms: a long right tail.
    std::vector<double> frames;
    for (int i = 0; i < 200000; ++i) {
        const double u = unit(random);
        frames.push_back(unit(random) < 0.01 ? 40.0 * std::pow(10.0, u) : 2.0 + 4.0 * u * u);
    }
    ExpectMatchesExact(frames, "long tail");
    // Spread over the whole binned range, 1 us to 100 s.
    std::vector<double> wide;
    for (int i = 0; i < 50000; ++i) wide.push_back(0.001 * std::pow(10.0, 8.0 * unit(random)));
    ExpectMatchesExact(wide, "eight decades");
    // Few frames, where one rank step is a big jump.
    ExpectMatchesExact({16.7}, "one frame");
    ExpectMatchesExact({3.0, 250.0}, "two frames");
    ExpectMatchesExact({5.0, 1.0, 9.0, 1.0, 2.5}, "five frames");
}

TEST(FrameTimeSummaryTest, TimesOutsideTheBinsStayBounded) {
    FrameTimeSummary summary;
    EXPECT_EQ(summary.Percentile(50), 0.0);
    EXPECT_EQ(summary.Max(), 0.0);
    for (double ms : {0.0, 0.0002, -3.0, std::nan(""), 250000.0, 300000.0}) summary.Add(ms);
    EXPECT_EQ(summary.count(), 6u);
    EXPECT_EQ(summary.Max(), 300000.0);
    // The four sub-microsecond frames (negative and NaN count as 0): at most 1 us off.
    EXPECT_NEAR(summary.Percentile(40), 0.0, FrameTimeSummary::kLowestMs);
    EXPECT_EQ(summary.Percentile(100), 300000.0);
    EXPECT_GE(summary.Percentile(90), 250000.0);
    EXPECT_LE(summary.Percentile(90), 300000.0);
}

TEST(FrameTimeSummaryTest, AMillionFramesAllocateNothing) {
    RunReport report;
    std::mt19937 random(3);
    std::uniform_real_distribution<double> ms(1.0, 30.0);
    {
        testing::AllocationCounter counter;
        for (int i = 0; i < 1000000; ++i) report.AddFrame(ms(random));
        EXPECT_EQ(counter.Allocations(), 0u);
    }
    EXPECT_GT(report.FramePercentile(99), report.FramePercentile(50));
    EXPECT_LE(report.FrameMax(), 30.0);
}

}  // namespace
}  // namespace game
