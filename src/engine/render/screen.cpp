#include "engine/render/screen.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {
namespace {
struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    bool customSafeArea = false;
    Rect safeArea;
};
ScreenState g_screen;
}  // namespace

int Screen::width() {
    return g_screen.width;
}
int Screen::height() {
    return g_screen.height;
}

void Screen::SetSize(int width, int height) {
    if (width < 1 || height < 1)
        throw std::invalid_argument("Screen::SetSize: " + std::to_string(width) + " x " +
                                    std::to_string(height) +
                                    " is not a window size (both sides must be at least 1 pixel)");
    g_screen.width = width;
    g_screen.height = height;
}

Rect Screen::safeArea() {
    const float w = static_cast<float>(g_screen.width), h = static_cast<float>(g_screen.height);
    if (!g_screen.customSafeArea) return {0, 0, w, h};
    const Rect& a = g_screen.safeArea;
    const float x0 = std::clamp(a.xMin(), 0.0f, w), x1 = std::clamp(a.xMax(), 0.0f, w);
    const float y0 = std::clamp(a.yMin(), 0.0f, h), y1 = std::clamp(a.yMax(), 0.0f, h);
    return Rect::MinMax(x0, y0, x1, y1);
}

void Screen::SetSafeArea(Rect area) {
    const bool finite = std::isfinite(area.x) && std::isfinite(area.y) && std::isfinite(area.width) &&
                        std::isfinite(area.height);
    if (!finite || area.width < 0 || area.height < 0)
        throw std::invalid_argument(
            "Screen::SetSafeArea: the safe area needs a finite position and a size >= 0");
    g_screen.safeArea = area;
    g_screen.customSafeArea = true;
}

void Screen::ResetSafeArea() {
    g_screen.customSafeArea = false;
}

void Screen::Reset() {
    g_screen = ScreenState{};
}

}  // namespace engine
