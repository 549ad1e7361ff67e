using System.Runtime.CompilerServices;
using MirunEngine;

// Loops of a preference read and a quality-level field read, each against a
// loop of an empty internal call of the same shape.
static class SettingsLoops
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int EmptyPreference(string key, int defaultValue);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int EmptyLevelField();

    public static int ReadPreference(int count)
    {
        int sum = 0;
        for (int i = 0; i < count; ++i)
            sum += PlayerPrefs.GetInt("k");
        return sum;
    }

    public static int ReadEmptyPreference(int count)
    {
        int sum = 0;
        for (int i = 0; i < count; ++i)
            sum += EmptyPreference("k", 0);
        return sum;
    }

    public static int ReadPixelLightCount(int count)
    {
        int sum = 0;
        for (int i = 0; i < count; ++i)
            sum += QualitySettings.pixelLightCount;
        return sum;
    }

    public static int ReadEmptyLevelField(int count)
    {
        int sum = 0;
        for (int i = 0; i < count; ++i)
            sum += EmptyLevelField();
        return sum;
    }
}
