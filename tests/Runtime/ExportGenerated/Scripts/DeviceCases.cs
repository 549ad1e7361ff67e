using System;
using System.Reflection;
using MirunEngine;

// The device classes and the two keyboard classes, from C#.
static class DeviceCases
{
    static void Destroy(object keyboard)
    {
        keyboard.GetType().GetMethod("Destroy", BindingFlags.Instance | BindingFlags.NonPublic).Invoke(keyboard, null);
    }

    public static void DestroyedKeyboardIsInert()
    {
        TouchScreenKeyboard keyboard = TouchScreenKeyboard.Open("hello");
        Check.That(keyboard.active, "shown by the constructor");
        Check.Equal("hello", keyboard.text, "the shared text");
        keyboard.active = false;
        Check.That(keyboard.done, "hiding marks done");
        Destroy(keyboard);
        Destroy(keyboard);
        Check.Equal("", keyboard.text, "no record, no text");
        keyboard.active = true;
        Check.That(!keyboard.active && !keyboard.done, "no record: false, and nothing shown");
        keyboard.text = "ignored";
    }

    public static void KeyboardsShareThePlatformKeyboard()
    {
        iPhoneKeyboard first = new iPhoneKeyboard("one", iPhoneKeyboardType.URL, false, false, true, false, "first");
        TouchScreenKeyboard second = new TouchScreenKeyboard("two", TouchScreenKeyboardType.NumberPad, true, true,
                                                             false, true, "second");
        Check.Equal("two", first.text, "the shared text");
        Check.Equal(new Rect(0f, 200f, 320f, 216f), TouchScreenKeyboard.area, "area while shown");
        second.active = false;
        Check.That(first.done && !first.active, "the first sees the shared keyboard closed");
        TouchScreenKeyboard.hideInput = true;
        Check.That(iPhoneKeyboard.hideInput, "one flag for both classes");
        iPhoneKeyboard.autorotateToLandscapeRight = true;
        Check.That(TouchScreenKeyboard.autorotateToLandscapeRight && !TouchScreenKeyboard.autorotateToPortrait,
                   "orientation 4 only");
        Check.Equal(new Rect(0f, 0f, 0f, 0f), iPhoneKeyboard.area, "zero while hidden");
        GC.KeepAlive(first);
    }

    public static void Movies(bool[] results)
    {
        results[0] = Handheld.PlayFullScreenMovie("intro.mp4", new Color(1.5f, -1f, 0.5f, float.NaN),
                                                  FullScreenMovieControlMode.Hidden, FullScreenMovieScalingMode.Fill);
        iPhoneUtils.PlayMovieURL("http://x/y.mp4", new Color(0f, 0f, 0f, 1f), iPhoneMovieControlMode.Minimal,
                                 iPhoneMovieScalingMode.AspectFill);
        Handheld.Vibrate();
        iPhoneUtils.Vibrate();
    }

    public static void Settings()
    {
        iPhoneSettings.screenCanDarken = false;
        Check.That(!iPhoneSettings.screenCanDarken, "the idle timer is disabled");
        Check.Equal(11, iPhone.generation, "generation");
        Check.Equal(11, iPhoneSettings.generation, "the settings' twin");
        Check.Equal("Tester's phone", iPhoneSettings.name, "name");
        Check.Equal(iPhoneNetworkReachability.ReachableViaWiFiNetwork, iPhoneSettings.internetReachability,
                    "reachability");
        iPhoneSettings.screenOrientation = iPhoneScreenOrientation.LandscapeRight;
        Check.Equal(iPhoneScreenOrientation.Portrait, iPhoneSettings.screenOrientation, "requested, not switched");
        Check.That(iPhoneSettings.verticalOrientation, "portrait is vertical");
        iPhoneSettings.verticalOrientation = false;
        Check.Equal(iPhoneScreenOrientation.LandscapeLeft, iPhoneSettings.screenOrientation, "switched at once");
        Handheld.use32BitDisplayBuffer = true;
        Check.That(Handheld.use32BitDisplayBuffer, "display buffer flag");
        iPhone.SetNoBackupFlag("/no/such/file");
        iPhone.ResetNoBackupFlag(null);
    }

    public static void OlderInputNames()
    {
        Check.Equal(0, iPhoneInput.touchCount, "no touch");
        Check.Equal("Index out of bounds.", Check.Throws<MirunException>(() => iPhoneInput.GetTouch(0), "touch"),
                    "touch");
        Check.Equal("Index out of bounds.",
                    Check.Throws<MirunException>(() => iPhoneInput.GetAccelerationEvent(0), "sample"), "sample");
    }
}
