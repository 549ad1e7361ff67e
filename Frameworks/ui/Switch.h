#pragma once
// An on/off switch: a tap flips it and sends value-changed.

#include "Frameworks/ui/Control.h"

namespace ui {

class Switch : public Control {
public:
    // The platform's switch size.
    explicit Switch(Rect frame = {0, 0, 79, 27});

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);

    bool handleTap(Point point) override;
    void drawRect(cairo_t* cr, Rect rect) override;

private:
    bool on_ = false;
};

}  // namespace ui
