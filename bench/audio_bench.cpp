// Cost of the sound: synthesising every effect and the music loop (once, at start-up), and mixing one
// device buffer (1024 frames, about 21 ms at 48 kHz) on the audio thread with every voice busy and the
// music on, the worst the game asks for.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/audio_mixer.h"

namespace {

void BM_SynthesiseEverySound(benchmark::State& state) {
    for (auto _ : state) {
        engine::AudioMixer mixer;
        benchmark::DoNotOptimize(mixer.samples(engine::Sound::Win).data());
    }
}
BENCHMARK(BM_SynthesiseEverySound)->Unit(benchmark::kMillisecond);

void BM_MixOneDeviceBufferAllVoicesBusy(benchmark::State& state) {
    engine::AudioMixer mixer;
    mixer.SetMusicEnabled(true);
    constexpr size_t kFrames = 1024;
    std::vector<float> out(kFrames * engine::AudioMixer::kChannels);
    constexpr engine::Sound kBusy[] = {engine::Sound::Coin, engine::Sound::BubblePop, engine::Sound::Heart,
                                       engine::Sound::Birth, engine::Sound::Purchase, engine::Sound::Button};
    for (auto _ : state) {
        // Keep the voices full: the mixer restarts the oldest of a kind past its limit.
        for (int i = 0; i < 4; ++i)
            for (engine::Sound s : kBusy) mixer.Play(s);
        mixer.Render(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kFrames));
}
BENCHMARK(BM_MixOneDeviceBufferAllVoicesBusy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
