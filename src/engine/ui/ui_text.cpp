/*
 * Rebuilds a label's runs and plain text lazily: setters only record the change, and the next
 * reader triggers Refresh. New text or a markup switch sets dirty_, while colour, size and bold
 * are caught by comparing base styles.
 */
#include "engine/ui/ui_text.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine {

void UIText::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    dirty_ = true;
}

void UIText::SetFontSize(float size) {
    if (!(size > 0) || !std::isfinite(size))
        throw std::invalid_argument("UIText::SetFontSize: the size must be finite and > 0, not " +
                                    std::to_string(size));
    fontSize_ = size;
}

void UIText::SetBold(bool bold) {
    bold_ = bold;
}

void UIText::SetRichText(bool rich) {
    if (rich == richText_) return;
    richText_ = rich;
    dirty_ = true;
}

void UIText::Refresh() const {
    const TextStyle base{color(), fontSize_, bold_, false};
    // SetColor belongs to the base class and sets no flag here, so a new colour is noticed only
    // through this comparison.
    if (!dirty_ && base == parsedStyle_) return;
    parsedStyle_ = base;
    dirty_ = false;
    if (richText_) {
        ParseRichText(text_, base, runs_);
    } else {
        runs_.clear();
        if (!text_.empty()) runs_.push_back({text_, base});
    }
    plain_.clear();
    for (const TextRun& r : runs_) plain_ += r.text;
}

const std::string& UIText::plainText() const {
    Refresh();
    return plain_;
}

const std::vector<TextRun>& UIText::runs() const {
    Refresh();
    return runs_;
}

}  // namespace engine
