// The ring between the mixer and a reader on another thread, read the way the browser's audio thread
// reads it (the counters and the samples as plain memory): what comes out is exactly the mixer's stream,
// through wraps of the array and of the 32-bit counters, and the writer never runs over unread frames.

#include "engine/audio/audio_ring.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/audio/audio_mixer.h"

namespace engine {
namespace {

constexpr int kRate = AudioMixer::kDefaultSampleRate;

/// What the page's AudioWorklet does with the ring: takes up to `frames` frames, silence past the end.
size_t ReadLikeTheWorklet(AudioRing& ring, std::vector<float>& out, size_t frames) {
    std::atomic<uint32_t>* counters = ring.counters();
    const uint32_t written = counters[0].load();
    const uint32_t read = counters[1].load();
    const size_t n = std::min<size_t>(frames, static_cast<uint32_t>(written - read));
    const size_t mask = ring.capacity() - 1;
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < AudioRing::kChannels; ++c)
            out.push_back(ring.samples()[((read + i) & mask) * AudioRing::kChannels + c]);
    counters[1].store(read + static_cast<uint32_t>(n));
    return n;
}

void PlayTheSame(AudioMixer& mixer) {
    mixer.SetMusicEnabled(true);
    mixer.Play(Sound::Coin);
    mixer.Play(Sound::Win);
    mixer.Play(Sound::BubblePop);
}

TEST(AudioRingTest, TheReaderGetsTheMixersStreamThroughEveryWrap) {
    struct Case {
        const char* name;
        uint32_t startCounter;  // where both counters start: near the 32-bit wrap or not
        size_t capacity, target, readChunk;
    };
    const Case cases[] = {
        {"worklet quanta", 0, 4096, 2048, 128},
        {"uneven reads", 0, 1024, 1000, 333},
        {"counters wrap", 0xFFFFF000u, 2048, 1536, 128},
        {"target above capacity", 0, 512, 100000, 200},
    };
    const size_t total = kRate;  // one second
    for (const Case& c : cases) {
        AudioMixer reference(kRate), fed(kRate);
        PlayTheSame(reference);
        PlayTheSame(fed);
        std::vector<float> expected(total * AudioMixer::kChannels);
        reference.Render(expected.data(), total);

        AudioRing ring(c.capacity);
        ring.counters()[0].store(c.startCounter);
        ring.counters()[1].store(c.startCounter);
        std::vector<float> got;
        while (got.size() < expected.size()) {
            ring.TopUp(fed, c.target);
            ASSERT_LE(ring.buffered(), std::min(c.target, c.capacity)) << c.name;
            ASSERT_GT(ReadLikeTheWorklet(ring, got, c.readChunk), 0u) << c.name;
        }
        got.resize(expected.size());
        EXPECT_EQ(got, expected) << c.name;
    }
}

TEST(AudioRingTest, TopUpWritesOnlyWhatWasReadAndARingMustBeAPowerOfTwo) {
    AudioMixer mixer(kRate);
    AudioRing ring(256);
    EXPECT_EQ(ring.TopUp(mixer, 200), 200u);
    EXPECT_EQ(ring.TopUp(mixer, 200), 0u);  // nothing was read: nothing to write
    std::vector<float> out;
    EXPECT_EQ(ReadLikeTheWorklet(ring, out, 50), 50u);
    EXPECT_EQ(ring.TopUp(mixer, 200), 50u);
    // A reader that asks for more than there is gets what there is, and the counters stay in step.
    EXPECT_EQ(ReadLikeTheWorklet(ring, out, 1000), 200u);
    EXPECT_EQ(ring.buffered(), 0u);

    for (size_t bad : {size_t{0}, size_t{3}, size_t{1000}})
        EXPECT_THROW(AudioRing{bad}, std::invalid_argument) << bad;
}

}  // namespace
}  // namespace engine
