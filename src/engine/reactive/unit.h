#pragma once
// The value of streams that carry only "it happened" (timers, frames, quit).

namespace engine {

/// An empty value: the payload of event-only streams.
struct Unit {
    constexpr bool operator==(const Unit&) const = default;
};

}  // namespace engine
