#pragma once

namespace ui
{
class View;
class ViewController;
} // namespace ui

// The shell's views that movies and ads are shown on: the engine's main view
// controller and its GL view. The shell sets them with its window and clears
// them with it; null until then.
void SetPlayerHostViews(ui::ViewController* mainViewController, ui::View* glView);
ui::ViewController* GetPlayerMainViewController();
ui::View* GetPlayerGLView();
