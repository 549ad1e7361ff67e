#pragma once
// A linear gradient drawn as a sublayer of a view: above the background,
// below the view's own drawing and its subviews.

#include "Frameworks/ui/Color.h"
#include "Frameworks/ui/Geometry.h"

#include <vector>

typedef struct _cairo cairo_t;

namespace ui {

struct GradientLayer {
    Rect frame{};
    std::vector<Color> colors;
    // Stops from 0 to 1, one per colour; empty spreads them evenly.
    std::vector<float> locations;
    // In the unit square of the frame: top to bottom unless set.
    Point startPoint{0.5f, 0};
    Point endPoint{0.5f, 1};

    void draw(cairo_t* cr) const;
};

}  // namespace ui
