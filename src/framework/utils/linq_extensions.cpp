/*
 * Holds one fixed-seed generator, built on first use and shared by callers.
 */
#include "framework/utils/linq_extensions.h"

namespace game::LinqExtensions {

engine::Random& Generator() {
    static engine::Random generator(0x5eed0002);
    return generator;
}

}  // namespace game::LinqExtensions
