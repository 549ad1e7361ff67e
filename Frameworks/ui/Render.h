#pragma once
// Draws a view tree with cairo: backgrounds, rounded corners, borders,
// clipping, masks, transparency and each view's own drawing. The view's
// frame origin is the picture's top left corner.

#include "Frameworks/ui/Bitmap.h"

#include <string>

typedef struct _cairo cairo_t;

namespace ui {

class View;

Bitmap renderToBitmap(View& view);
// Answers whether the PNG was written.
bool render(View& view, const std::string& path);
// Draws a view and its subviews in its superview's coordinates.
void drawViewTree(cairo_t* cr, View& view);
// The rounded rectangle path of a view's layer.
void addRoundedRect(cairo_t* cr, float x, float y, float width, float height, float radius);

}  // namespace ui
