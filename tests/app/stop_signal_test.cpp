// SIGTERM and SIGINT stop a headless run that would otherwise play for more than a day: promptly, with exit
// code 0, the report written and the saved values whole.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "engine/platform/files.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

std::string ReadFile(const fs::path& p) {
    return engine::files::ReadAll(p.string()).value_or("");
}

/// The game's exit status once it has ended within `limit`, else nothing (and the game is killed).
std::optional<int> WaitFor(pid_t pid, Clock::duration limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    int status = 0;
    while (Clock::now() < deadline) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return std::nullopt;
}

class StopSignalTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tn-stop-" + std::to_string(GetParam()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_P(StopSignalTest, EndsAHeadlessRunAsAClosedWindowDoes) {
    const int signal = GetParam();
    const fs::path data = dir / "data", report = dir / "report.json", log = dir / "stderr.txt";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The game gets the signals as a terminal or a service manager would deliver them.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (!std::freopen(log.c_str(), "w", stderr)) ::_exit(126);
        ::execl(TN_GAME_EXE, TN_GAME_EXE, "--headless", "--autoplay", "--seed", "3", "--seconds", "100000",
                "--data-dir", data.c_str(), "--report", report.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // A birth (a counter above the founders' 1) happens only inside the frame loop, some game seconds in;
    // saved values alone are no sign of it, since start-up reads (and so writes) many of them.
    auto born = [&] {
        for (const char* key : {"male", "female"}) {
            const json v = json::parse(ReadFile(data / "save6" / key), nullptr, false);
            if (v.is_number_integer() && v.get<long long>() > 1) return true;
        }
        return false;
    };
    const Clock::time_point started = Clock::now();
    while (!born() && Clock::now() - started < std::chrono::seconds(60)) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) FAIL() << "the game ended before the signal:\n" << ReadFile(log);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(born()) << ReadFile(log);

    ASSERT_EQ(::kill(pid, signal), 0);
    // A couple of seconds is the expectation; the bound is for a loaded machine.
    const std::optional<int> status = WaitFor(pid, std::chrono::seconds(10));
    ASSERT_TRUE(status) << "still running 10 s after " << strsignal(signal) << "\n" << ReadFile(log);
    ASSERT_TRUE(WIFEXITED(*status)) << "died of signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
    EXPECT_EQ(WEXITSTATUS(*status), 0) << ReadFile(log);

    const json r = json::parse(ReadFile(report), nullptr, false);
    ASSERT_TRUE(r.is_object()) << "no readable report\n" << ReadFile(log);
    EXPECT_GT(r["frames"].get<long long>(), 0);
    EXPECT_LT(r["seconds"].get<double>(), 100000.0) << "the run played to its end";
    EXPECT_EQ(r["errors"].get<int>(), 0) << ReadFile(log);
    for (const char* key : {"money", "male", "female"}) {
        const json v = json::parse(ReadFile(data / "save6" / key), nullptr, false);
        EXPECT_TRUE(v.is_number_integer()) << key << " holds " << ReadFile(data / "save6" / key);
    }
    const json areas = json::parse(ReadFile(data / "save6" / "unlockedAreas"), nullptr, false);
    EXPECT_TRUE(areas.is_array() && !areas.empty()) << areas.dump();
    EXPECT_EQ(r["population"].get<int>(), json::parse(ReadFile(data / "save6" / "male")).get<int>() +
                                              json::parse(ReadFile(data / "save6" / "female")).get<int>());
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "Sigterm" : "Sigint");
                         });

}  // namespace
