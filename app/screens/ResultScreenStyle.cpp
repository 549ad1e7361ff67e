/*
 * Turns loosely typed reply values into row text and builds the passive text views that show it.
 */
#include "app/screens/ResultScreenStyle.h"

#include "Frameworks/ui/TextView.h"

namespace quorva::resultstyle {

std::string shownText(const foundation::Value& value)
{
    if (const std::string* text = value.string())
        return *text;
    // Both number kinds go through integerValue, so a real such as 4.0 shows as "4" without
    // decimals.
    if (value.type() == foundation::Value::Type::Integer || value.type() == foundation::Value::Type::Real)
        return std::to_string(value.integerValue());
    return {};
}

std::shared_ptr<ui::TextView> plainTextView(const ui::Rect& frame, const ui::Font& font, const ui::Color& colour)
{
    auto text = std::make_shared<ui::TextView>(frame);
    text->setBackgroundColor(ui::Color::clearColor());
    text->setFont(font);
    text->setTextColor(colour);
    text->setEditable(false);
    text->setUserInteractionEnabled(false);
    return text;
}

}  // namespace quorva::resultstyle
