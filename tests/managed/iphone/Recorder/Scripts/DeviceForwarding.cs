using System;
using System.Reflection;
using System.Threading;
using MirunEngine;

// Each case calls the managed device, keyboard, movie, ad and notification
// members with recording stand-ins behind them; the test reads what reached
// the native side.
static class DeviceForwarding
{
    public static void Settle()
    {
        for (int i = 0; i < 3; ++i)
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
    }

    // Input arrays: the stand-in's touch at index i has finger 10 + i.

    public static void NoTouches()
    {
        iPhoneTouch[] touches = iPhoneInput.touches;
        Check.That(touches != null, "an array");
        Check.Equal(0, touches.Length, "empty");
        Check.Equal(0, iPhoneInput.accelerationEvents.Length, "no samples either");
    }

    public static void ThreeTouches()
    {
        iPhoneTouch[] touches = iPhoneInput.touches;
        Check.Equal(3, touches.Length, "the count read");
        for (int i = 0; i < 3; ++i)
        {
            Check.Equal(10 + i, touches[i].fingerId, "in index order");
            Check.Equal(new Vector2(i, 2 * i), touches[i].deltaPosition, "delta position");
            Check.Equal(touches[i].deltaPosition, touches[i].deltaPositionAlias, "the delta position's alias");
            Check.Equal(0.5f * i, touches[i].deltaTime, "delta time");
            Check.Equal(touches[i].deltaTime, touches[i].deltaTimeAlias, "the delta time's alias");
            Check.Equal(iPhoneTouchPhase.Ended, touches[i].phase, "phase");
        }
        Check.That(!ReferenceEquals(touches, iPhoneInput.touches), "a new array each read");
    }

    public static void TwoAccelerationEvents()
    {
        iPhoneAccelerationEvent[] events = iPhoneInput.accelerationEvents;
        Check.Equal(2, events.Length, "the count read");
        foreach (iPhoneAccelerationEvent sample in events)
            Check.Equal(sample.deltaTime, sample.deltaTimeAlias, "the delta time's alias");
    }

    public static void StartLocationWithoutArguments() { iPhoneSettings.StartLocationServiceUpdates(); }
    public static void StartLocationWithAccuracy() { iPhoneSettings.StartLocationServiceUpdates(5f); }
    public static void StartLocationWithBoth() { iPhoneSettings.StartLocationServiceUpdates(3f, 4f); }

    // Keyboards: each Open overload of both classes.

    public static void OpenText() { TouchScreenKeyboard.Open("hi"); }
    public static void OpenType() { TouchScreenKeyboard.Open("hi", TouchScreenKeyboardType.URL); }
    public static void OpenAutocorrection() { TouchScreenKeyboard.Open("hi", TouchScreenKeyboardType.URL, false); }
    public static void OpenMultiline() { TouchScreenKeyboard.Open("hi", TouchScreenKeyboardType.URL, false, true); }
    public static void OpenSecure() { TouchScreenKeyboard.Open("hi", TouchScreenKeyboardType.URL, false, true, true); }
    public static void OpenAlert()
    {
        TouchScreenKeyboard.Open("hi", TouchScreenKeyboardType.URL, false, true, true, true);
    }
    public static void OpenPlaceholder()
    {
        TouchScreenKeyboard.Open("hi", TouchScreenKeyboardType.URL, false, true, true, true, "name");
    }
    public static void OpenTypeNine() { TouchScreenKeyboard.Open("hi", (TouchScreenKeyboardType)9); }
    public static void OpenNullTexts() { new TouchScreenKeyboard(null, 0, true, false, false, false, null); }

    public static void OpenOlderText() { iPhoneKeyboard.Open("hi"); }
    public static void OpenOlderType() { iPhoneKeyboard.Open("hi", iPhoneKeyboardType.EmailAddress); }
    public static void OpenOlderAutocorrection() { iPhoneKeyboard.Open("hi", iPhoneKeyboardType.EmailAddress, false); }
    public static void OpenOlderMultiline() { iPhoneKeyboard.Open("hi", iPhoneKeyboardType.EmailAddress, false, true); }
    public static void OpenOlderSecure()
    {
        iPhoneKeyboard.Open("hi", iPhoneKeyboardType.EmailAddress, false, true, true);
    }
    public static void OpenOlderAlert()
    {
        iPhoneKeyboard.Open("hi", iPhoneKeyboardType.EmailAddress, false, true, true, true);
    }
    public static void OpenOlderPlaceholder()
    {
        iPhoneKeyboard.Open("hi", iPhoneKeyboardType.EmailAddress, false, true, true, true, "name");
    }

    // Made on a thread of their own, so no stack keeps them; each holds the handle 0x1000.
    public static void DropKeyboards(int count)
    {
        Thread maker = new Thread(() => {
            const BindingFlags field = BindingFlags.Instance | BindingFlags.NonPublic;
            FieldInfo touchScreenHandle = typeof(TouchScreenKeyboard).GetField("keyboardWrapper", field);
            FieldInfo olderHandle = typeof(iPhoneKeyboard).GetField("keyboardWrapper", field);
            for (int i = 0; i < count; ++i)
            {
                touchScreenHandle.SetValue(TouchScreenKeyboard.Open("dropped"), new IntPtr(0x1000));
                olderHandle.SetValue(iPhoneKeyboard.Open("dropped"), new IntPtr(0x1000));
            }
        });
        maker.Start();
        maker.Join();
    }

    public static void KeyboardStatics()
    {
        TouchScreenKeyboard.hideInput = TouchScreenKeyboard.hideInput;
        TouchScreenKeyboard.autorotateToPortrait = TouchScreenKeyboard.autorotateToPortrait;
        TouchScreenKeyboard.autorotateToPortraitUpsideDown = TouchScreenKeyboard.autorotateToPortraitUpsideDown;
        TouchScreenKeyboard.autorotateToLandscapeLeft = TouchScreenKeyboard.autorotateToLandscapeLeft;
        TouchScreenKeyboard.autorotateToLandscapeRight = TouchScreenKeyboard.autorotateToLandscapeRight;
        TouchScreenKeyboard.area.ToString();
        TouchScreenKeyboard.visible.ToString();
    }

    public static void OlderKeyboardStatics()
    {
        iPhoneKeyboard.hideInput = iPhoneKeyboard.hideInput;
        iPhoneKeyboard.autorotateToPortrait = iPhoneKeyboard.autorotateToPortrait;
        iPhoneKeyboard.autorotateToPortraitUpsideDown = iPhoneKeyboard.autorotateToPortraitUpsideDown;
        iPhoneKeyboard.autorotateToLandscapeLeft = iPhoneKeyboard.autorotateToLandscapeLeft;
        iPhoneKeyboard.autorotateToLandscapeRight = iPhoneKeyboard.autorotateToLandscapeRight;
        iPhoneKeyboard.area.ToString();
        iPhoneKeyboard.visible.ToString();
    }

    // Movies: the stand-in answers what the test scripted.

    static readonly Color red = new Color(1f, 0f, 0f, 1f);

    public static void PlayClip() { Check.That(Handheld.PlayFullScreenMovie("clip.mp4"), "the scripted true"); }
    public static void PlayClipRefused() { Check.That(!Handheld.PlayFullScreenMovie("clip.mp4"), "the scripted false"); }
    public static void PlayClipOnRed() { Handheld.PlayFullScreenMovie("clip.mp4", red); }
    public static void PlayClipOnRedMinimal()
    {
        Handheld.PlayFullScreenMovie("clip.mp4", red, FullScreenMovieControlMode.Minimal);
    }
    public static void PlayClipOnRedHiddenFilled()
    {
        Handheld.PlayFullScreenMovie("clip.mp4", red, FullScreenMovieControlMode.Hidden,
                                     FullScreenMovieScalingMode.Fill);
    }
    public static void PlayNullPath() { Handheld.PlayFullScreenMovie(null); }
    public static void PlayUnknownModes()
    {
        Handheld.PlayFullScreenMovie("clip.mp4", red, (FullScreenMovieControlMode)7,
                                     (FullScreenMovieScalingMode)(-1));
    }
    public static void PlayOlder() { iPhoneUtils.PlayMovie("clip.mp4", red); }
    public static void PlayOlderMinimal() { iPhoneUtils.PlayMovie("clip.mp4", red, iPhoneMovieControlMode.Minimal); }
    public static void PlayOlderHiddenFilled()
    {
        iPhoneUtils.PlayMovie("clip.mp4", red, iPhoneMovieControlMode.Hidden, iPhoneMovieScalingMode.Fill);
    }
    public static void PlayURL() { iPhoneUtils.PlayMovieURL("http://h/m.mp4", red); }
    public static void PlayURLMinimal()
    {
        iPhoneUtils.PlayMovieURL("http://h/m.mp4", red, iPhoneMovieControlMode.Minimal);
    }
    public static void PlayURLHiddenFilled()
    {
        iPhoneUtils.PlayMovieURL("http://h/m.mp4", red, iPhoneMovieControlMode.Hidden, iPhoneMovieScalingMode.Fill);
    }

    // Ads

    public static void MakeBanner() { new ADBannerView(); }
    public static void MakeInterstitial() { new ADInterstitialAd(); }
    public static void ReadBannerPosition()
    {
        Check.Equal(new Vector2(0f, 0f), new ADBannerView().position, "what the stand-in left");
    }
    public static void WriteBannerPosition() { new ADBannerView().position = new Vector2(3f, 4f); }

    public static void AScriptMadeErrorIsEmpty()
    {
        ADError error = new ADError();
        Check.Equal(0, error.code, "code");
        Check.Equal(null, error.description, "description");
        Check.Equal(null, error.reason, "reason");
    }

    // Notifications: the stand-in keeps the seconds last set and reads them back.

    static readonly DateTime start2001 = new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc);

    public static void FireAt2001()
    {
        LocalNotification notification = new LocalNotification();
        notification.fireDate = start2001;
        Check.Equal(631139040000000000L, notification.fireDate.Ticks, "the same ticks");
    }

    public static void FireIn1990()
    {
        DateTime date = new DateTime(1990, 5, 17, 8, 30, 15, 123, DateTimeKind.Utc).AddTicks(4567);
        LocalNotification notification = new LocalNotification();
        notification.fireDate = date;
        Check.That(Math.Abs(notification.fireDate.Ticks - date.Ticks) <= 1, "the same instant within a tick");
    }

    // The local zone here is nine hours east of universal time.
    public static void FireAtALocalTime()
    {
        TimeZoneInfo.ClearCachedData();
        DateTime local = new DateTime(2001, 1, 1, 9, 0, 0, DateTimeKind.Local);
        Check.Equal(new TimeSpan(9, 0, 0), TimeZoneInfo.Local.GetUtcOffset(local), "the zone the test set");
        LocalNotification notification = new LocalNotification();
        notification.fireDate = local;
        Check.Equal(start2001, notification.fireDate, "read back as universal time");
    }

    public static void ForgetTheZone() { TimeZoneInfo.ClearCachedData(); }

    public static void ReadFireDateOfZero()
    {
        Check.Equal(631139040000000000L, new LocalNotification().fireDate.Ticks, "2001-01-01 in ticks");
    }

    public static void NoReceivedNotifications()
    {
        LocalNotification[] local = NotificationServices.localNotifications;
        Check.That(local != null && local.Length == 0, "an empty array");
    }

    public static void TwoRemoteNotifications()
    {
        Check.Equal(2, NotificationServices.remoteNotifications.Length, "the count read");
    }
}
