using System.Reflection;
using MirunEngine;

// The screen as scripts see it; the test sets the device under it.
static class ScreenCases
{
    public static void ResolutionsOfThePortraitPhone()
    {
        Resolution current = Screen.currentResolution;
        Check.Equal("320 480 60", current.width + " " + current.height + " " + current.refreshRate, "the current resolution");
        FieldInfo reserved = typeof(Resolution).GetField("m_Reserved", BindingFlags.NonPublic | BindingFlags.Instance);
        Check.Equal(0, (int)reserved.GetValue(current), "the fourth word");
        Check.Equal(0, Screen.resolutions.Length, "no list of resolutions");
        Check.Equal(0, Screen.availableResolutions.Length, "the same under its other name");
    }

    public static void SleepTimeoutAndRotationMask()
    {
        Screen.sleepTimeout = -1;
        Check.Equal(-1, Screen.sleepTimeout, "never idle");
        Screen.sleepTimeout = 30;
        Check.Equal(15, Screen.sleepTimeout, "idle allowed");

        Screen.autorotateToPortrait = true;
        Screen.autorotateToPortraitUpsideDown = true;
        Screen.autorotateToLandscapeLeft = true;
        Screen.autorotateToLandscapeRight = true;
        Screen.autorotateToLandscapeLeft = false;
        Check.Equal("True True False True", Screen.autorotateToPortrait + " " + Screen.autorotateToPortraitUpsideDown + " " +
                    Screen.autorotateToLandscapeLeft + " " + Screen.autorotateToLandscapeRight, "only landscape left cleared");
    }

    public static void SizeAndOrientation(int width, int height, int orientation)
    {
        Check.Equal(width + "x" + height + " " + orientation, Screen.width + "x" + Screen.height + " " + (int)Screen.orientation, "the screen");
    }

    public static void Density(float dpi)
    {
        Check.Equal(dpi, Screen.dpi, "dots per inch");
    }

    public static void AskForAFullScreenResolution()
    {
        Screen.SetResolution(640, 960, true);
    }
}
