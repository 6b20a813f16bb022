#include "app/stop_signals.h"

#include <signal.h>

#include <csignal>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace game {
namespace {
volatile std::sig_atomic_t g_signal = 0;

extern "C" void OnStopSignal(int signal) { g_signal = signal; }
}  // namespace

void StopSignals::Install() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART: a write or fsync in flight goes on rather than failing with EINTR and losing a save.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int signal : {SIGINT, SIGTERM})
        if (sigaction(signal, &action, nullptr) != 0)
            throw std::runtime_error(std::string("cannot install the handler of ") + strsignal(signal));
}

bool StopSignals::Requested() { return g_signal != 0; }

int StopSignals::Signal() { return g_signal; }

}  // namespace game
