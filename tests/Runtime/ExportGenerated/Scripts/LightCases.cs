using System;
using System.Collections.Generic;
using MirunEngine;
using Object = MirunEngine.Object;

// Lights, LOD groups and light-probe groups from C#, on game objects each
// case makes and destroys.
static class LightCases
{
    static List<GameObject> made = new List<GameObject>();

    static T Make<T>(string name) where T : Component
    {
        GameObject gameObject = new GameObject(name);
        made.Add(gameObject);
        return gameObject.AddComponent<T>();
    }

    static void Run(Action body)
    {
        try
        {
            body();
        }
        finally
        {
            foreach (GameObject gameObject in made)
                Object.DestroyImmediate(gameObject);
            made.Clear();
        }
    }

    public static void ClampsAndTheConsistencyCheck()
    {
        Run(() => {
            Light light = Make<Light>("lamp");
            light.type = LightType.Spot;
            float[][] intensities = { new float[] { 10f, 8f }, new float[] { -1f, 0f }, new float[] { 3f, 3f } };
            foreach (float[] pair in intensities)
            {
                light.intensity = pair[0];
                Check.Equal(pair[1], light.intensity, "intensity " + pair[0]);
            }
            float[][] ranges = { new float[] { -5f, 0f }, new float[] { float.NaN, 0f }, new float[] { 7f, 7f } };
            foreach (float[] pair in ranges)
            {
                light.range = pair[0];
                Check.Equal(pair[1], light.range, "range " + pair[0]);
            }

            light.shadowBias = 20f;
            light.shadowSoftness = 0f;
            light.shadowSoftnessFade = 9f;
            light.shadowStrength = -2f;
            Check.Equal(20f, light.shadowBias, "shadow settings are stored unchecked");
            light.spotAngle = 200f;
            Check.Equal(179f, light.spotAngle, "the widest spot");
            Check.Equal(10f, light.shadowBias, "the spot angle checks the bias");
            Check.Equal(1f, light.shadowSoftness, "and the softness");
            Check.Equal(5f, light.shadowSoftnessFade, "and its fade");
            Check.Equal(-2f, light.shadowStrength, "but not the strength");
            light.spotAngle = 0.5f;
            Check.Equal(1f, light.spotAngle, "the narrowest spot");

            Color color = new Color(0.25f, 0.5f, 0.75f, 1f);
            light.color = color;
            Check.Equal(color, light.color, "colour");
            light.shadows = LightShadows.Soft;
            light.renderMode = LightRenderMode.ForceVertex;
            light.cullingMask = 12;
            Check.Equal(LightShadows.Soft, light.shadows, "shadows");
            Check.Equal(LightRenderMode.ForceVertex, light.renderMode, "render mode");
            Check.Equal(12, light.cullingMask, "culling mask");
            light.flare = null;
            Check.That(light.flare == null, "no flare");
        });
    }

    // Only a cookie other than the light's own is stored and checked.
    public static void CookieChangesRunTheCheck(Cubemap cube)
    {
        Run(() => {
            Light light = Make<Light>("cookie");
            light.type = LightType.Point;
            light.shadowBias = 20f;
            light.cookie = null;
            Check.Equal(20f, light.shadowBias, "the same cookie: nothing checked");
            light.cookie = cube;
            Check.That(light.cookie == cube, "a cube map suits a point light");
            Check.Equal(10f, light.shadowBias, "a new cookie: checked");
            light.shadowBias = 20f;
            light.cookie = cube;
            Check.Equal(20f, light.shadowBias, "the same cookie again: nothing checked");
        });
    }

    public static void InertSettingsAndStatics()
    {
        Run(() => {
            Light light = Make<Light>("inert");
            light.inertValueA = 3f;
            light.inertValueB = 4f;
            light.inertFlag = false;
            Check.Equal(0f, light.inertValueA, "A");
            Check.Equal(0f, light.inertValueB, "B");
            Check.That(light.inertFlag, "flag");

            Light.pixelLightCount = -3;
            Check.Equal(-3, Light.pixelLightCount, "stored unchecked, no light needed");
        });
    }

    public static void GetLightsByTypeAndLayer()
    {
        Run(() => {
            Light sun = Make<Light>("sun");
            sun.type = LightType.Directional;
            sun.cullingMask = 1 << 3;
            Light lamp = Make<Light>("lamp");
            lamp.type = LightType.Directional;
            lamp.cullingMask = -1;

            Light[] onThree = Light.GetLights(LightType.Directional, 3);
            Check.Equal(2, onThree.Length, "both light layer 3");
            Check.That(onThree[0] == sun && onThree[1] == lamp, "in registration order");
            Check.Equal(1, Light.GetLights(LightType.Directional, 0).Length, "only one lights layer 0");
            foreach (int layer in new int[] { 32, 256, 259, -1, -253, int.MinValue })
            {
                Light[] none = Light.GetLights(LightType.Directional, layer);
                Check.That(none != null && none.Length == 0, "layer " + layer + " lights nothing");
            }
            Light[] spots = Light.GetLights(LightType.Spot, 3);
            Check.That(spots != null && spots.Length == 0, "no spot lights: an empty array");
        });
    }

    public static void DestroyedLightsAndGroups()
    {
        Run(() => {
            Light light = Make<Light>("gone");
            LODGroup group = Make<LODGroup>("lods");
            LightProbeGroup probes = Make<LightProbeGroup>("probes");
            Object.DestroyImmediate(light);
            Object.DestroyImmediate(group);
            Object.DestroyImmediate(probes);
            Check.Throws<NullReferenceException>(() => light.intensity = 1f, "a destroyed light");
            Check.Throws<NullReferenceException>(() => group.size = 1f, "a destroyed group");
            probes.probePositions = new Vector3[] { Vector3.zero };
            Check.Equal(0, probes.probePositions.Length, "a destroyed probe group is not looked at");
        });
    }

    public static void LODGroupAndProbeGroup(LODGroup empty)
    {
        Run(() => {
            Check.Equal(0, empty.lodCount, "no entries");
            LODGroup group = Make<LODGroup>("lods");
            Check.Equal(3, group.lodCount, "a new group's levels");
            group.size = 4f;
            group.localReferencePoint = new Vector3(1f, 2f, 3f);
            Check.Equal(4f, group.size, "size");
            Check.Equal(new Vector3(1f, 2f, 3f), group.localReferencePoint, "reference point");

            LightProbeGroup probes = Make<LightProbeGroup>("probes");
            probes.probePositions = new Vector3[] { Vector3.one, Vector3.zero };
            Vector3[] positions = probes.probePositions;
            Check.That(positions != null && positions.Length == 0, "always empty");
            Check.That(positions != probes.probePositions, "a new array each time");
        });
    }
}
