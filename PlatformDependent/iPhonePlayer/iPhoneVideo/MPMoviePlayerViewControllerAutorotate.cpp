/*
 * Lets the movie controller turn only to orientations the player's settings permit, and switches
 * off pinch recognisers on the touches it gets.
 */
#include "PlatformDependent/iPhonePlayer/iPhoneVideo/MPMoviePlayerViewControllerAutorotate.h"

#include "Frameworks/ui/GestureRecognizer.h"
#include "PlatformDependent/iPhonePlayer/PlayerValues.h"
#include "Runtime/Misc/ScreenManager.h"

bool MPMoviePlayerViewControllerAutorotate::shouldAutorotateToInterfaceOrientation(
    ui::InterfaceOrientation orientation) const
{
    const int requested = PlayerGetRequestedOrientation();
    const int asked = static_cast<int>(orientation);
    // A fixed request permits just that one orientation; the allowed mask counts only under
    // automatic rotation.
    if (requested != ScreenManager::kAutoRotation)
        return asked == requested;
    int maskBit = 0;
    OrientationToMaskBit(asked, &maskBit);
    return PlayerIsOrientationAllowed(maskBit);
}

void MPMoviePlayerViewControllerAutorotate::touchesBegan(const std::vector<const ui::Touch*>& touches,
                                                         const ui::TouchEvent&)
{
    // Made only for its class name, which picks out the pinch recognisers below.
    const ui::PinchGestureRecognizer pinch;
    for (const ui::Touch* touch : touches)
        for (ui::GestureRecognizer* recognizer : touch->gestureRecognizers)
            if (recognizer->isEnabled() && recognizer->className() == pinch.className())
                recognizer->setEnabled(false);
}
