/*
 * Renders mixer output straight into ring memory and then publishes it by advancing the written
 * counter. The reader's counter limits how much TopUp may add, so both sides share the buffer
 * without a lock.
 */
#include "engine/audio/audio_ring.h"

#include <algorithm>
#include <stdexcept>

#include "engine/audio/audio_mixer.h"

namespace engine {

AudioRing::AudioRing(size_t capacityFrames) : capacity_(capacityFrames) {
    // A power of two keeps the index a mask of the counter through the counter's 32-bit wrap.
    if (capacityFrames == 0 || (capacityFrames & (capacityFrames - 1)) != 0 || capacityFrames > (1u << 30))
        throw std::invalid_argument("an audio ring's capacity must be a power of two");
    samples_ = std::make_unique<float[]>(capacity_ * kChannels);
}

size_t AudioRing::buffered() const {
    const uint32_t written = counters_[0].load(std::memory_order_acquire);
    const uint32_t read = counters_[1].load(std::memory_order_acquire);
    // Unsigned subtraction survives the wrap: written 5 and read 4294967290 give 11.
    return static_cast<uint32_t>(written - read);
}

size_t AudioRing::TopUp(AudioMixer& mixer, size_t targetFrames) {
    static_assert(AudioMixer::kChannels == kChannels, "the ring holds the mixer's frames");
    const uint32_t written = counters_[0].load(std::memory_order_relaxed);
    const uint32_t read = counters_[1].load(std::memory_order_acquire);
    const size_t have = static_cast<uint32_t>(written - read);
    const size_t target = std::min(targetFrames, capacity_);
    if (have >= target) return 0;
    const size_t frames = target - have;
    const size_t start = written & (capacity_ - 1);
    // A block may cross the array's end: with capacity 8, start 6 and 5 frames, 2 go to the end
    // and 3 to the front.
    const size_t first = std::min(frames, capacity_ - start);
    mixer.Render(samples_.get() + start * kChannels, first);
    if (frames > first) mixer.Render(samples_.get(), frames - first);
    // The release store comes last, so a reader that acquires the new count also sees the samples.
    counters_[0].store(written + static_cast<uint32_t>(frames), std::memory_order_release);
    return frames;
}

}  // namespace engine
