#pragma once
// The in-game options panel for testers: pages of entries (read-only texts and numbers, actions, editable
// numbers) that the game registers, shown over the game by the window's back end while open. The panel is
// headless: the back end draws it and reports what it showed, so the game and its tests never need a window.

#include <functional>
#include <string>
#include <vector>

#include "engine/render/screen.h"

namespace engine {

/// One line of an options page.
struct OptionEntry {
    /// How the entry shows and what it does.
    enum class Kind { Text, Int, Action, Float };

    std::string name;
    Kind kind = Kind::Text;
    std::function<std::string()> text;  ///< Text
    std::function<int()> intValue;      ///< Int
    std::function<void()> action;       ///< Action
    std::function<float()> getFloat;    ///< Float
    std::function<void(float)> setFloat;
    float minValue = 0, maxValue = 100;  ///< Float: the editor's limits

    static OptionEntry ReadOnlyText(std::string name, std::function<std::string()> text);
    static OptionEntry ReadOnlyInt(std::string name, std::function<int()> value);
    static OptionEntry Button(std::string name, std::function<void()> action);
    static OptionEntry Number(std::string name, std::function<float()> get, std::function<void(float)> set,
                              float minValue, float maxValue);
};

/// A titled group of entries, in the order they are shown.
struct OptionsPage {
    std::string title;
    std::vector<OptionEntry> entries;
};

/// The process-wide panel: its pages and whether it is open (closed at start).
class OptionsPanel {
public:
    static OptionsPanel& Instance();

    /// Adds a page, or replaces the page with the same title.
    void AddPage(OptionsPage page);
    const std::vector<OptionsPage>& pages() const { return pages_; }
    /// The entry `name` of page `title`, or null.
    const OptionEntry* Find(const std::string& title, const std::string& name) const;

    bool open() const { return open_; }
    void SetOpen(bool open);
    void Toggle() { SetOpen(!open_); }

    /// The back end reports each frame it drew the open panel, with the window's rectangle in screen
    /// pixels (y = top edge); opening again starts the count afresh.
    void ReportShown(Rect windowRect);
    /// Frames the panel has been drawn since it last opened.
    int framesShown() const { return framesShown_; }
    Rect shownRect() const { return shownRect_; }

    void ResetForTests();

private:
    std::vector<OptionsPage> pages_;
    bool open_ = false;
    int framesShown_ = 0;
    Rect shownRect_{};
};

}  // namespace engine
