#pragma once
// The window's drawable size and its safe area. Screen coordinates everywhere in the engine (input, cameras,
// UI hit tests) are pixels with the origin at the top-left corner of the window, x to the right, y down,
// the convention SDL reports events in. The shell sets the size on start and on every resize; headless
// runs keep the 540 x 960 portrait default.

#include "engine/core/math.h"

namespace engine {

/// An axis-aligned rectangle: (x, y) is its minimum corner. In screen coordinates that is the top-left
/// corner (y grows downwards); in a canvas's layout space (y up) it is the bottom-left one.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_)
        : x(x_), y(y_), width(width_), height(height_) {}
    static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }
    constexpr bool operator==(const Rect&) const = default;

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + width, y + height}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Minimum edges inclusive, maximum edges exclusive, so two rectangles that share an edge never both hold
    /// a point on it.
    constexpr bool Contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
};

/// The window as the engine sees it: size in pixels and the safe area (the part no notch or rounded corner
/// covers). Process-wide, like the window itself.
class Screen {
public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    static int width();
    static int height();
    static Vec2 size() { return {static_cast<float>(width()), static_cast<float>(height())}; }
    /// Throws std::invalid_argument unless both sides are at least 1 pixel.
    static void SetSize(int width, int height);

    /// The safe area in screen pixels (y = its top edge), clipped to the screen; the whole screen unless
    /// SetSafeArea narrowed it.
    static Rect safeArea();
    /// Throws std::invalid_argument for a negative or non-finite rectangle.
    static void SetSafeArea(Rect area);
    static void ResetSafeArea();

    /// Back to the default size with the whole screen safe (tests call this between cases).
    static void Reset();
};

}  // namespace engine
