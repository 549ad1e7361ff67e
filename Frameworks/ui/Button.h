#pragma once
// A button: a control with a centred title (none for a custom button until
// one is set) and an optional image filling it.

#include "Frameworks/ui/Control.h"
#include "Frameworks/ui/TextLayout.h"

#include <memory>
#include <string>

namespace ui {

class Image;

enum class ButtonType { Custom = 0, RoundedRect = 1 };

class Button : public Control {
public:
    static std::shared_ptr<Button> buttonWithType(ButtonType type);
    explicit Button(ButtonType type = ButtonType::Custom, Rect frame = {});

    ButtonType buttonType() const { return type_; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const Color& titleColor() const { return titleColor_; }
    void setTitleColor(const Color& color) { titleColor_ = color; }
    const Font& titleFont() const { return font_; }
    void setTitleFont(const Font& font) { font_ = font; }
    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image) { image_ = std::move(image); }

    void drawRect(cairo_t* cr, Rect rect) override;

private:
    ButtonType type_;
    std::string title_;
    Color titleColor_;
    Font font_ = Font::boldSystemFontOfSize(15);
    std::shared_ptr<Image> image_;
};

}  // namespace ui
