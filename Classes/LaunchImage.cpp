/*
 * Works out which launch image suits the device, lays the optional activity indicator on it and
 * slides the image away once it is no longer wanted. The functions share no state: the caller owns
 * the image view and passes it in.
 */
#include "Classes/LaunchImage.h"

#include "Frameworks/foundation/Bundle.h"
#include "Frameworks/ui/ActivityIndicatorView.h"
#include "Frameworks/ui/Device.h"
#include "Frameworks/ui/View.h"
#include "PlatformDependent/iPhonePlayer/PlayerValues.h"

namespace
{
bool AppSupportsPortrait()
{
    const foundation::Value orientations =
        foundation::Bundle::main().objectForInfoDictionaryKey("UISupportedInterfaceOrientations");
    const foundation::Array* list = orientations.array();
    // Without a list the answer is false, so a tablet falls back to the "-Landscape" image.
    if (list == nullptr)
        return false;
    for (const foundation::Value& entry : *list)
    {
        const std::string* name = entry.string();
        if (name != nullptr &&
            (*name == "UIInterfaceOrientationPortrait" || *name == "UIInterfaceOrientationPortraitUpsideDown"))
            return true;
    }
    return false;
}
} // namespace

std::string GetLaunchImageName()
{
    // A tablet at scale 2 whose app lists a portrait orientation gives "Default-Portrait@2x"; a
    // phone at scale 1 gives plain "Default".
    std::string name = "Default";
    if (ui::Device::isPad())
        name += AppSupportsPortrait() ? "-Portrait" : "-Landscape";
    if (ui::Device::current().screenScale > 1.0f)
        name += "@2x";
    return name;
}

std::shared_ptr<ui::ActivityIndicatorView> CreateActivityIndicator(ui::View& launchImage)
{
    const int style = PlayerGetActivityIndicatorStyle();
    if (style < 0)
        return nullptr;
    auto indicator = std::make_shared<ui::ActivityIndicatorView>();
    indicator->setActivityIndicatorViewStyle(style);
    launchImage.addSubview(indicator);
    return indicator;
}

void RemoveLaunchImage(ui::View& launchImage)
{
    // Each target lies one image width to the left, so its right edge ends at x = 0 (-320 + 320).
    ui::Rect away(-320, 0, 320, 480);
    if (ui::Device::isPad())
        away = ui::Rect(-768, 0, 768, 1024);
    else if (ui::Device::current().screenSize.height == 568)
        away = ui::Rect(-320, 0, 320, 568);
    ui::View* view = &launchImage;
    // Once off screen it goes: a turn would otherwise stretch it back in.
    ui::View::animateWithDuration(0.5, [view, away] { view->setFrame(away); },
                                  [gone = view->weak_from_this()](bool) {
                                      // The weak reference lets the image be destroyed during the
                                      // animation. The view must be owned by a shared_ptr, or
                                      // lock() gives null and the image is not removed.
                                      if (const std::shared_ptr<ui::View> image = gone.lock())
                                          image->removeFromSuperview();
                                  });
}
