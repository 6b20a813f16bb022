#include "debug/show_fps.h"

#include <cmath>
#include <limits>
#include <numeric>

#include "engine/core/time.h"
#include "engine/ui/ui_text.h"

namespace game {

std::string ShowFps::RateText(double meanSeconds) {
    if (!(meanSeconds > 0)) return "paused";
    // Frame durations are floats: 1/30 s reads back as 29.9999986 frames per second, which truncation alone
    // would show as 29. A millionth more keeps whole rates whole and truncates everything else.
    const double rate = 1.0 / meanSeconds * (1 + 1e-6);
    if (rate >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::to_string(std::numeric_limits<int32_t>::max());
    return std::to_string(static_cast<int32_t>(rate));  // truncated toward zero
}

void ShowFps::Awake() {
    _times.reserve(static_cast<size_t>(_granularity));
}

void ShowFps::Update() {
    if (_counter >= _granularity) {
        const double sum = std::accumulate(_times.begin(), _times.end(), 0.0);
        text_ = RateText(sum / static_cast<double>(_times.size()));
        if (engine::UIText* label = fpsText.Get()) label->SetText(text_);
        _counter = 0;
        _times.clear();
    }
    _times.push_back(engine::Time::deltaTime());
    ++_counter;
}

}  // namespace game
