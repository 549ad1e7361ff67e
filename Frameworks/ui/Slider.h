#pragma once
// A slider between a minimum and a maximum value; a tap moves the thumb to
// the touched place and sends value-changed.

#include "Frameworks/ui/Control.h"

#include <memory>

namespace ui {

class Image;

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
    // A continuous slider reports while the thumb moves, another when it
    // stops; a tap reports once either way.
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) { continuous_ = continuous; }
    // Pictures for the track left and right of the thumb and the thumb
    // itself; without them the slider draws its own.
    const std::shared_ptr<Image>& minimumTrackImage() const { return minimumTrackImage_; }
    void setMinimumTrackImage(std::shared_ptr<Image> image) { minimumTrackImage_ = std::move(image); }
    const std::shared_ptr<Image>& maximumTrackImage() const { return maximumTrackImage_; }
    void setMaximumTrackImage(std::shared_ptr<Image> image) { maximumTrackImage_ = std::move(image); }
    const std::shared_ptr<Image>& thumbImage() const { return thumbImage_; }
    void setThumbImage(std::shared_ptr<Image> image) { thumbImage_ = std::move(image); }
    // What a finger does: moves the thumb and sends value-changed.
    void slideTo(float value);

    bool handleTap(Point point) override;
    void drawRect(cairo_t* cr, Rect rect) override;

private:
    float value_ = 0;
    float minimum_ = 0;
    float maximum_ = 1;
    bool continuous_ = true;
    std::shared_ptr<Image> minimumTrackImage_;
    std::shared_ptr<Image> maximumTrackImage_;
    std::shared_ptr<Image> thumbImage_;
};

}  // namespace ui
