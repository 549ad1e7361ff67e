#pragma once
// A row of equally wide segments; a tap selects the segment under it and
// sends value-changed.

#include "Frameworks/ui/Control.h"
#include "Frameworks/ui/Font.h"

#include <string>
#include <vector>

namespace ui {

// The values are the platform's.
enum class SegmentedControlStyle { Plain = 0, Bordered = 1, Bar = 2 };

class SegmentedControl : public Control {
public:
    static constexpr int kNoSegment = -1;

    explicit SegmentedControl(std::vector<std::string> items, Rect frame = {0, 0, 200, 30});

    int numberOfSegments() const { return static_cast<int>(items_.size()); }
    std::string titleForSegmentAtIndex(int index) const;
    int selectedSegmentIndex() const { return selected_; }
    // An index out of range selects none.
    void setSelectedSegmentIndex(int index);
    SegmentedControlStyle segmentedControlStyle() const { return style_; }
    void setSegmentedControlStyle(SegmentedControlStyle style) { style_ = style; }
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool momentary) { momentary_ = momentary; }

    // The segment's title font: 13-point bold, smaller (down to 9 points)
    // where the title would not otherwise fit its segment on one line.
    Font titleFontForSegmentAtIndex(int index) const;

    bool handleTap(Point point) override;
    void drawRect(cairo_t* cr, Rect rect) override;

private:
    std::vector<std::string> items_;
    int selected_ = kNoSegment;
    bool momentary_ = false;
    SegmentedControlStyle style_ = SegmentedControlStyle::Plain;
};

}  // namespace ui
