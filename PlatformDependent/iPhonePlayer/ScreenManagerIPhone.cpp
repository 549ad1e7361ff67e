/*
 * Keeps the screen size in step with the orientation: a change of orientation sets the current
 * size again, and SetResolution turns it, then hands it to the base class, the camera hooks and
 * the stored preferences. The sleep timeout is not stored here but translated to and from the
 * device's setting for whether the screen can darken.
 */
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"

#include <algorithm>
#include <string>

#include "PlatformDependent/iPhonePlayer/DeviceIdentity.h"
#include "PlatformDependent/iPhonePlayer/DeviceSettingsImpl.h"
#include "Runtime/Misc/CameraHooks.h"
#include "Runtime/Utilities/PlayerPrefs.h"

namespace
{
// Device orientations 1 and 2 are the two portrait ones, 3 and 4 the landscape ones.
constexpr int kFirstOrientation = 1;
constexpr int kLastPortraitOrientation = 2;
constexpr int kLastDeviceOrientation = 4;
// The sleep timeout of a screen that never darkens.
constexpr int kNeverSleep = -1;
} // namespace

bool ScreenManagerIPhone::SetResolution(int width, int height, bool fullScreen, int)
{
    // The caller may give the sides in either order: 480 by 320 becomes 320 by 480 in portrait and
    // stays as it is in landscape. With an orientation outside 1..4 the size is used as given.
    const int orientation = GetScreenOrientation();
    if (orientation >= kFirstOrientation && orientation <= kLastDeviceOrientation)
    {
        // Portrait screens are taller than wide, landscape ones wider than tall.
        const bool portrait = orientation <= kLastPortraitOrientation;
        const int shorter = std::min(width, height);
        const int longer = std::max(width, height);
        width = portrait ? shorter : longer;
        height = portrait ? longer : shorter;
    }
    SetScreenSize(width, height);
    StoreFullScreen(fullScreen);
    InstalledHooks<CameraHooks>::Get().SetWindowRect(0, 0, width, height);
    // Made once: every turn of the device writes all three.
    static const std::string kWidthKey = "Screenmanager Resolution Width";
    static const std::string kHeightKey = "Screenmanager Resolution Height";
    static const std::string kFullScreenKey = "Screenmanager Is Fullscreen mode";
    // The sides are stored as turned above, not as passed in, and the outcome of these writes does
    // not affect the result.
    PlayerPrefs::TrySetInt(kWidthKey, width);
    PlayerPrefs::TrySetInt(kHeightKey, height);
    PlayerPrefs::TrySetInt(kFullScreenKey, fullScreen ? 1 : 0);
    return true;
}

Resolution ScreenManagerIPhone::GetCurrentResolution() const
{
    return Resolution{GetWidth(), GetHeight(), kRefreshRate};
}

int ScreenManagerIPhone::GetSleepTimeout() const
{
    return DeviceSettingsImpl::GetScreenCanDarken() ? kSleepTimeoutSeconds : kNeverSleep;
}

void ScreenManagerIPhone::SetSleepTimeout(int timeout)
{
    // Only the comparison with -1 survives: a timeout of 120 lets the screen darken and reads back
    // as 15.
    DeviceSettingsImpl::SetScreenCanDarken(timeout != kNeverSleep);
}

float ScreenManagerIPhone::GetDPI() const
{
    return GetScreenDPI();
}

void ScreenManagerIPhone::SetScreenOrientation(int orientation)
{
    if (orientation == GetScreenOrientation() || orientation < kFirstOrientation || orientation > kAutoRotation)
        return;
    // The base class has to take the orientation first, because SetResolution reads it back to
    // decide which side is the longer one. Turning from 1 to 3 at 320 by 480 then gives 480 by
    // 320, and full screen is stored as true.
    ScreenManager::SetScreenOrientation(orientation);
    SetResolution(GetWidth(), GetHeight(), true, kRefreshRate);
}

void ConstructScreenManagerIPhone()
{
    InstallScreenManager(new ScreenManagerIPhone);
}
