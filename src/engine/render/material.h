#pragma once
// A material as game code sees it: a colour and named float properties that its shader reads ("Fade" on
// the ground of a map area). Renderers share one material through a shared pointer, so changing it changes
// every object drawn with it.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace engine {

/// Colour and float properties of a shader, by name. Main thread only.
class Material {
public:
    Material() = default;
    explicit Material(std::string name, Color color = {1, 1, 1, 1}) : name_(std::move(name)), color_(color) {}

    const std::string& name() const { return name_; }
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }

    /// Sets (or adds) a float property.
    void SetFloat(std::string_view property, float value);
    /// The property's value; 0 for one never set, as a shader's default would read.
    float GetFloat(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

private:
    std::string name_;
    Color color_{1, 1, 1, 1};
    std::vector<std::pair<std::string, float>> floats_;  // few per material: a linear search is enough
};

}  // namespace engine
