#pragma once
// The game's page of the debug options panel: version and build number, saved-data and game resets, the
// auto-pop delay, triple speed, the A/B test switch and free money. One object for the whole program
// (Current), registered with the panel at start-up.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class OptionsPanel;
}

namespace game {

class ISaveSystem;
class TimeHandle;

/// Debug values other code may read; nothing in the game reads them yet.
struct DebugVariables {
    static inline float autoPopDelay = 10;
};

/// The entries of the game's debug page, in the order the panel shows them.
class DebugOptions {
public:
    /// The page's title in the panel.
    static constexpr const char* kPageTitle = "Tiny Nations";
    /// The panel's limits for AutoPopDelay [Units: s].
    static constexpr float kMaxAutoPopDelay = 60;

    using PropertyChanged = std::function<void(const std::string& propertyName)>;

    /// The one options object, made on first use.
    static DebugOptions& Current();
    /// Hands the page the save system RemoveAllSavedData wipes; null clears it. Not owned: it must outlive
    /// its use here, or be cleared first.
    static void AddFrameworkLiteDependencies(ISaveSystem* saveSystem);
    /// The program's version text (VersionNumber).
    static void SetVersionText(std::string version);
    /// What ToggleAB calls to end the program cleanly (saves flushed, report written); without one it only
    /// pauses.
    static void SetQuitRequest(std::function<void()> quit);
    /// Adds the page with every entry to `panel`.
    static void Register(engine::OptionsPanel& panel);

    std::string VersionNumber() const;
    int BuildNumber() const;
    /// Empties the save file and every saved value, then pauses: the next start is a fresh game. Without a
    /// save system (handed over, or in the service locator) it only warns "Save system not found".
    void RemoveAllSavedData();
    float AutoPopDelay() const { return DebugVariables::autoPopDelay; }
    void SetAutoPopDelay(float seconds);
    /// Triple speed on, or back to normal when on.
    void SpeedUp();
    bool speedUpOn() const { return timeHandle_ != nullptr; }
    /// Flips the A/B marker files, pauses and quits: the A/B service reads them at the next start.
    void ToggleAB();
    /// Pays 99,999,999 through the MoneyCheater, when there is one (the money multiplier applies).
    void GetMoney();
    /// Wipes every saved value and pauses for good (until the program restarts).
    void ResetGame();

    /// The panel's two change listeners; both hear every OnPropertyChanged.
    void AddPropertyChanged(PropertyChanged listener);
    void AddPropertyChanging(PropertyChanged listener);
    void OnPropertyChanged(const std::string& propertyName);

    /// Back to the start-up state: no save system, no speed-up, no listeners, AutoPopDelay 10.
    static void ResetForTests();

private:
    static ISaveSystem*& SaveSystem();
    std::vector<PropertyChanged> propertyChanged_, propertyChanging_;
    std::shared_ptr<TimeHandle> timeHandle_;
    std::string version_ = "unknown";
    std::function<void()> quit_;
};

}  // namespace game
