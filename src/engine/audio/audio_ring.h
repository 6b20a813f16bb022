#pragma once
// Mixed sound handed from one thread that renders it to another that plays it. The browser's audio thread
// (an AudioWorklet) cannot call into the program, so it reads the frames straight from the page's shared
// memory; the layout is therefore fixed and plain: two running frame counters (written, then read; 32 bits,
// wrapping) and a power-of-two array of interleaved stereo floats indexed by counter modulo the capacity.
// The writer only ever advances `written`, the reader only `read`; neither blocks.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

class AudioMixer;

/// A single-producer, single-consumer ring of stereo frames with the fixed layout above.
class AudioRing {
public:
    static constexpr int kChannels = 2;
    /// `capacityFrames` must be a power of two (throws std::invalid_argument otherwise).
    explicit AudioRing(size_t capacityFrames);

    size_t capacity() const { return capacity_; }
    /// Frames written and not yet read.
    size_t buffered() const;
    /// Mixes frames from `mixer` into the ring until `targetFrames` (at most the capacity) are buffered;
    /// returns how many frames it wrote. Never touches frames the reader has not read.
    size_t TopUp(AudioMixer& mixer, size_t targetFrames);

    /// For the reader: the two counters, [0] frames written and [1] frames read.
    std::atomic<uint32_t>* counters() { return counters_.data(); }
    /// For the reader: capacity() frames of kChannels floats.
    const float* samples() const { return samples_.get(); }

private:
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free,
                  "a foreign reader sees the counters as plain 32-bit words");
    size_t capacity_;
    std::array<std::atomic<uint32_t>, 2> counters_{};
    std::unique_ptr<float[]> samples_;
};

}  // namespace engine
