#pragma once
// A slider between a minimum and a maximum value; a tap moves the thumb to
// the touched place and sends value-changed.

#include "Frameworks/ui/Control.h"

namespace ui {

class Slider : public Control {
public:
    explicit Slider(Rect frame = {0, 0, 200, 23});

    float value() const { return value_; }
    // Kept between the minimum and the maximum.
    void setValue(float value, bool animated = false);
    float minimumValue() const { return minimum_; }
    void setMinimumValue(float minimum);
    float maximumValue() const { return maximum_; }
    void setMaximumValue(float maximum);
    // What a finger does: moves the thumb and sends value-changed.
    void slideTo(float value);

    bool handleTap(Point point) override;
    void drawRect(cairo_t* cr, Rect rect) override;

private:
    float value_ = 0;
    float minimum_ = 0;
    float maximum_ = 1;
};

}  // namespace ui
