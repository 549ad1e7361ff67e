/*
 * Answers the app shell's questions about frame rate, GL ES support, loading settings, orientation
 * and screenshots, mostly by forwarding to the engine. The player settings and the screen manager
 * are looked up again on each call and may still be null, so the functions that use them carry
 * their own fallback. Only the screen scale and the GL ES limit are stored here, as plain globals
 * without a lock.
 */
#include "PlatformDependent/iPhonePlayer/PlayerValues.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GLESExtensions.h"
#include "Runtime/GfxDevice/opengles20/GLES20Functions.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
constexpr int kFallbackFrameRate = 30;
constexpr int kMaximumFrameRate = 60;

float gScreenScale = 1.0f;
int gHighestGLESApi = 2;

// The stored setting, or its default before the engine has its settings.
template <class T> T SettingOr(T (PlayerSettings::*getter)() const, T fallback)
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr ? (settings->*getter)() : fallback;
}

bool GLES20HasExtension(const char* name)
{
    const GLES20Functions& gl = GLES2();
    // A missing entry point or a null string reads as an absent extension instead of being
    // dereferenced.
    if (gl.GetString == nullptr)
        return false;
    const GLubyte* extensions = gl.GetString(GL_EXTENSIONS);
    return extensions != nullptr && FindWordInList(reinterpret_cast<const char*>(extensions), name);
}
} // namespace

int PlayerGetTargetFrameRate()
{
    // Zero or a negative rate counts as none set and gives 30; 45 stays 45, and 120 is held at 60.
    const int rate = GetTargetFrameRate();
    if (rate <= 0)
        return kFallbackFrameRate;
    return rate < kMaximumFrameRate ? rate : kMaximumFrameRate;
}

// The ES 1.1 device's context reads its own table; otherwise the context is
// the ES 2.0 one the surface was made with.
bool PlayerHasGLESExtension(const char* name)
{
    if (IsGfxDevice() && GetGfxDevice().GetRenderer() == kGfxRendererOpenGLES)
        return HasGLExtension(name);
    return GLES20HasExtension(name);
}

bool PlayerIsGLESApiSupported(int version)
{
    // With the initial limit of 2, versions 1 and 2 pass while 0 and 3 fail; a limit of 0 refuses
    // them all.
    return version >= 1 && version <= gHighestGLESApi;
}

void PlayerLimitGLESApi(int highestVersion)
{
    gHighestGLESApi = highestVersion;
}

void PlayerSetScreenScale(float scale)
{
    gScreenScale = scale;
}

float PlayerGetScreenScale()
{
    return gScreenScale;
}

int PlayerGetAccelerometerFrequency()
{
    return SettingOr(&PlayerSettings::GetAccelerometerFrequency, 60);
}

int PlayerGetActivityIndicatorStyle()
{
    return SettingOr(&PlayerSettings::GetIOSShowActivityIndicatorOnLoading, -1);
}

bool PlayerUse32BitDisplayBuffer()
{
    return SettingOr(&PlayerSettings::GetUse32BitDisplayBuffer, false);
}

int PlayerGetTargetResolution()
{
    return SettingOr(&PlayerSettings::GetTargetResolution, 0);
}

int PlayerGetRequestedOrientation()
{
    const ScreenManager* screen = GetScreenManager();
    return screen != nullptr ? screen->GetRequestedOrientation() : 1;
}

void PlayerSetActualOrientation(int orientation)
{
    // Without a screen manager the orientation is dropped, not kept for later, so the caller has
    // to report it again.
    if (ScreenManager* screen = GetScreenManager())
        screen->SetScreenOrientation(orientation);
}

bool PlayerIsOrientationAllowed(int maskBit)
{
    const ScreenManager* screen = GetScreenManager();
    // If only the landscape bits 4 and 8 are allowed, the mask is 12: asking for 4 gives true, for
    // 1 false.
    return screen != nullptr && (screen->GetAllowedOrientations() & maskBit) != 0;
}

int OrientationToMaskBit(int orientation, int* maskBit)
{
    // Indexed by orientation. Slot 0 is never read, because the check below first turns everything
    // outside 2..4 into 1: 3 gives bit 4, while 5 returns 1 with bit 1.
    constexpr int kMaskBits[] = {0, 1, 2, 4, 8};
    if (orientation < 2 || orientation > 4)
        orientation = 1;
    if (maskBit != nullptr)
        *maskBit = kMaskBits[orientation];
    return orientation;
}

bool PlayerIsScreenshotPending()
{
    return IsScreenshotRequested();
}

void PlayerCaptureScreenshot()
{
    CaptureRequestedScreenshot();
}
