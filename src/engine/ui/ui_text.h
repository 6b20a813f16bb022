#pragma once
// A text label. The text may carry rich-text markup (see rich_text.h); the label keeps the parsed runs and
// the plain text, re-parsed only after the text or the base style changes. Labels are not raycast targets
// by default, so a caption on a button never steals its press.

#include <string>
#include <vector>

#include "engine/ui/rich_text.h"
#include "engine/ui/ui_graphic.h"

namespace engine {

/// Where a label's text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// A label with optional rich-text markup, drawn in the graphic's colour at fontSize canvas units.
class UIText : public UIGraphic {
public:
    UIText() : UIGraphic(false) {}

    /// The text as set, markup included.
    const std::string& text() const { return text_; }
    void SetText(std::string text);
    /// The text without markup (the text itself when rich text is off).
    const std::string& plainText() const;
    /// The styled runs to draw, from the colour, size and bold flag of the label plus the markup.
    const std::vector<TextRun>& runs() const;

    /// Canvas units; throws std::invalid_argument unless finite and > 0.
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size);
    bool bold() const { return bold_; }
    void SetBold(bool bold);
    /// Whether markup is read; when off, tags show as written.
    bool richText() const { return richText_; }
    void SetRichText(bool rich);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }
    bool wordWrap() const { return wordWrap_; }
    void SetWordWrap(bool wrap) { wordWrap_ = wrap; }

private:
    void Refresh() const;

    std::string text_;
    float fontSize_ = 36;
    bool bold_ = false;
    bool richText_ = true;
    bool wordWrap_ = true;
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
    mutable std::vector<TextRun> runs_;
    mutable std::string plain_;
    mutable TextStyle parsedStyle_;
    mutable bool dirty_ = true;
};

}  // namespace engine
