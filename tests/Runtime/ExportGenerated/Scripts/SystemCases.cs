using System;
using MirunEngine;

// System information, preferences, the profiler and layers from C#; the
// test sets up the device's capabilities, the host and the store.
static class SystemCases
{
    public static void Graphics(int shaderLevel, bool programmable, bool imageEffects, int memoryMB)
    {
        Check.Equal(shaderLevel, SystemInfo.graphicsShaderLevel, "shader level");
        Check.Equal(programmable, SystemInfo.supportsVertexPrograms, "vertex programs");
        Check.Equal(programmable, SystemInfo.supportsShadows, "shadows");
        Check.Equal(programmable, SystemInfo.SupportsRenderTextureFormat(RenderTextureFormat.Depth), "depth");
        Check.Equal(imageEffects, SystemInfo.supportsImageEffects, "image effects");
        Check.Equal(true, SystemInfo.supportsRenderTextures, "render textures");
        Check.Equal(1, SystemInfo.supportedRenderTargetCount, "render targets");
        Check.Equal(true, SystemInfo.SupportsRenderTextureFormat(RenderTextureFormat.ARGB32), "ARGB32");
        Check.Equal(false, SystemInfo.SupportsRenderTextureFormat((RenderTextureFormat)11), "past the table");
        Check.Equal(false, SystemInfo.SupportsRenderTextureFormat((RenderTextureFormat)(-1)), "below the table");
        Check.Equal(false, SystemInfo.SupportsRenderTextureFormat((RenderTextureFormat)int.MaxValue), "far past");
        Check.Equal(memoryMB, SystemInfo.graphicsMemorySize, "estimated graphics memory");
        Check.Equal(-1, SystemInfo.graphicsPixelFillrate, "fill rate");
        Check.Equal(0, SystemInfo.graphicsDeviceID, "device ID");
        Check.Equal(0, SystemInfo.graphicsDeviceVendorID, "vendor ID");
        Check.Equal("Test renderer", SystemInfo.graphicsDeviceName, "renderer");
        Check.Equal("<unknown>", SystemInfo.graphicsDeviceVendor, "vendor");
        Check.Equal("OpenGL ES 2.0 test", SystemInfo.graphicsDeviceVersion, "version");
    }

    public static void WithoutRenderTextures()
    {
        Check.Equal(false, SystemInfo.supportsRenderTextures, "render textures");
        Check.Equal(false, SystemInfo.supportsImageEffects, "image effects");
        Check.Equal(false, SystemInfo.supportsShadows, "shadows");
        Check.Equal(0, SystemInfo.supportedRenderTargetCount, "render targets");
        Check.Equal(false, SystemInfo.SupportsRenderTextureFormat(RenderTextureFormat.ARGB32), "any format");
    }

    public static void ShadowsWithoutDepthTextures()
    {
        Check.Equal(true, SystemInfo.supportsVertexPrograms, "programmable");
        Check.Equal(false, SystemInfo.supportsShadows, "shadows need depth textures");
    }

    public static void Device()
    {
        Check.Equal("iPhone OS 5.1", SystemInfo.operatingSystem, "system");
        Check.Equal("ARMv7", SystemInfo.processorType, "processor");
        Check.Equal(3, SystemInfo.processorCount, "processors");
        Check.Equal(512, SystemInfo.systemMemorySize, "memory");
        Check.Equal("0123456789abcdef0123456789abcdef", SystemInfo.deviceUniqueIdentifier, "identifier");
        Check.Equal("Tester's phone", SystemInfo.deviceName, "name");
        Check.Equal("iPhone", SystemInfo.deviceModel, "model");
        Check.Equal(true, SystemInfo.supportsAccelerometer, "accelerometer");
        Check.Equal(true, SystemInfo.supportsLocationService, "location");
        Check.Equal(true, SystemInfo.supportsVibration, "vibration");
        Check.Equal(true, SystemInfo.supportsGyroscope, "gyroscope");
        Check.Equal(DeviceType.Handheld, SystemInfo.deviceType, "device type");
    }

    public static void Profiler()
    {
        Check.Equal(false, MirunEngine.Profiler.supported, "supported");
        MirunEngine.Profiler.enabled = true;
        Check.Equal(false, MirunEngine.Profiler.enabled, "stays disabled");
        MirunEngine.Profiler.enableBinaryLog = true;
        Check.Equal(false, MirunEngine.Profiler.enableBinaryLog, "no binary log");
        MirunEngine.Profiler.logFile = "profile.log";
        Check.Equal(null, MirunEngine.Profiler.logFile, "no log file");
        MirunEngine.Profiler.AddFramesFromFile("frames");
        MirunEngine.Profiler.BeginSample("sample");
        MirunEngine.Profiler.BeginSample("sample", null);
        MirunEngine.Profiler.EndSample();
        Check.Equal(0u, MirunEngine.Profiler.usedHeapSize, "heap size");
        Check.Equal(0, MirunEngine.Profiler.GetRuntimeMemorySize(null), "memory size");
    }

    public static void Layers()
    {
        Check.Equal("Default", LayerMask.LayerToName(0), "layer 0");
        Check.Equal("", LayerMask.LayerToName(32), "layer 32");
        Check.Equal("", LayerMask.LayerToName(-1), "layer -1");
        Check.Equal(0, LayerMask.NameToLayer("Default"), "by name");
        Check.Equal(-1, LayerMask.NameToLayer("default"), "names are case-sensitive");
        Check.Equal(-1, LayerMask.NameToLayer("Nope"), "unknown name");
        Check.Equal(-1, LayerMask.NameToLayer(null), "null name");
        Check.Equal(-1, LayerMask.NameToLayer(new string('x', 100000)), "a long name");
    }

    public static void PreferenceKinds()
    {
        PlayerPrefs.SetFloat("k", 1.5f);
        Check.Equal(7, PlayerPrefs.GetInt("k", 7), "a float read as an integer");
        Check.Equal(1.5f, PlayerPrefs.GetFloat("k", 2f), "a float");
        Check.Equal("d", PlayerPrefs.GetString("k", "d"), "a float read as a string");
        PlayerPrefs.SetInt("k", 3);
        Check.Equal(2f, PlayerPrefs.GetFloat("k", 2f), "an integer read as a float");
        Check.Equal(3, PlayerPrefs.GetInt("k", 7), "an integer");
        PlayerPrefs.SetString("k", "Grüße");
        Check.Equal("Grüße", PlayerPrefs.GetString("k", "d"), "a string");
        Check.Equal(7, PlayerPrefs.GetInt("k", 7), "a string read as an integer");
        Check.Equal(true, PlayerPrefs.HasKey("k"), "has the key");
        PlayerPrefs.DeleteKey("k");
        Check.Equal(false, PlayerPrefs.HasKey("k"), "deleted");

        Check.Equal(0, PlayerPrefs.GetInt("never"), "integer default");
        Check.Equal(0f, PlayerPrefs.GetFloat("never"), "float default");
        Check.Equal("", PlayerPrefs.GetString("never"), "string default");
        string longKey = new string('k', 100000);
        PlayerPrefs.SetInt(longKey, 5);
        Check.Equal(5, PlayerPrefs.GetInt(longKey), "a long key");
    }

    public static void SetInt(string key, int value)
    {
        PlayerPrefs.SetInt(key, value);
    }

    public static void SetFloat(string key, float value)
    {
        PlayerPrefs.SetFloat(key, value);
    }

    public static void DeleteAll()
    {
        PlayerPrefs.DeleteAll();
    }

    public static void Save()
    {
        PlayerPrefs.Save();
    }

    public static void WithoutAStore()
    {
        Check.Throws<PreferencesStoreException>(() => PlayerPrefs.SetInt("k", 1), "integer");
        Check.Throws<PreferencesStoreException>(() => PlayerPrefs.SetFloat("k", 1f), "float");
        Check.Throws<PreferencesStoreException>(() => PlayerPrefs.SetString("k", "v"), "string");
        Check.Equal(4, PlayerPrefs.GetInt("k", 4), "nothing stored");
    }
}
