using System;
using System.Threading;
using MirunEngine;

// Halves every block it is given; notes the block's length, the channels
// and whether it ran on the thread that made it.
public class HalvingFilter : MonoBehaviour
{
    public static int LastLength;
    public static int LastChannels;
    public static bool OnMainThread;
    public static int Blocks;
    static int mainThread = Thread.CurrentThread.ManagedThreadId;

    public static void Reset()
    {
        LastLength = 0;
        LastChannels = 0;
        OnMainThread = false;
        Blocks = 0;
        mainThread = Thread.CurrentThread.ManagedThreadId;
    }

    void OnAudioFilterRead(float[] data, int channels)
    {
        ++Blocks;
        LastLength = data.Length;
        LastChannels = channels;
        OnMainThread = Thread.CurrentThread.ManagedThreadId == mainThread;
        for (int i = 0; i < data.Length; ++i)
            data[i] *= 0.5f;
    }
}

public class ThrowingFilter : MonoBehaviour
{
    void OnAudioFilterRead(float[] data, int channels)
    {
        for (int i = 0; i < data.Length; ++i)
            data[i] = 1f;
        throw new InvalidOperationException("filter failed");
    }
}

// What the scripted-component fixture clears before each test.
static class CallLog
{
    public static string Calls = "";
}

// Destroys its behaviour or its game object from inside the callback, on the
// mixer's thread, then halves the block as usual.
public class DestroyingFilter : MonoBehaviour
{
    public static int Blocks;
    static bool destroysGameObject;
    static bool immediately;

    public static void Arm(bool gameObjectToo, bool atOnce)
    {
        Blocks = 0;
        destroysGameObject = gameObjectToo;
        immediately = atOnce;
    }

    void OnAudioFilterRead(float[] data, int channels)
    {
        ++Blocks;
        MirunEngine.Object target = destroysGameObject ? (MirunEngine.Object)gameObject : this;
        if (immediately)
            MirunEngine.Object.DestroyImmediate(target);
        else
            MirunEngine.Object.Destroy(target);
        for (int i = 0; i < data.Length; ++i)
            data[i] *= 0.5f;
    }
}
