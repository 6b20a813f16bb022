#pragma once
// A fixed-size summary of a run's frame times, so that a week-long run costs no more memory than a short one.

#include <array>
#include <cstdint>

namespace game {

/// Frame times in log-spaced bins (ratio kBinRatio from kLowestMs up), plus the exact count and max.
///
/// Percentile(p) interpolates between the samples of ranks floor(r) and ceil(r), r = p/100 * (count - 1),
/// as the exact percentile of the sorted samples does, but with each sample read as its bin's geometric
/// middle. For samples from kLowestMs to kHighestMs that is within kRelativeError (0.5%) of the exact
/// percentile; below kLowestMs the error is at most kLowestMs in absolute terms, above kHighestMs the
/// result is the exact max. Max() and count() are exact.
class FrameTimeSummary {
public:
    static constexpr double kLowestMs = 0.001;
    static constexpr double kHighestMs = 100000;
    static constexpr double kBinRatio = 1.01;
    /// sqrt(kBinRatio) - 1, rounded up.
    static constexpr double kRelativeError = 0.005;

    void Add(double ms);
    /// Percentile (0..100) of the added times; 0 without any.
    double Percentile(double p) const;
    double Max() const { return max_; }
    uint64_t count() const { return count_; }

private:
    // ln(kHighestMs / kLowestMs) / ln(kBinRatio) = 1851.3; bin 0 holds everything below kLowestMs, the last
    // one everything from kHighestMs up.
    static constexpr int kLogBins = 1852;
    static constexpr int kBins = kLogBins + 2;

    static int BinOf(double ms);
    /// The value that stands for the sample of 0-based rank `rank`.
    double ValueAtRank(uint64_t rank) const;

    std::array<uint64_t, kBins> bins_{};
    uint64_t count_ = 0;
    double min_ = 0;
    double max_ = 0;
};

}  // namespace game
