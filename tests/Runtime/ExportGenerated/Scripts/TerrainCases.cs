using System;
using MirunEngine;
using Object = MirunEngine.Object;

// Terrain classes from C#.
static class TerrainCases
{
    static void Raises<T>(string message, Action action, string what) where T : Exception
    {
        Check.Equal(message, Check.Throws<T>(action, what), what + ": message");
    }

    public static void WindZoneFieldsAreStoredAsGiven()
    {
        GameObject gameObject = new GameObject("wind");
        try
        {
            WindZone zone = gameObject.AddComponent<WindZone>();
            Check.Equal(WindZoneMode.Directional, zone.mode, "default mode");
            zone.mode = WindZoneMode.Spherical;
            zone.radius = -3f;
            zone.windMain = 2f;
            zone.windTurbulence = 0.25f;
            zone.windPulseMagnitude = 7f;
            zone.windPulseFrequency = 0.5f;
            Check.Equal(WindZoneMode.Spherical, zone.mode, "mode");
            Check.Equal(-3f, zone.radius, "radius, unchecked");
            Check.Equal(2f, zone.windMain, "main");
            Check.Equal(0.25f, zone.windTurbulence, "turbulence");
            Check.Equal(7f, zone.windPulseMagnitude, "pulse magnitude");
            Check.Equal(0.5f, zone.windPulseFrequency, "pulse frequency");
            Object.DestroyImmediate(zone);
            Raises<NullReferenceException>("", () => GC.KeepAlive(zone.windMain), "a destroyed zone");
        }
        finally
        {
            Object.DestroyImmediate(gameObject);
        }
    }

    public static void TreeDataIsAlwaysNull()
    {
        GameObject gameObject = new GameObject("tree");
        try
        {
            Tree tree = gameObject.AddComponent<Tree>();
            tree.data = new ScriptableObject();
            Check.That(tree.data == null, "after setting an object");
            tree.data = null;
            Check.That(tree.data == null, "after setting null");
            Object.DestroyImmediate(tree);
            Raises<NullReferenceException>("", () => tree.data = null, "setting on a destroyed tree");
            Raises<NullReferenceException>("", () => GC.KeepAlive(tree.data), "reading a destroyed tree");
        }
        finally
        {
            Object.DestroyImmediate(gameObject);
        }
    }
}
