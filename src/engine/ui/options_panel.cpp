/*
 * Builds option entries, stores them in titled pages and keeps the open state together with what
 * the back end last reported drawing. The game adds pages to the shared instance; the back end
 * reads them and calls ReportShown for each frame it draws.
 */
#include "engine/ui/options_panel.h"

#include <utility>

#include "engine/core/context.h"

namespace engine {

// Each factory fills just the callbacks of its kind; the others stay empty, and calling an empty
// std::function throws, so check kind first.
OptionEntry OptionEntry::ReadOnlyText(std::string name, std::function<std::string()> text) {
    OptionEntry e;
    e.name = std::move(name);
    e.kind = Kind::Text;
    e.text = std::move(text);
    return e;
}

OptionEntry OptionEntry::ReadOnlyInt(std::string name, std::function<int()> value) {
    OptionEntry e;
    e.name = std::move(name);
    e.kind = Kind::Int;
    e.intValue = std::move(value);
    return e;
}

OptionEntry OptionEntry::Button(std::string name, std::function<void()> action) {
    OptionEntry e;
    e.name = std::move(name);
    e.kind = Kind::Action;
    e.action = std::move(action);
    return e;
}

OptionEntry OptionEntry::Number(std::string name, std::function<float()> get, std::function<void(float)> set,
                                float minValue, float maxValue) {
    OptionEntry e;
    e.name = std::move(name);
    e.kind = Kind::Float;
    e.getFloat = std::move(get);
    e.setFloat = std::move(set);
    e.minValue = minValue;
    e.maxValue = maxValue;
    return e;
}

OptionsPanel& OptionsPanel::Instance() {
    return Context::Get<OptionsPanel>();
}

void OptionsPanel::AddPage(OptionsPage page) {
    for (OptionsPage& p : pages_)
        if (p.title == page.title) {
            // Replacing in place keeps the page's position, but entry pointers obtained from Find
            // for the old page become invalid.
            p = std::move(page);
            return;
        }
    pages_.push_back(std::move(page));
}

const OptionEntry* OptionsPanel::Find(const std::string& title, const std::string& name) const {
    for (const OptionsPage& p : pages_)
        if (p.title == title)
            for (const OptionEntry& e : p.entries)
                if (e.name == name) return &e;
    return nullptr;
}

void OptionsPanel::SetOpen(bool open) {
    // Only a change from closed to open resets the count; SetOpen(true) on an open panel leaves it
    // running.
    if (open && !open_) framesShown_ = 0;
    open_ = open;
}

void OptionsPanel::ReportShown(Rect windowRect) {
    ++framesShown_;
    shownRect_ = windowRect;
}

void OptionsPanel::ResetForTests() {
    *this = OptionsPanel();
}

}  // namespace engine
