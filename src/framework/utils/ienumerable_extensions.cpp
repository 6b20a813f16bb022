#include "framework/utils/ienumerable_extensions.h"

namespace game::IEnumerableExtensions {

engine::Random& Generator() {
    // A seed of its own, so the shuffles do not replay the engine's shared stream.
    static engine::Random generator(0x5eed0001);
    return generator;
}

}  // namespace game::IEnumerableExtensions
