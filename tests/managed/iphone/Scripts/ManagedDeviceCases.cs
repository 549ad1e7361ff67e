using System;
using System.Reflection;
using MirunEngine;

// The device and keyboard classes on the engine's bindings and the player's
// own device input and keyboard; the test drives the shell between cases.
static class ManagedDeviceCases
{
    static void Destroy(object keyboard)
    {
        keyboard.GetType().GetMethod("Destroy", BindingFlags.Instance | BindingFlags.NonPublic).Invoke(keyboard, null);
    }

    // The one touch of this frame, in the phase given; indices outside the
    // frame's touches raise.
    public static void OneTouchInPhase(int phase)
    {
        iPhoneTouch[] touches = iPhoneInput.touches;
        Check.Equal(1, touches.Length, "one finger");
        Check.Equal(phase, (int)touches[0].phase, "phase");
        Check.Equal(touches[0].deltaPosition, touches[0].deltaPositionAlias, "the delta position's alias");
        Check.Equal(touches[0].deltaTime, touches[0].deltaTimeAlias, "the delta time's alias");
        Check.Equal("Index out of bounds.",
                    Check.Throws<MirunException>(() => iPhoneInput.GetTouch(iPhoneInput.touchCount), "past the count"),
                    "message");
        Check.Equal("Index out of bounds.", Check.Throws<MirunException>(() => iPhoneInput.GetTouch(-1), "below 0"),
                    "message");
    }

    public static void NoTouch()
    {
        Check.Equal(0, iPhoneInput.touches.Length, "no finger down");
    }

    public static void StaleLocation()
    {
        Check.Equal(LocationServiceStatus.Stopped, iPhoneSettings.locationServiceStatus, "not started");
        LocationInfo location = iPhoneInput.lastLocation;
        Check.Equal(0.0, location.timestamp, "the stored record");
    }

    public static void LandscapeIsLeft()
    {
        iPhoneSettings.verticalOrientation = false;
        Check.Equal(iPhoneScreenOrientation.LandscapeLeft, iPhoneSettings.screenOrientation, "landscape left");
        Check.That(!iPhoneSettings.verticalOrientation, "not vertical");
        iPhoneSettings.verticalOrientation = true;
        Check.Equal(iPhoneScreenOrientation.Portrait, iPhoneSettings.screenOrientation, "portrait");
    }

    public static object OpenHi()
    {
        TouchScreenKeyboard keyboard = TouchScreenKeyboard.Open("hi");
        Check.That(keyboard.active && !keyboard.done, "shown");
        Check.That(TouchScreenKeyboard.visible, "visible");
        Check.Equal("hi", keyboard.text, "the text it was opened with");
        return keyboard;
    }

    public static void ReadAfterDone(object opened)
    {
        TouchScreenKeyboard keyboard = (TouchScreenKeyboard)opened;
        Check.That(keyboard.done && !keyboard.active, "done");
        Check.Equal("hi there", keyboard.text, "what was typed");
        Destroy(keyboard);
        Check.Equal("", keyboard.text, "no record, no text");
        Check.That(!keyboard.active && !keyboard.done, "no record: false");
        keyboard.active = true;
        Check.That(!TouchScreenKeyboard.visible, "not reopened");
    }

    public static void SettingsReadTheSameThroughBothClasses()
    {
        TouchScreenKeyboard.hideInput = true;
        Check.That(iPhoneKeyboard.hideInput, "hidden input");
        iPhoneKeyboard.hideInput = false;
        Check.That(!TouchScreenKeyboard.hideInput, "shown input");
        TouchScreenKeyboard.autorotateToPortrait = true;
        iPhoneKeyboard.autorotateToPortraitUpsideDown = true;
        TouchScreenKeyboard.autorotateToLandscapeLeft = false;
        iPhoneKeyboard.autorotateToLandscapeRight = true;
        Check.That(iPhoneKeyboard.autorotateToPortrait && TouchScreenKeyboard.autorotateToPortraitUpsideDown &&
                       !iPhoneKeyboard.autorotateToLandscapeLeft && TouchScreenKeyboard.autorotateToLandscapeRight,
                   "one set of flags");
        iPhoneKeyboard.autorotateToLandscapeRight = false;
        Check.That(!TouchScreenKeyboard.autorotateToLandscapeRight, "cleared through the other");
        Check.Equal(TouchScreenKeyboard.area, iPhoneKeyboard.area, "one area");
        Check.Equal(TouchScreenKeyboard.visible, iPhoneKeyboard.visible, "one keyboard");
    }
}
