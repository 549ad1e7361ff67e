/*
 * Keeps a label's text, style and colour. The setters only store values, which drawRect and
 * sizeThatFits read when they next run; both use the same style, so measured and drawn text agree
 * on font, wrapping and line limit.
 */
#pragma once
// A label: text drawn in one style, centred vertically in its bounds.

#include "Frameworks/ui/TextLayout.h"
#include "Frameworks/ui/View.h"

#include <string>

namespace ui {

class Label : public View {
public:
    explicit Label(Rect frame = {});

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    const Font& font() const { return style_.font; }
    void setFont(const Font& font) { style_.font = font; }
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color) { textColor_ = color; }
    TextAlignment textAlignment() const { return style_.alignment; }
    void setTextAlignment(TextAlignment alignment) { style_.alignment = alignment; }
    // 0: as many lines as the text needs.
    int numberOfLines() const { return style_.numberOfLines; }
    void setNumberOfLines(int lines) { style_.numberOfLines = lines; }
    LineBreakMode lineBreakMode() const { return style_.lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode) { style_.lineBreakMode = mode; }
    const TextStyle& textStyle() const { return style_; }

    void drawRect(cairo_t* cr, Rect rect) override;
    Size sizeThatFits(Size size) const override;

private:
    std::string text_;
    // A new label shows one line and truncates its tail; call setNumberOfLines(0) before
    // sizeThatFits when the full height of wrapped text is wanted.
    TextStyle style_{Font::systemFontOfSize(17), LineBreakMode::TailTruncation, TextAlignment::Left, 1};
    Color textColor_ = Color::blackColor();
};

}  // namespace ui
