/*
 * Keeps the GL view, the engine and the drawing surface in the same orientation. A turn starts
 * either from the engine's request, checked in ApplyScreenOrientation, or from the window, through
 * ApplyInterfaceTurn; both meet in TurnEngine. The orientation last applied is shared state: it
 * stops a turn from being applied twice and tells whether the sides swap. A separate flag holds a
 * pending rotation attempt until the next check in automatic mode.
 */
#include "Classes/ScreenOrientation.h"

#include <functional>
#include <numbers>
#include <set>

#include "Classes/EAGLView.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/iPhone_GlesSupport.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Device.h"
#include "Frameworks/ui/ViewController.h"
#include "PlatformDependent/iPhonePlayer/PlayerEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/PlayerValues.h"
#include "PlatformDependent/iPhonePlayer/iPhoneKeyboard.h"
#include "Runtime/Utilities/Console.h"

namespace
{
constexpr int kAutoRotation = 5;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kHalfPi = kPi / 2;

int gAppliedOrientation = 1;
bool gAutorotationAttempt = false;
// Holds the unknown values already logged, so a request repeated each frame doesn't flood the
// console.
std::set<int> gReportedOrientations;

struct OrientationLayout
{
    ui::AffineTransform transform;
    ui::Rect bounds;
};

// Orientations 1 to 4: portrait views keep the screen's bounds, landscape
// ones swap its sides.
OrientationLayout LayoutFor(int orientation)
{
    const ui::Rect screen = ui::Device::screenBounds();
    // A 320 by 480 screen gives landscape bounds of 480 by 320.
    const ui::Rect swapped(screen.origin.y, screen.origin.x, screen.size.height, screen.size.width);
    switch (orientation)
    {
    case 2:
        return {ui::AffineTransform::rotation(kPi), screen};
    case 3:
        return {ui::AffineTransform::rotation(kHalfPi), swapped};
    case 4:
        return {ui::AffineTransform::rotation(-kHalfPi), swapped};
    default:
        return {ui::AffineTransform::identity(), screen};
    }
}

bool IsLandscape(int orientation)
{
    return orientation == 3 || orientation == 4;
}

// A script may store any number as the requested orientation; each unknown
// one is reported once.
bool IsApplicable(int orientation)
{
    if (orientation >= 1 && orientation <= 4)
        return true;
    // insert() reports true only for a value not seen before.
    if (gReportedOrientations.insert(orientation).second)
        ConsolePrintf("ignoring requested screen orientation %d\n", orientation);
    return false;
}

void RebuildSurface(EAGLView& view)
{
    MainSurface& surface = GetMainSurface();
    // The old buffers go while their layer still has its old size; updateLayerBounds must then run
    // before CreateSurface, which sizes the new buffers from the layer.
    DestroySurface(surface);
    view.updateLayerBounds();
    CreateSurface(surface, view.eaglLayer());
    // Two frames are drawn into the new surface without being shown, and only the finished result
    // is presented. Suppression must be lifted before PresentSurface, which would otherwise return
    // at once.
    SetSuppressPresent(true);
    PlayerRunFrame();
    PlayerRunFrame();
    PlayerGfxFinish();
    SetSuppressPresent(false);
    PresentSurface(surface);
}
// The engine's side of a turn: turnView has the GL view turned, between the
// engine's finished frame and the keyboard's hiding and showing; the surface
// is rebuilt when the turn swaps the sides.
void TurnEngine(EAGLView& view, int orientation, const std::function<void()>& turnView)
{
    PlayerGfxFinish();
    HideKeyboardForRotation();
    turnView();
    PlayerSetActualOrientation(orientation);
    // The comparison needs the previous orientation, so gAppliedOrientation is updated only
    // afterwards. Going from 1 to 3 rebuilds the surface; going from 1 to 2 or from 3 to 4 only
    // refreshes the layer's bounds.
    if (IsLandscape(orientation) != IsLandscape(gAppliedOrientation))
        RebuildSurface(view);
    else
        view.updateLayerBounds();
    gAppliedOrientation = orientation;
    ShowKeyboardAfterRotation();
}
} // namespace

void ApplyScreenOrientation(EAGLView& view)
{
    const int requested = PlayerGetRequestedOrientation();
    if (requested == kAutoRotation)
    {
        if (GetSystemVersionFlags().atLeast50 && gAutorotationAttempt)
            ui::ViewController::attemptRotationToDeviceOrientation();
        // Cleared whether or not an attempt was made, so one request leads to at most one attempt.
        gAutorotationAttempt = false;
        return;
    }
    // The cheap equality test comes first, so the usual frame without a change ends here.
    if (requested == gAppliedOrientation || !IsApplicable(requested))
        return;

    // Here the view is still unturned, so the callback sets its transform and bounds itself, and
    // moves the status bar along.
    TurnEngine(view, requested, [&view, requested] {
        const OrientationLayout layout = LayoutFor(requested);
        view.setTransform(layout.transform);
        view.setBounds(layout.bounds);
        ui::Application::shared().setStatusBarOrientation(static_cast<ui::InterfaceOrientation>(requested));
    });
}

void ApplyInterfaceTurn(EAGLView& view, int orientation)
{
    if (orientation == gAppliedOrientation || !IsApplicable(orientation))
        return;
    // The window has already turned the view, so the callback has nothing to do; a transform here
    // would turn it a second time.
    TurnEngine(view, orientation, [] {});
}

int GetAppliedOrientation()
{
    return gAppliedOrientation;
}

void ResetScreenOrientationState()
{
    gAppliedOrientation = 1;
    gAutorotationAttempt = false;
    gReportedOrientations.clear();
}

void RequestAutorotationAttempt()
{
    gAutorotationAttempt = true;
}

bool IsAutorotationAttemptRequested()
{
    return gAutorotationAttempt;
}

