#pragma once
// Simulated touches: what tests and the host send to a view tree. A tap goes
// to the deepest visible, touchable view under the point and then up its
// superviews until one takes it; a swipe goes the same way to the first
// matching swipe recogniser.

#include "Frameworks/ui/Geometry.h"
#include "Frameworks/ui/SwipeGestureRecognizer.h"

namespace ui {

class View;

// point is in root's bounds. Answers the view that took the tap, or nullptr.
View* tap(View& root, Point point);
// Taps the middle of view through the root of its tree, so views above it
// and disabled ancestors stop the tap as they would a finger.
View* tapView(View& view);
bool swipe(View& root, Point point, SwipeDirection direction);

}  // namespace ui
