#include "engine_backend/web/web_audio_output.h"

#include <emscripten.h>

#include <chrono>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {

WebAudioOutput* g_output = nullptr;
int g_pendingRate = 0;  // a start the page asked for before the output existed

// About a tenth of the mixed-ahead time: the ring never runs dry between two top-ups.
constexpr auto kFeedInterval = std::chrono::milliseconds(4);

}  // namespace

// The page's script calls this once its audio context and worklet are ready (web/shell.html).
extern "C" EMSCRIPTEN_KEEPALIVE void tn_audio_start(int sampleRate) {
    if (g_output)
        g_output->StartOutput(sampleRate);
    else
        g_pendingRate = sampleRate;
}

WebAudioOutput::WebAudioOutput() {
    g_output = this;
    if (g_pendingRate > 0) StartOutput(g_pendingRate);
}

WebAudioOutput::~WebAudioOutput() {
    if (g_output == this) g_output = nullptr;
    stop_ = true;
    if (feeder_.joinable()) feeder_.join();
}

void WebAudioOutput::Play(Sound sound) {
    if (mixer_) mixer_->Play(sound);
}

void WebAudioOutput::SetSoundEnabled(bool enabled) {
    sound_ = enabled;
    if (mixer_) mixer_->SetSoundEnabled(enabled);
}

void WebAudioOutput::SetMusicEnabled(bool enabled) {
    music_ = enabled;
    if (mixer_) mixer_->SetMusicEnabled(enabled);
}

void WebAudioOutput::StartOutput(int sampleRate) {
    if (mixer_ || sampleRate <= 0) return;
    auto mixer = std::make_unique<AudioMixer>(sampleRate);
    mixer->SetSoundEnabled(sound_);
    mixer->SetMusicEnabled(music_);
    ring_ = std::make_unique<AudioRing>(kRingFrames);
    // Filled before the page's worklet first reads, so that it starts with sound rather than a gap.
    ring_->TopUp(*mixer, kAheadFrames);
    mixer_ = std::move(mixer);
    feeder_ = std::thread([this] { Feed(); });
    Log::Info("sound: Web Audio, " + std::to_string(sampleRate) + " Hz");
    // wasmMemory.buffer, not HEAPU8.buffer: once the memory grew, only the former is sure to cover the ring.
    EM_ASM({ Module.tnAudioConnect(wasmMemory.buffer, $0, $1, $2); }, ring_->counters(), ring_->samples(),
           static_cast<int>(ring_->capacity()));
}

void WebAudioOutput::Feed() {
    while (!stop_.load(std::memory_order_relaxed)) {
        ring_->TopUp(*mixer_, kAheadFrames);
        std::this_thread::sleep_for(kFeedInterval);
    }
}

}  // namespace engine
