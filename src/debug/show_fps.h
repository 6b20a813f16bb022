#pragma once
// The frame rate in a label: the mean of the last `granularity` frames' durations (game time), refreshed
// every `granularity` frames.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class UIText;
}

namespace game {

/// Shows the mean frame rate of the last 20 frames in a text label.
class ShowFps : public engine::Component {
public:
    /// Editor field: the label the rate is written to.
    engine::Ref<engine::UIText> fpsText;

    /// The text for frames of `meanSeconds` each: the truncated reciprocal, or "paused" while game time
    /// stands still (every duration 0).
    static std::string RateText(double meanSeconds);
    /// What the label shows (also without a label); empty before the first 20 frames.
    const std::string& text() const { return text_; }

protected:
    void Awake() override;
    void Update() override;

private:
    int32_t _granularity = 20;
    std::vector<double> _times;
    int32_t _counter = 0;
    std::string text_;
};

}  // namespace game
