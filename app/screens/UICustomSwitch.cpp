/*
 * Runs a two-state switch on top of a slider whose resting value is 0 or 1. A touch first flips
 * the state; then endTracking settles a drag, or touchesEnded settles a tap. The flag touchedSelf_
 * tells touchesEnded that a drag has already been reported, so one gesture sends one event. Both
 * ways end in setOnAnimated, which moves the slider and places the two words again from its value.
 * Tinting paints a recoloured copy of the "on" track with Cairo.
 */
#include "app/screens/UICustomSwitch.h"

#include "Frameworks/foundation/Bundle.h"

#include <cairo.h>

#include <cstring>

namespace quorva {

namespace {

constexpr float kStateLabelWidth = 48;
constexpr float kStateLabelHeight = 23;
// Stands for an absent entry of the localized strings: no word holds it.
constexpr const char* kAbsentWord = "\x1f";

// The localized word for key, or the fallback when there is none.
std::string stateWord(const char* key, const char* fallback)
{
    // Passing a marker as the default tells a missing entry from a real word. An empty translation
    // takes the fallback too, so "ON" without an entry shows "l".
    const std::string word = foundation::Bundle::main().localizedString(key, kAbsentWord);
    return word.empty() || word == kAbsentWord ? fallback : word;
}

std::shared_ptr<ui::Label> stateLabel(ui::Rect frame, std::string text, const ui::Color& color)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(std::move(text));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::boldSystemFontOfSize(17));
    label->setTextColor(color);
    label->setBackgroundColor(ui::Color::clearColor());
    return label;
}

// The caller owns the returned surface and has to destroy it.
cairo_surface_t* surfaceOf(const ui::Bitmap& bitmap)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height);
    // Cairo asks for a flush before its pixels are touched directly, and for mark_dirty afterwards
    // so that it notices the new contents.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Copied row by row because Cairo may pad its rows: row 2 starts at 2 * stride, which can be
    // more than 2 * width * 4 bytes.
    for (int y = 0; y < bitmap.height; ++y)
        std::memcpy(data + std::ptrdiff_t(y) * stride, &bitmap.pixels[std::size_t(y) * std::size_t(bitmap.width)],
                    std::size_t(bitmap.width) * 4);
    cairo_surface_mark_dirty(surface);
    return surface;
}

ui::Bitmap bitmapOf(cairo_surface_t* surface)
{
    cairo_surface_flush(surface);
    ui::Bitmap bitmap{cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface), {}};
    // The bitmap's rows are packed, with row y starting at pixel y * width, so any padding of the
    // surface is left behind.
    bitmap.pixels.resize(std::size_t(bitmap.width) * std::size_t(bitmap.height));
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < bitmap.height; ++y)
        std::memcpy(&bitmap.pixels[std::size_t(y) * std::size_t(bitmap.width)], data + std::ptrdiff_t(y) * stride,
                    std::size_t(bitmap.width) * 4);
    return bitmap;
}

}  // namespace

UICustomSwitch::UICustomSwitch(ui::Rect frame) : ui::Slider({frame.origin, {kWidth, kHeight}})
{
    awakeFromNib();
}

std::shared_ptr<UICustomSwitch> UICustomSwitch::switchWithLeftTextAndRight(const std::string& left,
                                                                           const std::string& right)
{
    auto made = std::make_shared<UICustomSwitch>();
    made->leftLabel_->setText(left);
    made->rightLabel_->setText(right);
    return made;
}

// The constructor calls this already. A second call would build another clipping view and pair of
// labels without removing the first.
void UICustomSwitch::awakeFromNib()
{
    setBackgroundColor(ui::Color::clearColor());
    setThumbImage(ui::Image::imageNamed("switchThumb.png"));
    setMinimumTrackImage(ui::Image::imageNamed("switchBlueBg.png"));
    setMaximumTrackImage(ui::Image::imageNamed("switchOffPlain.png"));
    setMinimumValue(0);
    setMaximumValue(1);
    setContinuous(false);
    on_ = false;
    setValue(0);
    clippingView_ = std::make_shared<ui::View>(ui::Rect(4, 2, 87, 23));
    clippingView_->setClipsToBounds(true);
    // The clipping view lies over the slider, so it has to let touches through to the thumb.
    clippingView_->setUserInteractionEnabled(false);
    clippingView_->setBackgroundColor(ui::Color::clearColor());
    addSubview(clippingView_);
    leftLabel_ = stateLabel({0, 0, kStateLabelWidth, kStateLabelHeight}, stateWord("ON", "l"), ui::Color::whiteColor());
    clippingView_->addSubview(leftLabel_);
    rightLabel_ = stateLabel({95, 0, kStateLabelWidth, kStateLabelHeight}, stateWord("OFF", "O"), ui::Color::grayColor());
    clippingView_->addSubview(rightLabel_);
}

void UICustomSwitch::layoutSubviews()
{
    ui::Slider::layoutSubviews();
    // Above the slider's own parts.
    clippingView_->removeFromSuperview();
    addSubview(clippingView_);
    // Without a thumb picture the width counts as 0 and the travel becomes the full width of the
    // switch.
    const float thumbWidth = thumbImage() ? thumbImage()->size().width : 0;
    const float width = bounds().width();
    const float clipX = clippingView_->frame().minX();
    const float travel = width - thumbWidth;
    // With a width of 95, a thumb of 40 and clipX of 4, travel is 55. At value 1 the shift is -4:
    // the left word starts at -4 and the right one at 91, outside the 87-point clip. At value 0
    // the shift is -59, which hides the left word and puts the right one at 36.
    const float shift = value() * travel - travel - clipX;
    leftLabel_->setFrame({float(static_cast<int>(shift)), 0, travel, kStateLabelHeight});
    rightLabel_->setFrame({float(static_cast<int>(width + shift)), 0, travel, kStateLabelHeight});
}

// Sends no event, so code can set the state without setting off its own handler. The touch methods
// send the event themselves.
void UICustomSwitch::setOnAnimated(bool on, bool animated)
{
    on_ = on;
    auto settle = [this, on] {
        setValue(on ? 1 : 0);
        // Called inside the animated block so that the words slide together with the thumb.
        layoutSubviews();
    };
    if (animated)
        ui::View::animateWithDuration(kAnimationDuration, settle);
    else
        settle();
}

bool UICustomSwitch::handleTap(ui::Point)
{
    // A disabled switch also returns true, but keeps its state and sends nothing.
    if (!isEnabled())
        return true;
    touchesBegan();
    touchesEnded();
    return true;
}

void UICustomSwitch::dragThumbTo(float value)
{
    if (!isEnabled())
        return;
    touchesBegan();
    // Only a passing position, because endTracking settles on the flipped state: from off, a drag
    // to 0.1 still ends at 1.
    setValue(value);
    endTracking();
    touchesEnded();
}

void UICustomSwitch::touchesBegan()
{
    // Reset for each gesture. Left true by an earlier drag, it would make the next tap flip on_
    // without moving the thumb or sending an event.
    touchedSelf_ = false;
    on_ = !on_;
}

void UICustomSwitch::endTracking()
{
    touchedSelf_ = true;
    setOnAnimated(on_, true);
    // A slider that is not continuous reports its value when the drag ends.
    sendActionsForControlEvents(ui::ControlEventValueChanged);
}

void UICustomSwitch::touchesEnded()
{
    // After a drag endTracking has already settled and reported, and going on would send a second
    // event.
    if (touchedSelf_)
        return;
    setOnAnimated(on_, true);
    sendActionsForControlEvents(ui::ControlEventValueChanged);
}

void UICustomSwitch::setTintColor(const std::optional<ui::Color>& color)
{
    if (color == tintColor())
        return;
    ui::View::setTintColor(color);
    // Starts from the bundle picture each time, so tints do not build up, and no colour brings the
    // plain track back.
    setMinimumTrackImage(imageTintedWithColor(ui::Image::imageNamed("switchBlueBg.png"), color));
}

std::shared_ptr<ui::Image> UICustomSwitch::imageTintedWithColor(const std::shared_ptr<ui::Image>& image,
                                                                const std::optional<ui::Color>& color)
{
    if (!color || !image)
        return image;
    cairo_surface_t* picture = surfaceOf(image->bitmap());
    cairo_surface_t* tinted = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image->bitmap().width,
                                                         image->bitmap().height);
    cairo_t* cr = cairo_create(tinted);
    // The picture has to be painted first, because the blend below takes its luminosity from what
    // is already on the surface.
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    // The colour's hue and saturation over the picture's luminosity, only
    // where the picture is.
    cairo_set_operator(cr, CAIRO_OPERATOR_HSL_COLOR);
    cairo_set_source_rgba(cr, color->red, color->green, color->blue, color->alpha);
    cairo_mask_surface(cr, picture, 0, 0);
    cairo_destroy(cr);
    auto result = std::make_shared<ui::Image>(bitmapOf(tinted));
    // The result holds its own copy of the pixels, so both surfaces can go.
    cairo_surface_destroy(tinted);
    cairo_surface_destroy(picture);
    return result;
}

// The size holds factors, not points: {2, 2} doubles the drawn switch.
void UICustomSwitch::scaleSwitch(ui::Size size)
{
    setTransform(ui::AffineTransform::scale(size.width, size.height));
}

}  // namespace quorva
