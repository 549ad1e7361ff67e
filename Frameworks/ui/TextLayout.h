#pragma once
// The text model: every text is laid out by Pango in the DejaVu faces with
// hinting off, so measured sizes are the same on every machine and row
// heights follow from them. Sizes are whole points, rounded up.

#include "Frameworks/ui/Color.h"
#include "Frameworks/ui/Font.h"
#include "Frameworks/ui/Geometry.h"

#include <string>

typedef struct _cairo cairo_t;

namespace ui {

enum class LineBreakMode { WordWrap, CharacterWrap, Clip, TailTruncation };
enum class TextAlignment { Left, Center, Right };

struct TextStyle {
    Font font{};
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    TextAlignment alignment = TextAlignment::Left;
    int numberOfLines = 0;  // 0: as many as the text needs
};

// The size of text wrapped within the constraint's width and cut at its
// height. An empty text measures 0 by 0.
Size measureText(const std::string& text, const TextStyle& style, Size constraint);

// Draws text into rect; what does not fit is cut at the rect's bottom.
void drawText(cairo_t* cr, const std::string& text, const TextStyle& style, Rect rect, Color color);

}  // namespace ui
