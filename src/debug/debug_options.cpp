/*
 * Keeps the debug page's state in one context-held part and wires each panel entry to a method of
 * the options object in it. The static setters fill in the save system, version text and quit
 * callback, which the entry methods read when pressed, so they may be set after Register. The
 * methods that wipe data or switch the A/B test end by pausing the game, because their effect is
 * meant for the next start.
 */
#include "debug/debug_options.h"

#include <algorithm>
#include <utility>

#include "debug/money_cheater.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/ui/options_panel.h"
#include "framework/ab_manager.h"
#include "framework/build_number_container.h"
#include "framework/save_system.h"
#include "framework/saved_value.h"
#include "framework/service_locator.h"
#include "framework/time_manager.h"

namespace game {
namespace {

constexpr float kSpeedUpMultiplier = 3;
constexpr int32_t kCheatMoney = 99999999;

struct DebugOptionsPart {
    DebugOptions options;
    ISaveSystem* saveSystem = nullptr;
    // A save system found in the locator is kept alive here (the locator shares ownership).
    std::shared_ptr<ISaveSystem> located;
    void ResetForTests() {
        options = DebugOptions();
        saveSystem = nullptr;
        located.reset();
        // This value is a static outside the options object, so replacing that object does not
        // restore it.
        DebugVariables::autoPopDelay = 10;
    }
};
DebugOptionsPart& Part() { return engine::Context::Get<DebugOptionsPart>(); }

}  // namespace

DebugOptions& DebugOptions::Current() {
    return Part().options;
}

ISaveSystem*& DebugOptions::SaveSystem() {
    return Part().saveSystem;
}

void DebugOptions::AddFrameworkLiteDependencies(ISaveSystem* saveSystem) {
    SaveSystem() = saveSystem;
}

void DebugOptions::SetVersionText(std::string version) {
    Current().version_ = std::move(version);
}

void DebugOptions::SetQuitRequest(std::function<void()> quit) {
    Current().quit_ = std::move(quit);
}

void DebugOptions::Register(engine::OptionsPanel& panel) {
    using engine::OptionEntry;
    // The entries capture this reference, so the object must outlive the page. ResetForTests
    // assigns over the object in place, which keeps the reference valid.
    DebugOptions& o = Current();
    engine::OptionsPage page{kPageTitle, {}};
    page.entries.push_back(OptionEntry::ReadOnlyText("VersionNumber", [&o] { return o.VersionNumber(); }));
    page.entries.push_back(OptionEntry::ReadOnlyInt("BuildNumber", [&o] { return o.BuildNumber(); }));
    page.entries.push_back(OptionEntry::Button("RemoveAllSavedData", [&o] { o.RemoveAllSavedData(); }));
    page.entries.push_back(OptionEntry::Number(
        "AutoPopDelay", [&o] { return o.AutoPopDelay(); }, [&o](float v) { o.SetAutoPopDelay(v); }, 0,
        kMaxAutoPopDelay));
    page.entries.push_back(OptionEntry::Button("SpeedUp", [&o] { o.SpeedUp(); }));
    page.entries.push_back(OptionEntry::Button("ToggleAB", [&o] { o.ToggleAB(); }));
    page.entries.push_back(OptionEntry::Button("GetMoney", [&o] { o.GetMoney(); }));
    page.entries.push_back(OptionEntry::Button("ResetGame", [&o] { o.ResetGame(); }));
    panel.AddPage(std::move(page));
}

std::string DebugOptions::VersionNumber() const {
    return version_;
}

int DebugOptions::BuildNumber() const {
    return BuildNumberContainer::Instance().BuildNumber();
}

void DebugOptions::RemoveAllSavedData() {
    // A reference to the stored pointer, not a copy: a save system found in the locator is
    // remembered for later calls, and one handed over earlier takes precedence over the locator.
    ISaveSystem*& saveSystem = SaveSystem();
    if (!saveSystem) {
        std::shared_ptr<ISaveSystem> found;
        if (ServiceLocator::Instance().TryGetService(found)) {
            // The slot is a raw pointer, so the shared pointer is stored as well; without it the
            // object could be destroyed while the slot still points to it.
            Part().located = found;
            saveSystem = found.get();
        }
    }
    if (!saveSystem) {
        engine::Log::Warning("Save system not found");
        return;
    }
    saveSystem->RemoveAllData();
    // The progress lives in the saved values, not in the save file: wiping only the file would leave the
    // game as it was. Paused afterwards, so that nothing the running game does writes progress back
    // before the restart that starts the fresh game.
    SavedValue<>::Reset();
    TimeManager::PauseGame(0);
    engine::Log::Info("Debug: all saved data removed; restart the game to play afresh");
}

void DebugOptions::SetAutoPopDelay(float seconds) {
    // Out-of-range input is pulled to the nearest limit, so 75 is stored as 60 and -1 as 0.
    // Listeners are told even if the value stays the same.
    DebugVariables::autoPopDelay = std::clamp(seconds, 0.0f, kMaxAutoPopDelay);
    OnPropertyChanged("AutoPopDelay");
}

void DebugOptions::SpeedUp() {
    // The handle itself is the on/off state: the first press stores one, the second ends its
    // effect and drops it. Clearing it is what makes speedUpOn false and lets a third press speed
    // up again.
    if (timeHandle_) {
        timeHandle_->EaseOut(0);
        timeHandle_.reset();
    } else {
        timeHandle_ = TimeManager::ModifyTime(kSpeedUpMultiplier, 0);
    }
    OnPropertyChanged("SpeedUp");
}

void DebugOptions::ToggleAB() {
    const std::string marker = ABManager::DebugMarkerPath();
    const std::string disabled = ABManager::DebugDisabledMarkerPath();
    // The first marker alone decides the direction. If it exists it is replaced by the disabled
    // marker, otherwise the reverse, so after either branch succeeds just one of the two files is
    // left. With neither file present the first toggle turns the test on.
    if (engine::files::Exists(marker)) {
        engine::files::RemoveAll(marker);
        engine::files::WriteAtomic(disabled, "");
    } else {
        engine::files::WriteAtomic(marker, "");
        engine::files::RemoveAll(disabled);
    }
    engine::Log::Info(std::string("Debug: A/B test ") + (engine::files::Exists(marker) ? "forced on" : "forced off") +
                      " from the next start; quitting");
    TimeManager::PauseGame(0);
    if (quit_) quit_();
}

void DebugOptions::GetMoney() {
    if (MoneyCheater* cheater = MoneyCheater::instance()) cheater->EarnMoney(kCheatMoney);
}

void DebugOptions::ResetGame() {
    SavedValue<>::Reset();
    TimeManager::PauseGame(0);
}

void DebugOptions::AddPropertyChanged(PropertyChanged listener) {
    propertyChanged_.push_back(std::move(listener));
}

void DebugOptions::AddPropertyChanging(PropertyChanged listener) {
    propertyChanging_.push_back(std::move(listener));
}

void DebugOptions::OnPropertyChanged(const std::string& propertyName) {
    // The "changing" listeners run before the "changed" ones, but the setters call this after
    // storing, so both groups already read the new value. A listener must not add another to the
    // list being walked, as growing the vector invalidates the loop.
    for (const PropertyChanged& l : propertyChanging_) l(propertyName);
    for (const PropertyChanged& l : propertyChanged_) l(propertyName);
}

void DebugOptions::ResetForTests() {
    Part().ResetForTests();
}

}  // namespace game
