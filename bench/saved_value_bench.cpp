// Cost of one SavedValue<int> assignment: JSON text, atomic replacement of the file (temporary file and
// rename) and notification, in a temporary data folder. The population counters pay this on every birth.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/platform/files.h"
#include "framework/saved_value.h"

namespace {

/// A fresh data folder under the system's temporary folder for the life of one benchmark run. Each run
/// gets its own (the library calls a benchmark several times), since a key's file stays registered.
class TempDataFolder {
public:
    explicit TempDataFolder(const char* name)
        : previous_(engine::files::PersistentDataPath()),
          path_((std::filesystem::temp_directory_path() /
                 ("tn_bench_" + std::string(name) + "_" + std::to_string(::getpid()) + "_" +
                  std::to_string(++runs_)))
                    .string()) {
        engine::files::RemoveAll(path_);
        engine::files::CreateDirectories(path_);
        engine::files::SetPersistentDataPath(path_);
    }
    ~TempDataFolder() {
        engine::files::SetPersistentDataPath(previous_);
        engine::files::RemoveAll(path_);
    }

private:
    static inline int runs_ = 0;
    std::string previous_, path_;
};

void BM_SavedIntAssignment(benchmark::State& state) {
    TempDataFolder folder("assign");
    game::SavedValue<int> counter("male");
    int notified = 0;
    auto subscription = counter.Subscribe([&notified](const int&) { ++notified; });
    int value = 0;
    for (auto _ : state) counter.SetValue(++value);
    benchmark::DoNotOptimize(notified);
    engine::files::FlushDurable();  // what the app does once a second; not part of an assignment
}
BENCHMARK(BM_SavedIntAssignment)->Unit(benchmark::kMicrosecond);

// The floor under an assignment: the atomic replacement of a small file on its own.
void BM_WriteAtomicAlone(benchmark::State& state) {
    TempDataFolder folder("raw");
    const std::string path = engine::files::PersistentDataPath() + "/male";
    int value = 0;
    for (auto _ : state) engine::files::WriteAtomic(path, std::to_string(++value));
    engine::files::FlushDurable();
}
BENCHMARK(BM_WriteAtomicAlone)->Unit(benchmark::kMicrosecond);

void BM_SavedIntCachedRead(benchmark::State& state) {
    TempDataFolder folder("read");
    game::SavedValue<int> counter("money", 1000);
    counter.Value();
    for (auto _ : state) benchmark::DoNotOptimize(counter.Value());
}
BENCHMARK(BM_SavedIntCachedRead);

}  // namespace

BENCHMARK_MAIN();
