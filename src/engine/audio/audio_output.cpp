#include "engine/audio/audio_output.h"

namespace engine {
namespace {
IAudioOutput* g_installed = nullptr;
}  // namespace

IAudioOutput& AudioOutput() {
    if (g_installed) return *g_installed;
    // The core knows no device: a back end (the desktop's SDL one) is installed by the program.
    static SilentAudioOutput silent;
    return silent;
}

IAudioOutput* SetAudioOutput(IAudioOutput* output) {
    IAudioOutput* previous = g_installed;
    g_installed = output;
    return previous;
}

}  // namespace engine
