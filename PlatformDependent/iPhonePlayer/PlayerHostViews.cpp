/*
 * Keeps two borrowed pointers, replaced together and never deleted here, so they must be set to
 * null before the views are destroyed.
 */
#include "PlatformDependent/iPhonePlayer/PlayerHostViews.h"

namespace
{
ui::ViewController* gMainViewController = nullptr;
ui::View* gGLView = nullptr;
} // namespace

void SetPlayerHostViews(ui::ViewController* mainViewController, ui::View* glView)
{
    gMainViewController = mainViewController;
    gGLView = glView;
}

ui::ViewController* GetPlayerMainViewController()
{
    return gMainViewController;
}

ui::View* GetPlayerGLView()
{
    return gGLView;
}
