using System;
using MirunEngine;
using Object = MirunEngine.Object;

// Quality, render and lightmap settings, light probes and the occlusion
// components from C#; the test sets up the managers and checks the engine's
// side between cases.
static class SettingsCases
{
    public static void QualityFieldsAreClamped()
    {
        int[][] queued = { new int[] { 25, 10 }, new int[] { -7, -1 }, new int[] { 0, 0 }, new int[] { 3, 3 } };
        foreach (int[] pair in queued)
        {
            QualitySettings.maxQueuedFrames = pair[0];
            Check.Equal(pair[1], QualitySettings.maxQueuedFrames, "queued frames " + pair[0]);
        }
        int[][] cascades = { new int[] { 3, 2 }, new int[] { 8, 4 }, new int[] { 0, 1 }, new int[] { -4, 1 } };
        foreach (int[] pair in cascades)
        {
            QualitySettings.shadowCascades = pair[0];
            Check.Equal(pair[1], QualitySettings.shadowCascades, "cascades " + pair[0]);
        }
        QualitySettings.shadowDistance = -5f;
        Check.Equal(0f, QualitySettings.shadowDistance, "negative distance");
        QualitySettings.shadowDistance = 80f;
        Check.Equal(80f, QualitySettings.shadowDistance, "distance");
        QualitySettings.shadowProjection = (ShadowProjection)7;
        Check.Equal(ShadowProjection.StableFit, QualitySettings.shadowProjection, "projection above 1");
        QualitySettings.shadowProjection = (ShadowProjection)(-2);
        Check.Equal(ShadowProjection.CloseFit, QualitySettings.shadowProjection, "projection below 0");

        QualitySettings.pixelLightCount = -3;
        Check.Equal(-3, QualitySettings.pixelLightCount, "pixel lights are only stored");
        QualitySettings.softVegetation = false;
        Check.Equal(false, QualitySettings.softVegetation, "soft vegetation");
        QualitySettings.blendWeights = BlendWeights.FourBones;
        Check.Equal(BlendWeights.FourBones, QualitySettings.blendWeights, "blend weights");
        QualitySettings.lodBias = 2.5f;
        Check.Equal(2.5f, QualitySettings.lodBias, "LOD bias");
        QualitySettings.maximumLODLevel = 2;
        Check.Equal(2, QualitySettings.maximumLODLevel, "maximum LOD level");
        QualitySettings.vSyncCount = 2;
        Check.Equal(2, QualitySettings.vSyncCount, "vertical sync");
        QualitySettings.antiAliasing = 4;
        Check.Equal(4, QualitySettings.antiAliasing, "anti-aliasing");
        QualitySettings.anisotropicFiltering = AnisotropicFiltering.Disable;
        Check.Equal(AnisotropicFiltering.Disable, Texture.anisotropicFiltering, "the texture's own setting");
        QualitySettings.masterTextureLimit = 2;
        Check.Equal(2, Texture.masterTextureLimit, "the texture limit");
        Check.Equal(2, QualitySettings.masterTextureLimit, "read back");
    }

    public static void LevelsAreClamped()
    {
        string[] names = QualitySettings.names;
        Check.Equal(6, names.Length, "level count");
        Check.Equal("Good", names[3], "level 3");
        QualitySettings.SetQualityLevel(-3);
        Check.Equal(0, QualitySettings.GetQualityLevel(), "below the first");
        QualitySettings.SetQualityLevel(99);
        Check.Equal(5, QualitySettings.GetQualityLevel(), "past the last");
        QualitySettings.IncreaseLevel();
        Check.Equal(QualityLevel.Fantastic, QualitySettings.currentLevel, "increase at the top");
        QualitySettings.currentLevel = QualityLevel.Fast;
        Check.Equal(1, QualitySettings.GetQualityLevel(), "set as a level");
        QualitySettings.DecreaseLevel();
        Check.Equal(0, QualitySettings.GetQualityLevel(), "decrease");
    }

    public static void DecreaseLevel()
    {
        QualitySettings.DecreaseLevel();
    }

    public static void IncreaseLevel()
    {
        QualitySettings.IncreaseLevel();
    }

    public static void SetQualityLevel(int level)
    {
        QualitySettings.SetQualityLevel(level);
    }

    public static void ColorSpaces()
    {
        Check.Equal(ColorSpace.Linear, QualitySettings.desiredColorSpace, "chosen");
        Check.Equal(ColorSpace.Gamma, QualitySettings.activeColorSpace, "without linear rendering");
    }

    public static void RenderSettingsRoundTrip(Material skybox)
    {
        Color fog = new Color(0.5f, 0.25f, 1.5f, 0.75f);
        RenderSettings.fogColor = fog;
        Check.Equal(fog, RenderSettings.fogColor, "fog colour as given");
        RenderSettings.fog = true;
        Check.Equal(true, RenderSettings.fog, "fog");
        RenderSettings.fogMode = FogMode.Linear;
        Check.Equal(FogMode.Linear, RenderSettings.fogMode, "fog mode");
        RenderSettings.fogDensity = -1f;
        RenderSettings.fogStartDistance = 5f;
        RenderSettings.fogEndDistance = float.NaN;
        Check.Equal(-1f, RenderSettings.fogDensity, "density unchecked");
        Check.Equal(5f, RenderSettings.fogStartDistance, "start");
        Check.That(float.IsNaN(RenderSettings.fogEndDistance), "end unchecked");
        Color ambient = new Color(0.1f, 0.2f, 0.3f, 1f);
        RenderSettings.ambientLight = ambient;
        Check.Equal(ambient, RenderSettings.ambientLight, "ambient");
        RenderSettings.haloStrength = 0.25f;
        RenderSettings.flareStrength = 3f;
        Check.Equal(0.25f, RenderSettings.haloStrength, "halo");
        Check.Equal(3f, RenderSettings.flareStrength, "flare");
        RenderSettings.skybox = skybox;
        Check.That(RenderSettings.skybox == skybox, "skybox");
        Object.DestroyImmediate(skybox);
        Check.That(RenderSettings.skybox == null, "a destroyed skybox reads null");
        RenderSettings.skybox = skybox;
        Check.That(RenderSettings.skybox == null, "and is stored as none");
    }

    public static void Lightmaps(Texture2D a, Texture2D b, Texture2D c)
    {
        Check.Equal(0, LightmapSettings.lightmaps.Length, "none yet");
        LightmapData first = new LightmapData();
        first.lightmap = a;
        first.indirectLightmap = b;
        LightmapData second = new LightmapData();
        second.lightmap = c;
        LightmapSettings.lightmaps = new LightmapData[] { first, second };
        LightmapData[] read = LightmapSettings.lightmaps;
        Check.Equal(2, read.Length, "two pairs");
        Check.That(read[0] != first, "new objects");
        Check.That(read[0].lightmap == a && read[0].indirectLightmap == b, "first pair");
        Check.That(read[1].lightmap == c && read[1].indirectLightmap == null, "second pair");

        string message = Check.Throws<NullReferenceException>(
            () => LightmapSettings.lightmaps = new LightmapData[] { first, null }, "a null element");
        Check.Equal("(null)", message, "its message");
        message = Check.Throws<NullReferenceException>(() => LightmapSettings.lightmaps = null, "a null array");
        Check.Equal("(null)", message, "its message");
        Check.Equal(2, LightmapSettings.lightmaps.Length, "kept as they were");

        LightmapSettings.lightmapsMode = LightmapsMode.Directional;
        Check.Equal(LightmapsMode.Directional, LightmapSettings.lightmapsMode, "mode");
        ColorSpace baked = LightmapSettings.bakedColorSpace;
        LightmapSettings.bakedColorSpace = baked == ColorSpace.Linear ? ColorSpace.Gamma : ColorSpace.Linear;
        Check.Equal(baked, LightmapSettings.bakedColorSpace, "the baked colour space cannot be set");

        Object.DestroyImmediate(b);
        Check.That(LightmapSettings.lightmaps[0].indirectLightmap == null, "a destroyed texture reads null");
    }

    public static void Probes(LightProbes probes)
    {
        LightmapSettings.lightProbes = probes;
        Check.That(LightmapSettings.lightProbes == probes, "the level's probes");
        Check.Equal(4, probes.count, "count");
        Check.Equal(1, probes.cellCount, "cells");
        Check.Equal(new Vector3(1f, 0f, 0f), probes.positions[1], "a position");

        string message = Check.Throws<ArgumentException>(() => probes.coefficients = new float[107], "107");
        Check.Equal("Coefficients array must have probeCount*9*3 elements", message, "its message");
        Check.Throws<ArgumentException>(() => probes.coefficients = null, "null");
        float[] values = new float[108];
        for (int i = 0; i < values.Length; ++i)
            values[i] = i;
        probes.coefficients = values;
        float[] read = probes.coefficients;
        Check.Equal(108, read.Length, "read back");
        Check.Equal(107f, read[107], "the last");

        float[] interpolated = new float[27];
        probes.GetInterpolatedLightProbe(new Vector3(0f, 0f, 0f), null, interpolated);
        Check.Equal(26f, interpolated[26], "at the first probe");
    }

    public static void WrongLengthIsCheckedBeforeTheReceiver(LightProbes destroyed)
    {
        string message = Check.Throws<ArgumentException>(
            () => destroyed.GetInterpolatedLightProbe(Vector3.zero, null, new float[26]), "26");
        Check.Equal("Coefficients array must have 9*3 elements", message, "its message");
        Check.Throws<ArgumentException>(() => destroyed.GetInterpolatedLightProbe(Vector3.zero, null, null), "null");
        Check.Throws<NullReferenceException>(
            () => destroyed.GetInterpolatedLightProbe(Vector3.zero, null, new float[27]), "then the receiver");
        Check.Throws<NullReferenceException>(() => { int count = destroyed.count; }, "count");
    }

    public static void EmptyProbes(LightProbes probes)
    {
        Check.Equal(0, probes.positions.Length, "no positions");
        Check.Equal(0, probes.coefficients.Length, "no coefficients");
        LightmapSettings.lightProbes = null;
        Check.That(LightmapSettings.lightProbes == null, "no probes");
    }

    public static void Occlusion(OcclusionArea area, OcclusionPortal portal)
    {
        Check.Equal(new Vector3(1f, 1f, 1f), area.size, "default size");
        area.center = new Vector3(1f, 2f, 3f);
        area.size = new Vector3(-4f, 5f, 6f);
        Check.Equal(new Vector3(1f, 2f, 3f), area.center, "centre");
        Check.Equal(new Vector3(-4f, 5f, 6f), area.size, "size as given");
        Check.Equal(true, portal.open, "open");
        portal.open = false;
        Check.Equal(false, portal.open, "closed");
        Object.DestroyImmediate(area);
        Check.Throws<NullReferenceException>(() => { Vector3 centre = area.center; }, "destroyed area");
        OcclusionArea none = null;
        Check.Throws<NullReferenceException>(() => { Vector3 centre = none.center; }, "null area");
    }
}
