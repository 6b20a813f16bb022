/*
 * Turns key-downs into debug actions and plays scripted keys into the same input queue.
 * DebugKeySource handles the panel keys first, then matches an object's visibility to the panel,
 * then publishes the operation, which needs Construct to have run. KeyScript must be called before
 * each frame so that its injected events are there to be read.
 */
#include "debug/debug_key_source.h"

#include <algorithm>
#include <utility>

#include "economy/debug_service.h"
#include "engine/core/game_object.h"
#include "engine/inject/container.h"
#include "engine/input/input.h"
#include "engine/ui/options_panel.h"

namespace game {

// Expects an upper-case letter: 'R' is 82, and 82 - 65 + 97 gives 114, which is 'r'.
engine::Key DebugKeySource::KeyForLetter(char letter) {
    // Key values are SDL's key codes: lower-case ASCII for letters.
    return static_cast<engine::Key>(letter - 'A' + 'a');
}

void DebugKeySource::Inject(engine::Container& container) {
    Construct(container.Resolve<DebugService>());
}

void DebugKeySource::Construct(DebugService& debugService) {
    debugService_ = &debugService;
}

void DebugKeySource::Update() {
    for (engine::Key key : kPanelKeys)
        if (engine::Input::GetKeyDown(key)) {
            engine::OptionsPanel::Instance().Toggle();
            break;
        }
    if (engine::GameObject* shown = shownWithPanel.Get()) {
        const bool open = engine::OptionsPanel::Instance().open();
        if (shown->activeSelf() != open) shown->SetActive(open);
    }
    if (!debugService_) return;
    debugService_->Publish(DebugService::OperationForKeys(
        [](char letter) { return engine::Input::GetKeyDown(KeyForLetter(letter)); }));
}

KeyScript::KeyScript(std::vector<Press> presses) : presses_(std::move(presses)) {
    // The cursor in BeforeFrame only moves forward, so the presses must be in time order.
    std::stable_sort(presses_.begin(), presses_.end(), [](const Press& a, const Press& b) { return a.at < b.at; });
}

void KeyScript::BeforeFrame(double runSeconds) {
    // Releases go out before new presses, so a key scripted in two successive frames goes up and
    // then down again.
    for (engine::Key key : held_) engine::Input::Inject(engine::InputEvent::KeyUp(key));
    held_.clear();
    for (; next_ < presses_.size() && presses_[next_].at <= runSeconds; ++next_) {
        const engine::Key key = presses_[next_].key;
        // A key pressed twice in one frame goes down once.
        if (std::find(held_.begin(), held_.end(), key) != held_.end()) continue;
        engine::Input::Inject(engine::InputEvent::KeyDown(key));
        held_.push_back(key);
    }
}

}  // namespace game
