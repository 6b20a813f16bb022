#pragma once
// Vector conversions and one-component edits. The ground is the x-z plane: a 2-vector (a, b) on the
// ground is the world point (a, 0, b) (XYtoXZ), and a grid cell (i, j) is (i, 0, j) (ToXZV3).

#include <concepts>
#include <functional>
#include <utility>

#include "engine/core/math.h"

namespace game::VectorExtensions {

/// (x, value, z)
inline engine::Vec3 Y(engine::Vec3 v, float value) {
    return {v.x, value, v.z};
}
/// (x, y, value)
inline engine::Vec3 Z(engine::Vec3 v, float value) {
    return {v.x, v.y, value};
}

/// The vector with that one component replaced by op(component).
template <std::invocable<float> F>
engine::Vec3 X(engine::Vec3 v, F&& op) {
    return {static_cast<float>(std::invoke(op, v.x)), v.y, v.z};
}
template <std::invocable<float> F>
engine::Vec3 Y(engine::Vec3 v, F&& op) {
    return {v.x, static_cast<float>(std::invoke(op, v.y)), v.z};
}
template <std::invocable<float> F>
engine::Vec3 Z(engine::Vec3 v, F&& op) {
    return {v.x, v.y, static_cast<float>(std::invoke(op, v.z))};
}
template <std::invocable<float> F>
engine::Vec2 X(engine::Vec2 v, F&& op) {
    return {static_cast<float>(std::invoke(op, v.x)), v.y};
}
template <std::invocable<float> F>
engine::Vec2 Y(engine::Vec2 v, F&& op) {
    return {v.x, static_cast<float>(std::invoke(op, v.y))};
}

/// (x, y, 0)
inline engine::Vec3 ToV3(engine::Vec2 v) {
    return {v.x, v.y, 0};
}
/// (value, value, value)
inline engine::Vec3 ToV3(float value) {
    return {value, value, value};
}
/// (x, 0, y): a ground position.
inline engine::Vec3 XYtoXZ(engine::Vec2 v) {
    return {v.x, 0, v.y};
}
/// (x, z)
inline engine::Vec2 XZtoXY(engine::Vec3 v) {
    return {v.x, v.z};
}
/// (a, b)
inline engine::Vec2 ToV2(std::pair<float, float> p) {
    return {p.first, p.second};
}
/// (i, 0, j): a grid cell as a ground position.
inline engine::Vec3 ToXZV3(std::pair<int, int> cell) {
    return {static_cast<float>(cell.first), 0, static_cast<float>(cell.second)};
}

/// Counter-clockwise rotation by `degrees`.
engine::Vec2 Rotate(engine::Vec2 v, float degrees);
/// Rotate by an angle drawn from the engine's shared random source in [0, 360] degrees.
engine::Vec2 RandomDirection(engine::Vec2 v);

}  // namespace game::VectorExtensions
