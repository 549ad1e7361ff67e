using System;
using MirunEngine;
using Object = MirunEngine.Object;

static class AudioEffectCases
{
    static T Make<T>() where T : Component
    {
        return (T)new GameObject(typeof(T).Name, typeof(T)).GetComponent(typeof(T));
    }

    // A filter works on its game object's source.
    static T MakeFilter<T>() where T : Component
    {
        return (T)new GameObject(typeof(T).Name, typeof(AudioSource), typeof(T)).GetComponent(typeof(T));
    }

    public static void ZoneSettingsAreClamped()
    {
        AudioReverbZone zone = Make<AudioReverbZone>();
        zone.reflectionsDelay = 0.25f; Check.Equal(0.25f, zone.reflectionsDelay, "a delay in range");
        zone.reflectionsDelay = 0.5f; Check.Equal(0.3f, zone.reflectionsDelay, "a delay past 0.3");
        zone.reverbDelay = 0.05f; Check.Equal(0.05f, zone.reverbDelay, "the reverb delay");
        zone.room = 500; Check.Equal(0, zone.room, "room");
        zone.decayTime = 0; Check.Equal(0.1f, zone.decayTime, "decay time");
        zone.density = 1000; Check.Equal(100f, zone.density, "density");
        zone.minDistance = 20;
        zone.maxDistance = 5; Check.Equal(20f, zone.maxDistance, "maximum below the minimum");
        zone.reverbPreset = AudioReverbPreset.Cave;
        Check.Equal(AudioReverbPreset.Cave, zone.reverbPreset, "preset");
        Object.DestroyImmediate(zone.gameObject);
        Check.Throws<NullReferenceException>(() => { zone.room = 1; }, "a destroyed zone");
    }

    public static void FilterValuesAreStoredAsGiven()
    {
        AudioEchoFilter echo = MakeFilter<AudioEchoFilter>();
        echo.delay = 12.7f; Check.Equal(12f, echo.delay, "whole milliseconds");
        echo.delay = -3f; Check.Equal(0f, echo.delay, "negative");
        echo.delay = float.NaN; Check.Equal(0f, echo.delay, "NaN");
        echo.wetMix = 7f; Check.Equal(7f, echo.wetMix, "unclamped");

        AudioReverbFilter reverb = MakeFilter<AudioReverbFilter>();
        reverb.reverbPreset = AudioReverbPreset.LivingRoom;
        reverb.room = -55f;
        Check.Equal(-1000f, reverb.room, "the selected preset's room replaces the script's");
        reverb.dryLevel = -42f;
        Check.Equal(-42f, reverb.dryLevel, "the dry level is not the preset's");
        reverb.reverbPreset = AudioReverbPreset.User;
        reverb.room = -55f;
        Check.Equal(-55f, reverb.room, "a user preset keeps the script's room");

        AudioLowPassFilter lowPass = MakeFilter<AudioLowPassFilter>();
        lowPass.cutoffFrequency = 800f; lowPass.lowpassResonaceQ = 2f;
        Check.Equal(800f, lowPass.cutoffFrequency, "cutoff");
        Check.Equal(2f, lowPass.lowpassResonaceQ, "resonance");
        foreach (Component filter in new Component[] {echo, reverb, lowPass})
            Object.DestroyImmediate(filter.gameObject);
    }

    public static AudioChorusFilter SetChorus()
    {
        AudioChorusFilter chorus = MakeFilter<AudioChorusFilter>();
        chorus.dryMix = 0.1f; chorus.wetMix1 = 0.2f; chorus.wetMix2 = 0.3f; chorus.wetMix3 = 0.4f;
        chorus.delay = 50f; chorus.rate = 1.5f; chorus.depth = 0.25f; chorus.feedback = 0.125f;
        return chorus;
    }
}
