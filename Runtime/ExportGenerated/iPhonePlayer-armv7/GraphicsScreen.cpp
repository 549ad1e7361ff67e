/*
 * Serves screen queries and requests from script, along with frustum plane extraction and box
 * tests. Screen getters go through AskScreen and setters through TellScreen, so the check for a
 * missing screen manager sits in those two helpers; the cursor calls need no manager and answer
 * with constants. The geometry calls work directly on the elements of managed plane arrays, which
 * is why the native and managed struct sizes have to agree. Two tables, handed out as spans at the
 * end, bind the functions to their managed names.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsScreen.h"

#include <cstdint>
#include <vector>

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Mono/MonoManager.h"

// The internal calls of MirunEngine.Screen, answered by the screen manager
// (neutral values before it exists), and of GeometryUtility: frustum planes
// written into script arrays and boxes tested against them.

// MirunEngine.Resolution: its fourth word is always 0.
struct ManagedResolution
{
    std::int32_t width;
    std::int32_t height;
    std::int32_t refreshRate;
    std::int32_t reserved;
};
// Resolutions are written into a managed array as whole structs, so four 32-bit fields must make
// exactly 16 bytes. Any other size would misplace the elements after the first.
static_assert(sizeof(ManagedResolution) == 16);
// Native code reads and writes planes in place inside managed arrays, so this size is also the
// distance between elements.
static_assert(sizeof(Plane) == 16, "MirunEngine.Plane is a normal and a distance");

// Named, not anonymous: batched builds merge units, and these names are common.
namespace GraphicsScreenBindings
{
// The answer of the screen manager, or fallback without one.
template <class Result, class Ask>
Result AskScreen(Result fallback, Ask ask)
{
    // The manager is looked up on each call and not cached, so answers switch from the fallback to
    // real values once it exists. Result is deduced from the fallback, and the lambda's answer is
    // converted to that type.
    const ScreenManager* screen = GetScreenManager();
    return screen != nullptr ? ask(*screen) : fallback;
}

// Without a screen manager the request is dropped; it is not kept for later.
template <class Tell>
void TellScreen(Tell tell)
{
    if (ScreenManager* screen = GetScreenManager())
        tell(*screen);
}

int GetWidth()
{
    return AskScreen(0, [](const ScreenManager& screen) { return screen.GetWidth(); });
}

int GetHeight()
{
    return AskScreen(0, [](const ScreenManager& screen) { return screen.GetHeight(); });
}

float GetDPI()
{
    return AskScreen(0.0f, [](const ScreenManager& screen) { return screen.GetDPI(); });
}

ManagedResolution ToManaged(const Resolution& resolution)
{
    return {resolution.width, resolution.height, resolution.refreshRate, 0};
}

ManagedResolution GetCurrentResolution()
{
    return ToManaged(
        AskScreen(Resolution {}, [](const ScreenManager& screen) { return screen.GetCurrentResolution(); }));
}

MonoArray* GetResolutions()
{
    // The list is copied once, so the array's size and the loop agree. Without a screen manager
    // script gets an empty array, not null.
    const std::vector<Resolution> resolutions =
        AskScreen(std::vector<Resolution> {}, [](const ScreenManager& screen) { return screen.GetResolutions(); });
    MonoArray* array = mono_array_new(mono_domain_get(), GetMonoManager()->GetEngineClass("Resolution"),
                                      resolutions.size());
    for (std::size_t i = 0; i < resolutions.size(); ++i)
        mono_array_set(array, ManagedResolution, i, ToManaged(resolutions[i]));
    return array;
}

void SetResolution(int width, int height, MonoBoolean fullScreen, int refreshRate)
{
    // Capturing by reference is fine because TellScreen runs the lambda before this function
    // returns.
    TellScreen([&](ScreenManager& screen) { screen.RequestResolution(width, height, fullScreen != 0, refreshRate); });
}

MonoBoolean GetFullScreen()
{
    return AskScreen(false, [](const ScreenManager& screen) { return screen.GetIsFullScreen(); });
}

void SetFullScreen(MonoBoolean fullScreen)
{
    TellScreen([fullScreen](ScreenManager& screen) {
        // A request is made only when the state would change. Both sides are compared as bool, so
        // any nonzero MonoBoolean counts as true.
        if (screen.GetIsFullScreen() != (fullScreen != 0))
            screen.RequestSetFullscreen(fullScreen != 0);
    });
}

int GetOrientation()
{
    return AskScreen(0, [](const ScreenManager& screen) { return screen.GetScreenOrientation(); });
}

void SetOrientation(int orientation)
{
    // This sets the requested orientation, while the getter reads the screen orientation, so the
    // two go through different values of the manager.
    TellScreen([orientation](ScreenManager& screen) { screen.SetRequestedOrientation(orientation); });
}

// Bits of the auto-rotation mask: portrait 1, upside down 2, landscape left 4,
// landscape right 8.
template <int Bit>
MonoBoolean GetAutorotate()
{
    // With an allowed mask of 5 (1 + 4), Bit 4 gives 5 & 4 = 4 and answers true, while Bit 2 gives
    // 0 and answers false.
    return AskScreen(false, [](const ScreenManager& screen) { return (screen.GetAllowedOrientations() & Bit) != 0; });
}

template <int Bit>
void SetAutorotate(MonoBoolean allowed)
{
    TellScreen([allowed](ScreenManager& screen) { screen.SetAllowedOrientation(Bit, allowed != 0); });
}

int GetSleepTimeout()
{
    return AskScreen(0, [](const ScreenManager& screen) { return screen.GetSleepTimeout(); });
}

void SetSleepTimeout(int timeout)
{
    TellScreen([timeout](ScreenManager& screen) { screen.SetSleepTimeout(timeout); });
}

// A phone has no cursor to show or lock.
MonoBoolean GetShowCursor()
{
    return true;
}

MonoBoolean GetLockCursor()
{
    return false;
}

// Both cursor setters bind to this function, so script can call them, but the argument is dropped
// and the getters keep their constant answers.
void IgnoreCursorSetting(MonoBoolean)
{
}

#define SCREEN_CALL(name, function) RegisterBinding<"MirunEngine.Screen::" #name, function>

// In the managed class's declaration order.
constexpr InternalCallRegistration kScreenRegistrations[] = {
    SCREEN_CALL(get_width, &GetWidth),
    SCREEN_CALL(get_height, &GetHeight),
    SCREEN_CALL(get_dpi, &GetDPI),
    SCREEN_CALL(get_currentResolution, &GetCurrentResolution),
    SCREEN_CALL(get_resolutions, &GetResolutions),
    SCREEN_CALL(SetResolution, &SetResolution),
    SCREEN_CALL(get_fullScreen, &GetFullScreen),
    SCREEN_CALL(set_fullScreen, &SetFullScreen),
    SCREEN_CALL(get_orientation, &GetOrientation),
    SCREEN_CALL(set_orientation, &SetOrientation),
    SCREEN_CALL(get_autorotateToPortrait, &GetAutorotate<1>),
    SCREEN_CALL(set_autorotateToPortrait, &SetAutorotate<1>),
    SCREEN_CALL(get_autorotateToPortraitUpsideDown, &GetAutorotate<2>),
    SCREEN_CALL(set_autorotateToPortraitUpsideDown, &SetAutorotate<2>),
    SCREEN_CALL(get_autorotateToLandscapeLeft, &GetAutorotate<4>),
    SCREEN_CALL(set_autorotateToLandscapeLeft, &SetAutorotate<4>),
    SCREEN_CALL(get_autorotateToLandscapeRight, &GetAutorotate<8>),
    SCREEN_CALL(set_autorotateToLandscapeRight, &SetAutorotate<8>),
    SCREEN_CALL(get_sleepTimeout, &GetSleepTimeout),
    SCREEN_CALL(set_sleepTimeout, &SetSleepTimeout),
    SCREEN_CALL(get_showCursor, &GetShowCursor),
    SCREEN_CALL(set_showCursor, &IgnoreCursorSetting),
    SCREEN_CALL(get_lockCursor, &GetLockCursor),
    SCREEN_CALL(set_lockCursor, &IgnoreCursorSetting),
};

constexpr int kFrustumPlaneCount = 6;

// A shorter array has no room for the six planes and is left as it is.
void ExtractPlanes(MonoArray* planes, const Matrix4x4f* worldToProjection)
{
    if (planes == nullptr || mono_array_length(planes) < kFrustumPlaneCount)
        return;
    // The planes are written straight into the array's own storage, so nothing has to be copied
    // back. This relies on the length check above.
    ExtractProjectionPlanes(*worldToProjection, ManagedArrayElements<Plane>(planes));
}

// A mask has room for the first 32 planes; none at all passes every box.
MonoBoolean TestPlanesAABB(MonoArray* planes, const AABB* bounds)
{
    constexpr std::size_t kMaskBits = 32;
    const std::size_t count = planes != nullptr ? mono_array_length(planes) : 0;
    // The mask has one bit per plane: 6 planes give (1 << 6) - 1 = 63. Counts of 32 or more take
    // the all-ones branch, because shifting a 32-bit value by 32 is undefined.
    const std::uint32_t mask = count >= kMaskBits ? ~0u : (1u << count) - 1u;
    // Null and empty arrays both end up with mask 0 and leave here, before the element pointer is
    // taken from the array.
    if (mask == 0)
        return true;
    return IntersectAABBPlaneMask(*bounds, ManagedArrayElements<Plane>(planes), mask);
}

constexpr InternalCallRegistration kGeometryUtilityRegistrations[] = {
    RegisterBinding<"MirunEngine.GeometryUtility::INTERNAL_CALL_Internal_ExtractPlanes", &ExtractPlanes>,
    RegisterBinding<"MirunEngine.GeometryUtility::INTERNAL_CALL_TestPlanesAABB", &TestPlanesAABB>,
};
} // namespace GraphicsScreenBindings

std::span<const InternalCallRegistration> ScreenRegistrations()
{
    return GraphicsScreenBindings::kScreenRegistrations;
}

std::span<const InternalCallRegistration> GeometryUtilityRegistrations()
{
    return GraphicsScreenBindings::kGeometryUtilityRegistrations;
}
