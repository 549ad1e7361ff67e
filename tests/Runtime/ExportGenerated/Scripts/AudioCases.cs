using System;
using System.Reflection;
using MirunEngine;
using Object = MirunEngine.Object;

static class AudioCases
{
    const BindingFlags kHidden = BindingFlags.NonPublic | BindingFlags.Static | BindingFlags.Instance;

    // A script-made clip of silence, as the managed audio API makes one.
    public static AudioClip MakeClip(string name, int samples, int channels, int frequency, bool stream)
    {
        AudioClip clip = (AudioClip)typeof(AudioClip).GetMethod("Construct_Internal", kHidden).Invoke(null, null);
        typeof(AudioClip).GetMethod("Init_Internal", kHidden)
            .Invoke(clip, new object[] {name, samples, channels, frequency, false, stream});
        return clip;
    }

    static AudioSource MakeSource()
    {
        return (AudioSource)new GameObject("Speaker", typeof(AudioSource)).GetComponent(typeof(AudioSource));
    }

    public static void SourceSettingsAreClamped()
    {
        AudioSource source = MakeSource();
        source.volume = 2; Check.Equal(1f, source.volume, "volume");
        source.priority = 300; Check.Equal(255, source.priority, "priority");
        source.spread = 400; Check.Equal(360f, source.spread, "spread");
        source.dopplerLevel = 9; Check.Equal(5f, source.dopplerLevel, "doppler");
        source.pan = -2; Check.Equal(-1f, source.pan, "pan");
        source.panLevel = 2; Check.Equal(1f, source.panLevel, "pan level");
        source.minDistance = -1; Check.Equal(0f, source.minDistance, "minimum distance");
        source.minDistance = 10;
        source.maxDistance = 4; Check.Equal(10f, source.maxDistance, "maximum below the minimum");
        source.pitch = -3; Check.Equal(-3f, source.pitch, "pitch unclamped");
        source.rolloffMode = AudioRolloffMode.Custom; Check.Equal(AudioRolloffMode.Custom, source.rolloffMode, "rolloff");
        source.velocityUpdateMode = AudioVelocityUpdateMode.Fixed;
        Check.Equal(AudioVelocityUpdateMode.Fixed, source.velocityUpdateMode, "velocity mode");
        source.loop = true; source.mute = true; source.bypassEffects = true; source.playOnAwake = false;
        Check.That(source.loop && source.mute && source.bypassEffects && !source.playOnAwake, "flags");
        Object.DestroyImmediate(source.gameObject);
    }

    public static void PlayingFollowsTheClip()
    {
        AudioSource source = MakeSource();
        AudioClip clip = MakeClip("tone", 44100, 1, 44100, false);
        source.clip = clip;
        source.time = 0.5f;
        Check.Equal(22050, source.timeSamples, "a stopped source stores the sample");
        Check.Equal(0.5f, source.time, "and reads it back in seconds");
        source.Play(0);
        Check.That(source.isPlaying, "playing");
        source.clip = clip;
        Check.That(source.isPlaying, "the same clip keeps it playing");
        source.Pause();
        Check.That(!source.isPlaying, "paused");
        source.Play(0);
        Check.That(source.isPlaying, "resumed");
        source.clip = MakeClip("other", 100, 1, 44100, false);
        Check.That(!source.isPlaying, "another clip stops it");
        source.PlayOneShot(null, 1);
        Object.DestroyImmediate(source.gameObject);
        Object.DestroyImmediate(clip);
    }

    // Playing a 22,050 Hz clip at pitch 2 and volume 0.8, placed at 1.5 s,
    // with a one-shot of it at half scale.
    public static AudioSource PlayLowClip()
    {
        AudioSource source = MakeSource();
        AudioClip clip = MakeClip("low", 22050 * 4, 1, 22050, false);
        source.clip = clip;
        source.loop = true;
        source.volume = 0.8f;
        source.pitch = 2;
        source.Play(0);
        source.time = 1.5f;
        source.PlayOneShot(clip, 0.5f);
        return source;
    }

    public static AudioSource PlayLate(ulong delay)
    {
        AudioSource source = MakeSource();
        source.clip = MakeClip("late", 44100, 1, 44100, false);
        source.Play(delay);
        return source;
    }

    public static void SetOutputRate(int rate)
    {
        AudioSettings.outputSampleRate = rate;
    }

    public static void SetListenerPause(bool pause)
    {
        AudioListener.pause = pause;
        Check.Equal(pause, AudioListener.pause, "the listener's pause");
    }

    // Sentinels in both arrays: what the kit wrote shows.
    public static void SampleArraysFollowTheKitsRules(AudioSource stopped)
    {
        MethodInfo listenerSpectrum = typeof(AudioListener).GetMethod("GetSpectrumDataHelper", kHidden);
        float[] valid = new float[256];
        valid[0] = 3f;
        listenerSpectrum.Invoke(null, new object[] {valid, 0, FFTWindow.Rectangular});
        Check.That(valid[0] != 3f, "a spectrum of 256 is filled");
        float[] output = new float[64];
        output[0] = 3f;
        typeof(AudioSource).GetMethod("GetOutputDataHelper", kHidden).Invoke(stopped, new object[] {output, 0});
        Check.Equal(3f, output[0], "a stopped source has no output");
        typeof(AudioListener).GetMethod("GetOutputDataHelper", kHidden).Invoke(null, new object[] {null, 0});
    }

    public static AudioSource MakeStoppedSource()
    {
        return MakeSource();
    }

    public static void SetDSPBufferSize(int length, int count)
    {
        AudioSettings.SetDSPBufferSize(length, count);
    }

    public static AudioClip StartMic()
    {
        return Microphone.Start("Mic", true, 1, 8000);
    }

    public static int MicPosition()
    {
        return Microphone.GetPosition("Mic");
    }

    public static void NoMicrophoneWithoutTheRight()
    {
        Check.Equal(0, Microphone.devices.Length, "no devices");
        Check.That(Microphone.Start("Mic", false, 1, 8000) == null, "no recording");
    }

    public static void TheOldRolloffModelIsGone()
    {
        AudioSource source = MakeSource();
        Object.DestroyImmediate(source.gameObject);
        Check.Equal(0f, source.minVolume, "minVolume of a destroyed source");
        source.maxVolume = 1;
        Check.Equal(0f, source.rolloffFactor, "rolloffFactor");
        Check.Throws<NullReferenceException>(() => GC.KeepAlive(source.volume), "other calls need the source");
    }

    public static void ClipDataRoundTrips()
    {
        AudioClip clip = MakeClip("c", 44100, 1, 44100, false);
        Check.Equal(1f, clip.length, "length");
        Check.Equal(44100, clip.samples, "samples");
        Check.Equal(1, clip.channels, "channels");
        Check.Equal(44100, clip.frequency, "frequency");
        Check.That(clip.isReadyToPlay, "ready");
        float[] written = new float[1000];
        for (int i = 0; i < written.Length; ++i)
            written[i] = (i % 200 - 100) / 128f;
        clip.SetData(written, 10);
        float[] read = new float[1000];
        clip.GetData(read, 10);
        for (int i = 0; i < read.Length; ++i)
            Check.Equal(written[i], read[i], "sample " + i);
        // More than the clip holds: the kit refuses the lock, and nothing is written.
        clip.SetData(new float[50000], 0);
        clip.GetData(read, 10);
        Check.Equal(written[999], read[999], "kept");
        Check.Equal("(null)", Check.Throws<NullReferenceException>(() => clip.GetData(null, 0), "GetData"), "GetData");
        Check.Equal("(null)", Check.Throws<NullReferenceException>(() => clip.SetData(null, 0), "SetData"), "SetData");
        Object.DestroyImmediate(clip);
    }

    public static void AClipWithoutChannelsMovesNothing()
    {
        AudioClip empty = (AudioClip)typeof(AudioClip).GetMethod("Construct_Internal", kHidden).Invoke(null, null);
        Check.Equal(0, empty.channels, "never initialised");
        float[] data = {0.25f};
        empty.GetData(data, 0);
        empty.SetData(data, 0);
        Check.Equal(0.25f, data[0], "unchanged");
        Check.Equal(0, empty.samples, "no sound");
        Object.DestroyImmediate(empty);
    }

    public static void StreamedClipsRefuseData()
    {
        AudioClip clip = MakeClip("s", 44100, 1, 44100, true);
        clip.GetData(new float[10], 0);
        clip.SetData(new float[10], 0);
        Object.DestroyImmediate(clip);
    }

    public static void ListenerAndSettings()
    {
        AudioListener.volume = 0.5f;
        Check.Equal(0.5f, AudioListener.volume, "listener volume");
        AudioListener.volume = 1f;
        float[] hundred = new float[100];
        hundred[7] = 3f;
        typeof(AudioListener).GetMethod("GetSpectrumDataHelper", kHidden)
            .Invoke(null, new object[] {hundred, 0, FFTWindow.Hanning});
        Check.Equal(3f, hundred[7], "a spectrum of 100 leaves the array as it was");
        int rate = AudioSettings.outputSampleRate;
        Check.That(rate > 0, "a mixing rate");
        AudioSettings.outputSampleRate = rate;
        int length, count;
        AudioSettings.GetDSPBufferSize(out length, out count);
        Check.That(length > 0 && count > 0, "a buffer");
    }

    public static void MicrophonesByName()
    {
        string[] devices = Microphone.devices;
        Check.Equal("Mic,Mic 1", string.Join(",", devices), "devices");
        Check.That(Microphone.Start("Mic", false, 0, 44100) == null, "no length");
        AudioClip clip = Microphone.Start("Mic 1", true, 2, 16000);
        Check.That(clip != null, "recording");
        Check.Equal("Microphone", clip.name, "the clip's name");
        Check.Equal(32000, clip.samples, "two seconds at 16 kHz, mono");
        Check.That(Microphone.IsRecording("Mic 1"), "recording on that driver");
        int min, max;
        Microphone.GetDeviceCaps("Mic 1", out min, out max);
        Check.Equal(8000, min, "minimum frequency");
        Microphone.End("Mic 1");
        Check.That(!Microphone.IsRecording("Mic 1"), "ended");
        Object.DestroyImmediate(clip);
    }
}
