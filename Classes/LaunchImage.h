#pragma once

#include <memory>
#include <string>

namespace ui {
class ActivityIndicatorView;
class View;
} // namespace ui

// The launch image that covers the GL view until the first level is loaded:
// "Default", with "-Portrait" or "-Landscape" on a tablet (as the app's
// supported orientations say) and "@2x" on a screen of more than one pixel per point.
std::string GetLaunchImageName();
// The indicator of the player's style, added to the launch image; null for a negative style.
std::shared_ptr<ui::ActivityIndicatorView> CreateActivityIndicator(ui::View& launchImage);
// Slides the launch image off to the left over half a second, then takes it
// out of the view tree.
void RemoveLaunchImage(ui::View& launchImage);
