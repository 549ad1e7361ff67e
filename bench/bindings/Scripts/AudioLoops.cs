using System.Reflection;
using System.Runtime.CompilerServices;
using MirunEngine;

// Loops of a source's volume and of its output samples, each against an
// internal call of the same shape that does nothing.
static class AudioLoops
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void EmptySetFloat(AudioSource source, float value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void EmptyFill(AudioSource source, float[] samples, int channel);

    public static int SetVolume(AudioSource source, int count)
    {
        for (int i = 0; i < count; ++i)
            source.volume = (i & 1) == 0 ? 0.25f : 0.75f;
        return count;
    }

    public static int SetEmpty(AudioSource source, int count)
    {
        for (int i = 0; i < count; ++i)
            EmptySetFloat(source, (i & 1) == 0 ? 0.25f : 0.75f);
        return count;
    }

    // The helper the managed audio API calls with the script's array.
    delegate void Fill(float[] samples, int channel);

    public static int ReadOutput(AudioSource source, int count)
    {
        MethodInfo helper = typeof(AudioSource).GetMethod("GetOutputDataHelper",
                                                          BindingFlags.Instance | BindingFlags.NonPublic);
        Fill fill = (Fill)System.Delegate.CreateDelegate(typeof(Fill), source, helper);
        float[] samples = new float[1024];
        for (int i = 0; i < count; ++i)
            fill(samples, 0);
        return count;
    }

    public static int ReadEmpty(AudioSource source, int count)
    {
        float[] samples = new float[1024];
        for (int i = 0; i < count; ++i)
            EmptyFill(source, samples, 0);
        return count;
    }
}
