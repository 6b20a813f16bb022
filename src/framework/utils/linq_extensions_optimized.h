#pragma once
// The In test for one to four candidates passed separately, for hot paths (state tests every frame):
// nothing is built, candidates are compared in order and the first match ends the test.

namespace game::LinqExtensionsOptimized {

template <class T>
constexpr bool InOpt(const T& value, const T& c1) {
    return value == c1;
}
template <class T>
constexpr bool InOpt(const T& value, const T& c1, const T& c2) {
    return value == c1 || value == c2;
}
template <class T>
constexpr bool InOpt(const T& value, const T& c1, const T& c2, const T& c3) {
    return value == c1 || value == c2 || value == c3;
}
template <class T>
constexpr bool InOpt(const T& value, const T& c1, const T& c2, const T& c3, const T& c4) {
    return value == c1 || value == c2 || value == c3 || value == c4;
}

}  // namespace game::LinqExtensionsOptimized
