/*
 * Turns each frame time into a tick in a logarithmic histogram and later walks the bins to
 * estimate percentiles. Adding and reading share the bin counts, the total and the exact extremes,
 * which bound every estimate.
 */
#include "app/frame_time_summary.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {
const double kLogRatio = std::log(FrameTimeSummary::kBinRatio);
}  // namespace

int FrameTimeSummary::BinOf(double ms) {
    if (!(ms >= kLowestMs)) return 0;  // NaN too
    if (ms >= kHighestMs) return kBins - 1;
    // For 1 ms the logarithms give 694.2, so bin 695, later read back as about 1.0027 ms.
    const int bin = 1 + static_cast<int>(std::floor(std::log(ms / kLowestMs) / kLogRatio));
    return std::clamp(bin, 1, kBins - 2);
}

void FrameTimeSummary::Add(double ms) {
    if (!(ms >= 0)) ms = 0;  // a clock that went backwards (or NaN) counts as an instant frame
    ++bins_[static_cast<size_t>(BinOf(ms))];
    // The zero initial extremes are no samples, so the first time replaces them; count_ must
    // therefore grow last.
    min_ = count_ == 0 ? ms : std::min(min_, ms);
    max_ = count_ == 0 ? ms : std::max(max_, ms);
    ++count_;
}

double FrameTimeSummary::ValueAtRank(uint64_t rank) const {
    uint64_t seen = 0;
    int bin = 0;
    for (; bin < kBins; ++bin) {
        seen += bins_[static_cast<size_t>(bin)];
        // Ranks are 0-based: with 2 and then 3 samples in two bins, rank 2 falls in the second.
        if (seen > rank) break;
    }
    double value;
    if (bin == 0)
        value = kLowestMs / 2;
    else if (bin >= kBins - 1)
        value = max_;
    else
        value = kLowestMs * std::exp((bin - 1 + 0.5) * kLogRatio);
    // Every sample lies between the exact extremes; the extreme ranks are the extremes themselves.
    if (rank == 0) return min_;
    if (rank + 1 == count_) return max_;
    return std::clamp(value, min_, max_);
}

double FrameTimeSummary::Percentile(double p) const {
    // Without this, count_ - 1 would wrap around.
    if (count_ == 0) return 0;
    const double rank = std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(count_ - 1);
    const auto lo = static_cast<uint64_t>(std::floor(rank)), hi = static_cast<uint64_t>(std::ceil(rank));
    const double a = ValueAtRank(lo);
    if (hi == lo) return a;
    return a + (ValueAtRank(hi) - a) * (rank - static_cast<double>(lo));
}

}  // namespace game
