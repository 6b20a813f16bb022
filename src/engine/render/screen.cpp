/*
 * Keeps the window size and safe area in one shared state taken from the Context. The safe area is
 * stored as given and clipped only when read, so it follows later resizes and the two setters work
 * in either order.
 */
#include "engine/render/screen.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/context.h"

namespace engine {
namespace {
/// The window's size and safe area as the shell last reported them.
struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    bool customSafeArea = false;
    Rect safeArea;

    void ResetForTests() { *this = ScreenState{}; }
};

ScreenState& State() {
    return Context::Get<ScreenState>();
}
}  // namespace

int Screen::width() {
    return State().width;
}
int Screen::height() {
    return State().height;
}

void Screen::SetSize(int width, int height) {
    if (width < 1 || height < 1)
        throw std::invalid_argument("Screen::SetSize: " + std::to_string(width) + " x " +
                                    std::to_string(height) +
                                    " is not a window size (both sides must be at least 1 pixel)");
    State().width = width;
    State().height = height;
}

Rect Screen::safeArea() {
    const float w = static_cast<float>(State().width), h = static_cast<float>(State().height);
    if (!State().customSafeArea) return {0, 0, w, h};
    const Rect& a = State().safeArea;
    // The edges are clamped, not the width: on a 540 wide window, x = -20 with width 600 has edges
    // -20 and 580, which become 0 and 540. An area wholly off the screen collapses to zero size.
    const float x0 = std::clamp(a.xMin(), 0.0f, w), x1 = std::clamp(a.xMax(), 0.0f, w);
    const float y0 = std::clamp(a.yMin(), 0.0f, h), y1 = std::clamp(a.yMax(), 0.0f, h);
    return Rect::MinMax(x0, y0, x1, y1);
}

void Screen::SetSafeArea(Rect area) {
    // Tested separately because NaN would pass the < 0 checks below.
    const bool finite = std::isfinite(area.x) && std::isfinite(area.y) && std::isfinite(area.width) &&
                        std::isfinite(area.height);
    if (!finite || area.width < 0 || area.height < 0)
        throw std::invalid_argument(
            "Screen::SetSafeArea: the safe area needs a finite position and a size >= 0");
    State().safeArea = area;
    State().customSafeArea = true;
}

void Screen::ResetSafeArea() {
    // The stored rectangle stays but is ignored until SetSafeArea raises the flag again.
    State().customSafeArea = false;
}

void Screen::Reset() {
    State().ResetForTests();
}

}  // namespace engine
