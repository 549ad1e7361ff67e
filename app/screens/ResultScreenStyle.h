#pragma once
// The looks the place and movie rows share: the green of distances and
// genres, the grey of review counts, and the "ariel" face the rows ask for,
// which is not among our fonts, so the default face stands in at its size.

#include "Frameworks/foundation/Value.h"
#include "Frameworks/ui/Color.h"
#include "Frameworks/ui/Font.h"

#include <memory>
#include <string>

namespace ui {
class TextView;
struct Rect;
}

namespace quorva::resultstyle {

inline ui::Color distanceColor()
{
    return {23.0f / 255, 88.0f / 255, 66.0f / 255, 0.4f};
}

inline ui::Color reviewGrey()
{
    return {0.753f, 0.753f, 0.753f, 1};
}

inline ui::Font arielFontOfSize(float size)
{
    return ui::Font::systemFontOfSize(size);
}

// A reply's value as a row shows it: texts as they are, numbers without a
// fraction, anything else empty.
std::string shownText(const foundation::Value& value);

// A clear, left-aligned text view that neither scrolls, edits nor takes touches.
std::shared_ptr<ui::TextView> plainTextView(const ui::Rect& frame, const ui::Font& font, const ui::Color& colour);

}  // namespace quorva::resultstyle
