/*
 * Builds levels on worker threads that draw level indexes from one shared counter and write each
 * result into the slot of the same index, so order is kept without a lock. The completed count
 * tells the owner when every slot is final; TryTake then joins the threads and moves the results
 * out, or rethrows the first error caught.
 */
#include "engine/nav/nav_build_job.h"

#include <chrono>
#include <stdexcept>

namespace engine {

NavBuildJob::NavBuildJob(std::vector<LevelGround> levels, NavBuildSettings settings, int workers)
    : levels_(std::move(levels)), settings_(settings), results_(levels_.size()) {
    // Never more threads than levels: 8 workers for 3 levels start 3 threads, and 0 workers still
    // start 1.
    int n = std::max(1, std::min(workers, static_cast<int>(levels_.size())));
    if (levels_.empty()) return;
    threads_.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) threads_.emplace_back([this] { Work(); });
}

NavBuildJob::~NavBuildJob() {
    stop_.store(true, std::memory_order_relaxed);
    for (auto& t : threads_) t.join();
}

void NavBuildJob::Work() {
    for (;;) {
        int i = next_.fetch_add(1, std::memory_order_relaxed);
        if (i >= LevelCount()) return;
        // After a stop, the remaining indexes are still drawn and counted, just not built, so the
        // loop runs out quickly.
        if (!stop_.load(std::memory_order_relaxed)) {
            const LevelGround& level = levels_[static_cast<size_t>(i)];
            LevelNavBuild& out = results_[static_cast<size_t>(i)];
            try {
                auto start = std::chrono::steady_clock::now();
                out.id = level.id;
                out.navMesh = BuildNavMeshData(level, settings_);
                out.ground = BuildGroundMesh(level, settings_.groundHeight, settings_.groundHeight - 1.0f);
                out.buildMs =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                        .count();
            } catch (...) {
                std::lock_guard<std::mutex> lock(errorMutex_);
                // Only the first error is kept; the failed level still counts as completed,
                // otherwise IsDone() would never turn true.
                if (!error_) error_ = std::current_exception();
            }
        }
        // Release: the main thread reads results_[i] only after seeing every level completed.
        completed_.fetch_add(1, std::memory_order_release);
    }
}

std::optional<std::vector<LevelNavBuild>> NavBuildJob::TryTake() {
    if (taken_ || !IsDone()) return std::nullopt;
    for (auto& t : threads_) t.join();
    // Joined threads must leave the list, because the destructor joins whatever is still in it.
    threads_.clear();
    // Set before the rethrow, so an error is also delivered only once.
    taken_ = true;
    {
        std::lock_guard<std::mutex> lock(errorMutex_);
        if (error_) std::rethrow_exception(error_);
    }
    return std::move(results_);
}

std::vector<LevelNavBuild> NavBuildJob::Wait() {
    if (taken_) throw std::logic_error("NavBuildJob results were already taken");
    for (auto& t : threads_) t.join();
    threads_.clear();
    // With the workers joined, every level is counted, so TryTake either throws or returns a
    // value.
    auto r = TryTake();
    return std::move(*r);
}

}  // namespace engine
