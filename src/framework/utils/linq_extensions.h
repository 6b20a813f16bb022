#pragma once
// Small value helpers that let an expression name a value once: Let, Also, Match, In.

#include <functional>
#include <utility>

#include "engine/core/random.h"

namespace game::LinqExtensions {

/// A generator of its own, independent of the one behind RandomOrder; fixed seed, reproducible.
engine::Random& Generator();

/// f(value).
template <class T, class F>
decltype(auto) Let(T&& value, F&& f) {
    return std::invoke(std::forward<F>(f), std::forward<T>(value));
}

/// Runs action(value) and hands the value on unchanged (an lvalue stays the same object).
template <class T, class F>
T Also(T&& value, F&& action) {
    std::invoke(std::forward<F>(action), value);
    return std::forward<T>(value);
}

/// The result of the first (predicate, result) pair, in argument order, whose predicate accepts the
/// value; `fallback` when none does. Pairs are e.g. std::pair{[](float p) { return p > 0.75f; }, 7}.
template <class T, class R, class... Options>
R Match(const T& value, R fallback, Options&&... options) {
    R result = std::move(fallback);
    // The fold stops at the first accepting predicate.
    (void)((std::invoke(options.first, value) ? (result = options.second, true) : false) || ...);
    return result;
}

/// True if any candidate equals the value; no candidates give false.
template <class T, class... C>
requires(std::equality_comparable_with<const T&, const C&>&&...) bool In(const T& value,
                                                                         const C&... candidates) {
    return ((value == candidates) || ...);
}

}  // namespace game::LinqExtensions
