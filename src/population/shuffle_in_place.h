#pragma once
// RandomOrder's shuffle without its buffer: the grid reshuffles its small search lists and candidate
// cells many times a second, so the order is drawn into the caller's storage instead.

#include <climits>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <utility>

#include "framework/utils/ienumerable_extensions.h"

namespace game {

/// Largest span ShuffleInPlace takes; the keys live on the stack.
inline constexpr size_t kMaxInPlaceShuffle = 64;

/// Reorders `items` exactly as RandomOrder would enumerate them: each element, in order, draws a key in
/// [0, 2^31 - 2] from RandomOrder's generator, and the elements are stably sorted by key (equal keys
/// keep their order). Allocates nothing. Throws std::length_error beyond kMaxInPlaceShuffle elements.
template <class T>
void ShuffleInPlace(std::span<T> items) {
    const size_t n = items.size();
    if (n > kMaxInPlaceShuffle) throw std::length_error("ShuffleInPlace: at most 64 elements");
    int keys[kMaxInPlaceShuffle];
    engine::Random& random = IEnumerableExtensions::Generator();
    for (size_t i = 0; i < n; ++i) keys[i] = random.Range(0, INT_MAX);
    // Insertion sort: stable, and the lists are tiny.
    for (size_t i = 1; i < n; ++i) {
        const int key = keys[i];
        T item = std::move(items[i]);
        size_t j = i;
        for (; j > 0 && keys[j - 1] > key; --j) {
            keys[j] = keys[j - 1];
            items[j] = std::move(items[j - 1]);
        }
        keys[j] = key;
        items[j] = std::move(item);
    }
}

}  // namespace game
