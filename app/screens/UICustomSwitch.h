#pragma once
// The on/off switch of systems before 7: a two-valued slider drawn from
// bundle pictures, with the words of its two states sliding inside a
// clipping view. A tap flips it; a drag of the thumb settles on the flipped
// state too.

#include "Frameworks/ui/Color.h"
#include "Frameworks/ui/Image.h"
#include "Frameworks/ui/Label.h"
#include "Frameworks/ui/Slider.h"

#include <memory>
#include <optional>
#include <string>

namespace quorva {

class UICustomSwitch : public ui::Slider {
public:
    static constexpr float kWidth = 95;
    static constexpr float kHeight = 27;
    static constexpr double kAnimationDuration = 0.2;

    // The frame's origin with the switch's own size.
    explicit UICustomSwitch(ui::Rect frame = {});
    static std::shared_ptr<UICustomSwitch> switchWithLeftTextAndRight(const std::string& left, const std::string& right);

    void awakeFromNib();
    void layoutSubviews() override;

    bool isOn() const { return on_; }
    void setOn(bool on) { setOnAnimated(on, false); }
    void setOnAnimated(bool on, bool animated);

    // A finger that touches and lifts without dragging: the switch flips,
    // animates and sends one value-changed event.
    bool handleTap(ui::Point point) override;
    // A finger that drags the thumb to value and lifts.
    void dragThumbTo(float value);

    // A new colour also retints the "on" track.
    void setTintColor(const std::optional<ui::Color>& color);
    // The picture in the colour blend mode of the colour; nil colour: itself.
    static std::shared_ptr<ui::Image> imageTintedWithColor(const std::shared_ptr<ui::Image>& image,
                                                           const std::optional<ui::Color>& color);
    void scaleSwitch(ui::Size size);

    const std::shared_ptr<ui::View>& clippingView() const { return clippingView_; }
    const std::shared_ptr<ui::Label>& leftLabel() const { return leftLabel_; }
    const std::shared_ptr<ui::Label>& rightLabel() const { return rightLabel_; }

private:
    void touchesBegan();
    void endTracking();
    void touchesEnded();

    bool on_ = false;
    bool touchedSelf_ = false;
    std::shared_ptr<ui::View> clippingView_;
    std::shared_ptr<ui::Label> rightLabel_;
    std::shared_ptr<ui::Label> leftLabel_;
};

}  // namespace quorva
