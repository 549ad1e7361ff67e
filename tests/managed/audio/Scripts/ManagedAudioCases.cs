using System;
using System.Reflection;
using System.Threading;
using MirunEngine;
using Object = MirunEngine.Object;

// The managed audio classes on the engine, its kit rendering offline; the
// test renders and checks the engine's side. What the callbacks saw on the
// kit's threads is kept here for the test to read.
static class ManagedAudioCases
{
    public static string Log = "";
    public static int LongestRead;
    public static int ReaderCalls;
    public static int MainThread;
    public static int ReaderThread;
    static int rampNext;

    public static void Reset()
    {
        Log = "";
        LongestRead = 0;
        ReaderCalls = 0;
        rampNext = 0;
        ReaderThread = 0;
        MainThread = Thread.CurrentThread.ManagedThreadId;
    }

    static object Field(AudioClip clip, string name)
    {
        return typeof(AudioClip).GetField(name, BindingFlags.Instance | BindingFlags.NonPublic).GetValue(clip);
    }

    // Every sample of frame n is n / 10000.
    static void Ramp(float[] data)
    {
        ReaderThread = Thread.CurrentThread.ManagedThreadId;
        LongestRead = Math.Max(LongestRead, data.Length);
        for (int i = 0; i < data.Length; ++i)
            data[i] = (rampNext++) / 10000f;
    }

    static void A(float[] data) { Log += "a"; }
    static void B(float[] data) { Log += "b"; }
    static void EndOfRead(float[] data) { Log += "|"; }

    static void ThrowOnFirstRead(float[] data)
    {
        ++ReaderCalls;
        if (ReaderCalls == 1)
            throw new InvalidOperationException("reader failed");
        for (int i = 0; i < data.Length; ++i)
            data[i] = 0.5f;
    }

    static AudioSource PlayOnNewSource(AudioClip clip)
    {
        GameObject gameObject = new GameObject("speaker");
        AudioSource source = gameObject.AddComponent<AudioSource>();
        source.panLevel = 0f;
        source.clip = clip;
        source.Play();
        return source;
    }

    public static void CreateWithoutCallbacks()
    {
        AudioClip clip = AudioClip.Create("c", 1000, 1, 44100, false, false);
        Check.That(Field(clip, "m_PCMReaderCallback") == null, "no reader");
        Check.That(Field(clip, "m_PCMSetPositionCallback") == null, "no set-position callback");
        float[] data = new float[1000];
        data[3] = 7f;
        clip.GetData(data, 0);
        Check.Equal(0f, data[3], "silence");
        Object.DestroyImmediate(clip);
    }

    public static void CreateWithAReaderOnly()
    {
        AudioClip clip = AudioClip.Create("c", 1000, 1, 44100, false, false, A);
        Check.That(Field(clip, "m_PCMReaderCallback") != null, "the reader");
        Check.That(Field(clip, "m_PCMSetPositionCallback") == null, "no set-position callback");
        Object.DestroyImmediate(clip);
    }

    // A streamed mono ramp at the output's rate, playing in 2D.
    public static AudioSource PlayRamp()
    {
        Reset();
        return PlayOnNewSource(AudioClip.Create("ramp", 44100 * 10, 1, AudioSettings.outputSampleRate, false, true, Ramp));
    }

    // The same reader list of a streamed clip, changed between renders.
    static AudioClip listClip;

    public static AudioSource PlayListedReaders()
    {
        Reset();
        listClip = AudioClip.Create("list", 44100 * 10, 1, 44100, false, true, A);
        listClip.m_PCMReaderCallback += B;
        listClip.m_PCMReaderCallback += A;
        listClip.m_PCMReaderCallback += EndOfRead;
        return PlayOnNewSource(listClip);
    }

    public static void RemoveOneA()
    {
        Log = "";
        listClip.m_PCMReaderCallback -= A;
    }

    public static void RemoveAll()
    {
        listClip.m_PCMReaderCallback -= A;
        listClip.m_PCMReaderCallback -= B;
        listClip.m_PCMReaderCallback -= EndOfRead;
        Check.That(Field(listClip, "m_PCMReaderCallback") == null, "the last removed leaves null");
        Log = "";
    }

    public static AudioSource PlaySeekable()
    {
        Reset();
        AudioClip clip = AudioClip.Create("seek", 44100 * 10, 1, 44100, false, true, A,
                                          delegate(int position) { Log += "seek " + position + ";"; });
        return PlayOnNewSource(clip);
    }

    public static void SeekTo1000(AudioSource source)
    {
        Log = "";
        source.timeSamples = 1000;
    }

    static void Constant(float[] data)
    {
        for (int i = 0; i < data.Length; ++i)
            data[i] = 0.5f;
    }

    // A sine of an eighth of the sample rate.
    static void HighTone(float[] data)
    {
        for (int i = 0; i < data.Length; ++i)
            data[i] = 0.5f * (float)Math.Sin(Math.PI / 4 * rampNext++);
    }

    // On a source of the test's own, whose game object holds a script filter.
    public static void PlayConstantOn(AudioSource source)
    {
        source.panLevel = 0f;
        source.clip = AudioClip.Create("constant", 44100 * 10, 1, AudioSettings.outputSampleRate, false, true, Constant);
        source.Play();
    }

    public static AudioSource PlayHighTone()
    {
        Reset();
        return PlayOnNewSource(AudioClip.Create("tone", 44100 * 10, 1, AudioSettings.outputSampleRate, false, true, HighTone));
    }

    public static AudioSource PlayThrowingReader()
    {
        Reset();
        return PlayOnNewSource(AudioClip.Create("throws", 44100 * 10, 1, 44100, false, true, ThrowOnFirstRead));
    }

    // Frames move from the offset, as many as the array holds whole.
    public static void SamplesMoveWholeFrames()
    {
        AudioClip clip = AudioClip.Create("data", 1000, 2, 44100, false, false);
        Check.Equal(1000, clip.samples, "frames");
        Check.Equal(0.022f, clip.length, "whole milliseconds");
        clip.SetData(new float[] { 0.25f, -0.5f, 0.75f, 1f, 9f }, 10);
        float[] back = new float[5];
        clip.GetData(back, 10);
        Check.Equal(0.25f, back[0], "first");
        Check.Equal(1f, back[3], "fourth");
        Check.Equal(0f, back[4], "an odd sample is no whole frame");
        Object.DestroyImmediate(clip);
    }

    public static void MicrophoneRefusals()
    {
        Check.That(Microphone.Start("Mic", false, 0, 44100) == null, "length 0");
        Check.That(Microphone.Start("Mic", false, 1, 0) == null, "frequency 0");
    }

    public static void MicrophoneRecords()
    {
        string[] devices = Microphone.devices;
        Check.Equal(2, devices.Length, "two drivers");
        Check.Equal("N", devices[0], "the first");
        Check.Equal("N 1", devices[1], "the second");
        int min, max;
        Microphone.GetDeviceCaps("N 1", out min, out max);
        Check.Equal(8000, min, "min");
        Check.Equal(22050, max, "max");

        AudioClip clip = Microphone.Start("nobody", true, 1, 8000);
        Check.That(clip != null, "recording from the first driver");
        Check.Equal("Microphone", clip.name, "name");
        Check.Equal(8000, clip.samples, "length x frequency");
        Check.Equal(true, Microphone.IsRecording("N"), "the first records");
        Check.Equal(false, Microphone.IsRecording("N 1"), "the second does not");
    }

    public static int MicrophonePosition() { return Microphone.GetPosition("N"); }

    public static void MicrophoneEnds()
    {
        Microphone.End("N");
        Check.Equal(false, Microphone.IsRecording("N"), "stopped");
    }

    // Both log on the engine's side (without a clip, once a built-in filter
    // stands where a script filter could play); the disabled one plays all
    // the same.
    public static void PlayDisabledAndEmpty()
    {
        GameObject gameObject = new GameObject("silent");
        try
        {
            AudioSource empty = gameObject.AddComponent<AudioSource>();
            gameObject.AddComponent<AudioLowPassFilter>();
            empty.Play();
            Check.Equal(false, empty.isPlaying, "nothing to play");
            empty.clip = ShortClip();
            empty.enabled = false;
            empty.Play();
            Check.Equal(true, empty.isPlaying, "disabled, still playing");
        }
        finally
        {
            Object.DestroyImmediate(gameObject);
        }
    }

    // A null clip raises before any game object is made.
    public static void ClipAtPositionWithoutAClip()
    {
        int before = Object.FindObjectsOfType(typeof(GameObject)).Length;
        Check.Throws<NullReferenceException>(() => AudioSource.PlayClipAtPosition(null, Vector3.one), "null clip");
        Check.Equal(before, Object.FindObjectsOfType(typeof(GameObject)).Length, "nothing made");
    }

    public static AudioClip ShortClip()
    {
        AudioClip clip = AudioClip.Create("short", 4410, 1, 44100, false, false);
        clip.SetData(new float[4410], 0);
        return clip;
    }

    public static void ClipAtPosition(AudioClip clip)
    {
        AudioSource.PlayClipAtPosition(clip, new Vector3(1f, 2f, 3f));
    }

    public static void SourceMembers(AudioSource source)
    {
        source.volume = 2f;
        Check.Equal(1f, source.volume, "volume");
        source.priority = 300;
        Check.Equal(255, source.priority, "priority");
        source.minDistance = 5f;
        source.maxDistance = 2f;
        Check.Equal(5f, source.maxDistance, "max below min");
        Check.Equal(0f, source.rolloffFactor, "retired");
        Check.Equal(0f, source.rolloffFactor, "retired, logged again");
        source.PlayOneShot(null);

        float[] output = source.GetOutputData(256, 0);
        Check.Equal(256, output.Length, "count");
        Check.That(Array.TrueForAll(output, s => s == 0f), "a source that never played is silent");
        float[] hundred = new float[100];
        hundred[0] = 3f;
        source.GetSpectrumData(hundred, 0, FFTWindow.Blackman);
        Check.Equal(3f, hundred[0], "not a power of two: unchanged");
        Check.Throws<OverflowException>(() => source.GetOutputData(-1, 0), "negative count");
        Check.Throws<OverflowException>(() => source.GetSpectrumData(-1, 0, FFTWindow.Hanning), "negative count");
    }

    // A playing source's output lands in the caller's own array.
    public static void OutputInPlace(AudioSource source)
    {
        float[] mine = new float[64];
        for (int i = 0; i < mine.Length; ++i)
            mine[i] = 3f;
        source.GetOutputData(mine, 0);
        Check.That(Array.TrueForAll(mine, s => s != 3f), "filled in place");
    }

    public static void ListenerSpectrum()
    {
        Check.Equal(1024, AudioListener.GetSpectrumData(1024, 0, (FFTWindow)4).Length, "1024 values");
        float[] hundred = AudioListener.GetSpectrumData(100, 0, FFTWindow.Blackman);
        Check.Equal(100, hundred.Length, "100 values");
        Check.That(Array.TrueForAll(hundred, s => s == 0f), "100 zeros");
        float[] mix = new float[32];
        mix[0] = 5f;
        AudioListener.GetOutputData(mix, 0);
        Check.Equal(0f, mix[0], "in place");
        Check.Throws<OverflowException>(() => AudioListener.GetOutputData(-1, 0), "negative count");
    }

    public static void KeepTheOutputRate() { AudioSettings.outputSampleRate = AudioSettings.outputSampleRate; }
    public static void SetTheOutputRate(int rate) { AudioSettings.outputSampleRate = rate; }
    public static void SetTheBuffer(int length, int count) { AudioSettings.SetDSPBufferSize(length, count); }
    public static void SetTheSpeakerMode(int mode) { AudioSettings.speakerMode = (AudioSpeakerMode)mode; }
    public static int OutputRate() { return AudioSettings.outputSampleRate; }

    public static void ZoneClamps()
    {
        GameObject gameObject = new GameObject("zone");
        try
        {
            AudioReverbZone zone = gameObject.AddComponent<AudioReverbZone>();
            zone.decayTime = 50f;
            Check.Equal(20f, zone.decayTime, "decay");
            zone.room = -20000;
            Check.Equal(-10000, zone.room, "room");
            zone.reverbPreset = (AudioReverbPreset)3;
            int room = zone.room;
            float decay = zone.decayTime;
            zone.reverbPreset = (AudioReverbPreset)40;
            Check.Equal(room, zone.room, "an unknown preset keeps the zone's room");
            Check.Equal(decay, zone.decayTime, "and its decay");
        }
        finally
        {
            Object.DestroyImmediate(gameObject);
        }
    }

    // Every getter and setter of a destroyed filter raises.
    public static void DestroyedFilters()
    {
        GameObject gameObject = new GameObject("filters");
        gameObject.AddComponent<AudioSource>();
        AudioLowPassFilter low = gameObject.AddComponent<AudioLowPassFilter>();
        AudioEchoFilter echo = gameObject.AddComponent<AudioEchoFilter>();
        AudioReverbFilter reverb = gameObject.AddComponent<AudioReverbFilter>();
        Object.DestroyImmediate(gameObject);
        Check.Throws<NullReferenceException>(() => low.cutoffFrequency.ToString(), "low-pass get");
        Check.Throws<NullReferenceException>(() => low.lowpassResonaceQ = 2f, "low-pass set");
        Check.Throws<NullReferenceException>(() => echo.delay = 20f, "echo set");
        Check.Throws<NullReferenceException>(() => reverb.dryLevel.ToString(), "reverb get");
    }

    public static AudioLowPassFilter AddLowPass(AudioSource source)
    {
        return source.gameObject.AddComponent<AudioLowPassFilter>();
    }

    public static void SetCutoff(AudioLowPassFilter filter, float cutoff) { filter.cutoffFrequency = cutoff; }
}
