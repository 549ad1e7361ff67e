#pragma once
// The rounded background of a grouped table cell: the first and last cells
// of a group get rounded outer corners, inner cells square ends, and a group
// of one a single rounded outline.

#include "Frameworks/ui/View.h"

namespace quorva {

class CustomCellBackgroundView : public ui::View {
public:
    static constexpr int kFirst = 0;
    static constexpr int kInner = 1;
    static constexpr int kLast = 2;
    static constexpr int kAlone = 3;

    explicit CustomCellBackgroundView(ui::Rect frame = {});

    bool isOpaque() const override { return false; }
    void drawRect(cairo_t* cr, ui::Rect rect) override;

    const ui::Color& borderColor() const { return borderColor_; }
    void setBorderColor(const ui::Color& color) { borderColor_ = color; }
    const ui::Color& fillColor() const { return fillColor_; }
    void setFillColor(const ui::Color& color) { fillColor_ = color; }
    int position() const { return position_; }
    void setPosition(int position) { position_ = position; }

private:
    ui::Color borderColor_ = ui::Color::blackColor();
    ui::Color fillColor_ = ui::Color::whiteColor();
    int position_ = kAlone;
};

}  // namespace quorva
