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

// The terrain and detail renderers from C#, over terrain data the test makes.
static class TerrainRendererCases
{
    static void Raises<T>(string message, Action action, string what) where T : Exception
    {
        Check.Equal(message, Check.Throws<T>(action, what), what + ": message");
    }

    public static void TerrainRendererLifeCycle(TerrainData data, TerrainData other)
    {
        TerrainRenderer renderer = new TerrainRenderer(0, data, Vector3.one, 3);
        Check.Equal(3, renderer.lightmapIndex, "lightmap index");
        renderer.lightmapIndex = 5;
        Check.Equal(5, renderer.lightmapIndex, "lightmap index set");
        Check.That(renderer.terrainData == data, "terrain data");
        renderer.terrainData = other;
        Check.That(renderer.terrainData == other, "terrain data set");
        renderer.terrainData = data;
        renderer.SetLightmapSize(1024);
        renderer.ReloadAll();
        renderer.ReloadBounds();
        renderer.ReloadPrecomputedError();
        renderer.RenderStep1(null, 4, 5f, 100f);
        renderer.RenderStep2();

        renderer.Dispose();
        Raises<NullReferenceException>("", () => GC.KeepAlive(renderer.lightmapIndex), "a disposed renderer");
        Raises<NullReferenceException>("", () => renderer.ReloadAll(), "reloading a disposed renderer");
        Raises<NullReferenceException>("", () => renderer.RenderStep2(), "drawing a disposed renderer");
        renderer.Dispose();
    }

    // The first renderer with its four neighbours, the right one disposed.
    public static TerrainRenderer[] Neighbours(TerrainData data)
    {
        TerrainRenderer[] renderers = new TerrainRenderer[5];
        for (int i = 0; i < renderers.Length; ++i)
            renderers[i] = new TerrainRenderer(0, data, Vector3.zero, -1);
        renderers[3].Dispose();
        renderers[0].SetNeighbors(renderers[1], renderers[2], renderers[3], renderers[4]);
        return renderers;
    }

    public static void DisposeAll(TerrainRenderer[] renderers)
    {
        foreach (TerrainRenderer renderer in renderers)
            renderer.Dispose();
    }

    public static void RenderersOverDeadTerrainDataAreNotMade(TerrainData dead)
    {
        TerrainRenderer terrain = new TerrainRenderer(0, dead, Vector3.zero, 0);
        Raises<NullReferenceException>("", () => terrain.RenderStep2(), "terrain renderer");
        terrain.Dispose();
        DetailRenderer details = new DetailRenderer(null, Vector3.zero, 0);
        Raises<NullReferenceException>("", () => details.ReloadAllDetails(), "detail renderer");
        details.Dispose();
    }

    public static void DetailRendererLifeCycle(TerrainData data)
    {
        DetailRenderer renderer = new DetailRenderer(data, Vector3.zero, 7);
        Check.Equal(7, renderer.lightmapIndex, "lightmap index");
        renderer.lightmapIndex = 2;
        Check.Equal(2, renderer.lightmapIndex, "lightmap index set");
        renderer.Render(null, 50f, 0, 1f);
        renderer.ReloadAllDetails();
        renderer.ReloadDirtyDetails();
        renderer.Dispose();
        Raises<NullReferenceException>("", () => renderer.Render(null, 50f, 0, 1f), "a disposed renderer");
        renderer.Dispose();
    }
}

// The tree renderer from C#, over terrain data the test makes.
static class TreeRendererCases
{
    static void Raises<T>(string message, Action action, string what) where T : Exception
    {
        Check.Equal(message, Check.Throws<T>(action, what), what + ": message");
    }

    // Twenty lights; the third is null and the fifth destroyed.
    public static Light[] TwentyLights(GameObject[] made)
    {
        Light[] lights = new Light[20];
        for (int i = 0; i < lights.Length; ++i)
        {
            made[i] = new GameObject("lamp " + i);
            lights[i] = made[i].AddComponent<Light>();
        }
        lights[2] = null;
        Object.DestroyImmediate(lights[4]);
        return lights;
    }

    public static void LifeCycle(TerrainData data, TerrainData dead)
    {
        GameObject[] made = new GameObject[21];
        try
        {
            made[20] = new GameObject("eye");
            Camera camera = made[20].AddComponent<Camera>();
            Light[] lights = TwentyLights(made);

            // Without tree prototypes the renderer is inert and draws nothing.
            TreeRenderer renderer = new TreeRenderer(data, Vector3.zero, 2);
            renderer.lightmapIndex = 4;
            Check.Equal(4, renderer.lightmapIndex, "lightmap index set");
            TreeInstance tree = new TreeInstance();
            tree.position = new Vector3(0.5f, 0f, 0.5f);
            tree.widthScale = 1f;
            tree.heightScale = 1f;
            renderer.InjectTree(ref tree);
            renderer.RemoveTrees(Vector3.zero, 1f, -1);
            renderer.ReloadTrees();
            renderer.InvalidateImposters();

            RenderArguments arguments = new RenderArguments();
            arguments.camera = camera;
            arguments.lights = lights;
            arguments.billboardDistance = 50f;
            arguments.treeDistance = 100f;
            arguments.crossFadeLength = 5f;
            arguments.fullTreeLimit = 10;
            renderer.Render(ref arguments);
            arguments.lights = null;
            renderer.Render(ref arguments);
            arguments.camera = null;
            Raises<NullReferenceException>("", () => renderer.Render(ref arguments), "render without a camera");
            renderer.RenderShadowCasters(lights[0], camera, 1f, 4, 0);
            Raises<NullReferenceException>("", () => renderer.RenderShadowCasters(lights[4], camera, 1f, 4, 0), "a destroyed light");
            Raises<NullReferenceException>("", () => renderer.RenderShadowCasters(lights[0], null, 1f, 4, 0), "no camera");

            renderer.Cleanup();
            Raises<NullReferenceException>("", () => renderer.ReloadTrees(), "a cleaned-up renderer");
            Raises<NullReferenceException>("", () => renderer.InvalidateImposters(), "imposters of a cleaned-up renderer");
            renderer.Cleanup();

            Raises<NullReferenceException>("", () => new TreeRenderer(dead, Vector3.zero, 0), "destroyed terrain data");
        }
        finally
        {
            foreach (GameObject gameObject in made)
                if (gameObject != null)
                    Object.DestroyImmediate(gameObject);
        }
    }
}
