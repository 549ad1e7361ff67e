using System;
using System.Reflection;
using MirunEngine;

// Each case makes managed audio calls on objects without a native side; the
// recorder standing in for the native side shows what reached it.
static class AudioForwarding
{
    public static string Heard = "";

    static AudioSource Source(object self) { return (AudioSource)self; }

    public static void Play(object s) { Source(s).Play(); }
    public static void Stop(object s) { Source(s).Stop(); }
    public static void Pause(object s) { Source(s).Pause(); }
    public static void PlayOneShot(object s, object clip) { Source(s).PlayOneShot((AudioClip)clip); }
    public static void PlayOneShotScaled(object s, object clip) { Source(s).PlayOneShot((AudioClip)clip, 0.3f); }

    public static void SourceReaders(object s)
    {
        Check.Equal(8, Source(s).GetOutputData(8, 2).Length, "output count");
        Check.Equal(16, Source(s).GetSpectrumData(16, 1, FFTWindow.Hamming).Length, "spectrum count");
    }

    public static void SourceReadersInPlace(object s, float[] samples)
    {
        Source(s).GetOutputData(samples, 1);
        Source(s).GetSpectrumData(samples, 0, FFTWindow.BlackmanHarris);
    }

    public static void ListenerReaders(float[] samples)
    {
        Check.Equal(4, AudioListener.GetOutputData(4, 1).Length, "output count");
        Check.Equal(64, AudioListener.GetSpectrumData(64, 0, FFTWindow.Triangle).Length, "spectrum count");
        AudioListener.GetOutputData(samples, 0);
        AudioListener.GetSpectrumData(samples, 1, FFTWindow.Rectangular);
    }

    public static void NegativeCounts(object s)
    {
        Check.Throws<OverflowException>(() => Source(s).GetOutputData(-1, 0), "source output");
        Check.Throws<OverflowException>(() => Source(s).GetSpectrumData(-2, 0, FFTWindow.Hanning), "source spectrum");
        Check.Throws<OverflowException>(() => AudioListener.GetOutputData(-3, 0), "listener output");
        Check.Throws<OverflowException>(() => AudioListener.GetSpectrumData(-4, 0, FFTWindow.Hanning), "listener spectrum");
    }

    public static void ClipAtPositionWithoutAClip()
    {
        Check.Throws<NullReferenceException>(() => AudioSource.PlayClipAtPosition(null, Vector3.one), "two arguments");
        Check.Throws<NullReferenceException>(() => AudioSource.PlayClipAtPosition(null, Vector3.one, 0.5f), "three");
    }

    static void Read(float[] data) { Heard += "r" + data.Length + ";"; }
    static void Seek(int position) { Heard += "p" + position + ";"; }

    public static void CreatePlain() { AudioClip.Create("c", 44100, 2, 44100, false, true); }
    public static void CreateWithReader() { AudioClip.Create("c", 44100, 2, 44100, false, true, Read); }
    public static void CreateWithBoth() { AudioClip.Create("c", 44100, 2, 44100, false, true, Read, Seek); }
    public static void Create3D() { AudioClip.Create("d", 10, 1, 8000, true, false, null, Seek); }

    static void InvokeReader(AudioClip clip, float[] data)
    {
        typeof(AudioClip).GetMethod("InvokePCMReaderCallback_Internal", BindingFlags.Instance | BindingFlags.NonPublic)
            .Invoke(clip, new object[] { data });
    }

    static void InvokeSetPosition(AudioClip clip, int position)
    {
        typeof(AudioClip).GetMethod("InvokePCMSetPositionCallback_Internal", BindingFlags.Instance | BindingFlags.NonPublic)
            .Invoke(clip, new object[] { position });
    }

    // Handlers run in the order added, once per add; a removal counts from
    // the next invocation, even one made by a handler during an invocation.
    public static void HandlerLists(object c)
    {
        AudioClip clip = (AudioClip)c;
        Heard = "";
        InvokeReader(clip, new float[3]);
        InvokeSetPosition(clip, 5);
        Check.Equal("", Heard, "no handlers, nothing runs");

        SelfRemover holder = new SelfRemover(clip);
        clip.m_PCMReaderCallback += holder.RemoveSecond;
        clip.m_PCMReaderCallback += Read;
        clip.m_PCMReaderCallback += Read;
        clip.m_PCMSetPositionCallback += Seek;
        InvokeReader(clip, new float[3]);
        Check.Equal("x;r3;r3;", Heard, "all three, the removal not yet counted");
        Heard = "";
        InvokeReader(clip, new float[2]);
        Check.Equal("x;r2;", Heard, "one Read left");
        Heard = "";
        InvokeSetPosition(clip, 1000);
        Check.Equal("p1000;", Heard, "the position");

        clip.m_PCMReaderCallback -= Read;
        clip.m_PCMReaderCallback -= holder.RemoveSecond;
        clip.m_PCMSetPositionCallback -= Seek;
        Heard = "";
        InvokeReader(clip, new float[1]);
        InvokeSetPosition(clip, 1);
        Check.Equal("", Heard, "all removed");
    }

    class SelfRemover
    {
        readonly AudioClip clip;
        public SelfRemover(AudioClip clip) { this.clip = clip; }
        public void RemoveSecond(float[] data)
        {
            Heard += "x;";
            clip.m_PCMReaderCallback -= Read;
        }
    }

    // A handler that throws leaves the rest of the list to the engine's log.
    public static void ThrowingHandler(object c)
    {
        AudioClip clip = (AudioClip)c;
        clip.m_PCMReaderCallback += delegate(float[] data) { throw new InvalidOperationException("reader failed"); };
        Exception thrown = null;
        try
        {
            InvokeReader(clip, new float[1]);
        }
        catch (TargetInvocationException invocation)
        {
            thrown = invocation.InnerException;
        }
        Check.That(thrown is InvalidOperationException, "the handler's own exception");
    }
}
