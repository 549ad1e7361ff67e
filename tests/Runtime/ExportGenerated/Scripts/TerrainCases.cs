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
        renderer.RenderStep1(null, 4, 5f, 100f, 0);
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
            arguments.treeMeshDistance = 50f;
            arguments.treeDrawDistance = 100f;
            arguments.treeFadeLength = 5f;
            arguments.maxMeshTrees = 10;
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

// Terrain data made by scripts.
static class TerrainDataCases
{
    const string OutOfBounds = "Trying to access out-of-bounds terrain height information.";

    static void Raises<T>(string message, Action action, string what) where T : Exception
    {
        Check.Equal(message, Check.Throws<T>(action, what), what + ": message");
    }

    // A private internal call, as the managed logic would make it with any shape.
    static void CallPrivate(TerrainData data, string name, params object[] arguments)
    {
        try
        {
            typeof(TerrainData).GetMethod(name, System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance).Invoke(data, arguments);
        }
        catch (System.Reflection.TargetInvocationException thrown)
        {
            throw thrown.InnerException;
        }
    }

    public static void HeightmapOfANewTerrain()
    {
        TerrainData data = new TerrainData();
        try
        {
            Check.Equal(33, data.heightmapWidth, "width");
            Check.Equal(33, data.heightmapHeight, "height");
            Check.Equal(33, data.heightmapResolution, "resolution");
            data.size = new Vector3(64f, 50f, 64f);
            Check.Equal(new Vector3(2f, 50f, 2f), data.heightmapScale, "scale");
            Check.Equal(new Vector3(64f, 50f, 64f), data.size, "size");
            Check.Equal(new Vector3(0f, 1f, 0f), data.GetInterpolatedNormal(0.5f, 0.5f), "a flat normal");

            float[,] whole = data.GetHeights(0, 0, 33, 33);
            Check.Equal(33, whole.GetLength(0), "rows");
            Check.Equal(33, whole.GetLength(1), "columns");
            float[,] strip = data.GetHeights(3, 1, 4, 2);
            Check.Equal(2, strip.GetLength(0), "rows of a strip");
            Check.Equal(4, strip.GetLength(1), "columns of a strip");
            Raises<MirunException>(OutOfBounds, () => data.GetHeights(0, 0, 34, 33), "one column too many");
            Raises<MirunException>(OutOfBounds, () => data.GetHeights(0, 0, 33, 34), "one row too many");
            Raises<MirunException>(OutOfBounds, () => data.GetHeights(-1, 0, 1, 1), "a negative corner");
            Raises<MirunException>(OutOfBounds, () => data.GetHeights(5, 5, -2, 1), "a negative width");
        }
        finally
        {
            Object.DestroyImmediate(data);
        }
    }

    public static void SetHeightsChangesTheBlockAndMovesTrees()
    {
        TerrainData data = new TerrainData();
        try
        {
            TreeInstance tree = new TreeInstance();
            tree.position = new Vector3(4.5f / 32f, 0f, 6f / 32f);
            tree.widthScale = 1f;
            tree.heightScale = 1f;
            data.treeInstances = new TreeInstance[] { tree };

            // Two columns at x 4 and 5, three rows at y 5 to 7; row y first.
            float[,] block = new float[3, 2];
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 2; ++x)
                    block[y, x] = 0.25f + 0.125f * (y * 2 + x) / 6f;
            data.SetHeights(4, 5, block);
            for (int y = 0; y < 33; ++y)
                for (int x = 0; x < 33; ++x)
                {
                    bool inside = x >= 4 && x < 6 && y >= 5 && y < 8;
                    Check.Near(inside ? block[y - 5, x - 4] : 0f, data.GetHeight(x, y) / data.size.y, 1e-4f, "sample " + x + ", " + y);
                }
            Check.That(data.treeInstances[0].position.y > 0.2f, "the tree stands on the raised block");

            Raises<MirunException>(OutOfBounds, () => CallPrivate(data, "Internal_SetHeights", 0, 0, 4, 4, new float[2, 2]), "an array smaller than its block");
            Raises<MirunException>(OutOfBounds, () => CallPrivate(data, "Internal_SetHeightsDelayLOD", 0, 0, -1, 4, new float[2, 2]), "a negative width");
            Check.Equal(0f, data.GetHeight(0, 0), "nothing written");
        }
        finally
        {
            Object.DestroyImmediate(data);
        }
    }

    public static void PrototypesAndTrees()
    {
        TerrainData data = new TerrainData();
        try
        {
            DetailPrototype grass = new DetailPrototype();
            grass.minWidth = 3f;
            grass.healthyColor = new Color(0.1f, 0.2f, 0.3f, 0.4f);
            DetailPrototype rock = new DetailPrototype();
            rock.renderMode = DetailRenderMode.VertexLit;
            data.detailPrototypes = new DetailPrototype[] { grass, rock };
            Raises<NullReferenceException>("(null)", () => data.detailPrototypes = null, "a null array");
            DetailPrototype[] kept = data.detailPrototypes;
            Check.Equal(2, kept.Length, "the previous prototypes stay");
            Check.Equal(3f, kept[0].minWidth, "min width");
            Check.Equal(new Color(0.1f, 0.2f, 0.3f, 0.4f), kept[0].healthyColor, "healthy colour");
            Check.Equal(DetailRenderMode.VertexLit, kept[1].renderMode, "render mode");
            data.detailPrototypes = new DetailPrototype[] { grass, null };
            Check.Equal(2, data.detailPrototypes.Length, "a null element is kept as an empty record");

            TreePrototype pine = new TreePrototype();
            pine.bendFactor = 0.5f;
            data.treePrototypes = new TreePrototype[] { pine };
            Check.Equal(0.5f, data.treePrototypes[0].bendFactor, "bend factor");
            Check.That(data.treePrototypes[0].prefab == null, "no prefab");
            SplatPrototype sand = new SplatPrototype();
            sand.tileSize = new Vector2(3f, 4f);
            data.splatPrototypes = new SplatPrototype[] { sand };
            Check.Equal(new Vector2(3f, 4f), data.splatPrototypes[0].tileSize, "tile size");
            Check.Equal(1, data.alphamapLayers, "one layer per splat");

            TreeInstance[] trees = new TreeInstance[2];
            trees[0].position = new Vector3(0.25f, 0f, 0.5f);
            trees[0].widthScale = 1.5f;
            trees[0].heightScale = 2f;
            trees[0].color = new Color32(1, 2, 3, 4);
            trees[0].lightmapColor = new Color32(5, 6, 7, 8);
            trees[1].position = new Vector3(0.75f, 0f, 0.125f);
            trees[1].widthScale = 1f;
            trees[1].heightScale = 1f;
            data.treeInstances = trees;
            TreeInstance[] read = data.treeInstances;
            Check.Equal(2, read.Length, "tree count");
            Check.Equal(trees[0].position, read[0].position, "position");
            Check.Equal(trees[0].heightScale, read[0].heightScale, "height scale");
            Check.Equal(trees[0].lightmapColor.b, read[0].lightmapColor.b, "lightmap colour");
            Check.Equal(true, data.HasTreeInstances(), "has trees");
            Raises<NullReferenceException>("(null)", () => data.treeInstances = null, "null trees");
            Check.Equal(1, data.RemoveTrees(new Vector2(0.75f, 0.125f), 0.01f, -1), "removed in the circle");
            data.RemoveTreePrototype(0);
            data.RemoveDetailPrototype(0);
        }
        finally
        {
            Object.DestroyImmediate(data);
        }
    }

    public static void MapsAndDetails()
    {
        TerrainData data = new TerrainData();
        try
        {
            data.splatPrototypes = new SplatPrototype[] { new SplatPrototype(), new SplatPrototype() };
            data.alphamapResolution = 32;
            Check.Equal(32, data.alphamapResolution, "alpha-map resolution");
            Check.Equal(data.alphamapResolution, data.alphamapWidth, "width");
            Check.Equal(data.alphamapResolution, data.alphamapHeight, "height");
            float[,,] maps = data.GetAlphamaps(0, 0, 4, 3);
            Check.Equal(3, maps.GetLength(0), "rows");
            Check.Equal(4, maps.GetLength(1), "columns");
            Check.Equal(2, maps.GetLength(2), "layers");
            maps[2, 3, 1] = 1f;
            maps[2, 3, 0] = 0f;
            data.SetAlphamaps(0, 0, maps);
            Check.Near(1f, data.GetAlphamaps(3, 2, 1, 1)[0, 0, 1], 0.01f, "written at row 2, column 3");
            Check.Throws<ArgumentException>(() => data.GetAlphamaps(0, 0, -1, 2), "a negative width");
            Check.Throws<ArgumentException>(() => CallPrivate(data, "Internal_SetAlphamaps", 0, 0, 4, 4, new float[4, 4, 1]), "too few layers");

            data.SetDetailResolution(64, 16);
            Check.Equal(data.detailWidth, data.detailHeight, "detail width and height");
            Check.Equal(64, data.detailResolution, "detail resolution");
            Check.Equal(16, data.detailResolutionPerPatch, "per patch");
            data.detailPrototypes = new DetailPrototype[] { new DetailPrototype(), new DetailPrototype() };
            int[,] layer = new int[2, 3];
            layer[1, 2] = 5;
            data.SetDetailLayer(10, 20, 1, layer);
            int[,] back = data.GetDetailLayer(10, 20, 3, 2, 1);
            Check.Equal(5, back[1, 2], "row 1, column 2");
            Check.Equal(0, back[0, 0], "elsewhere");
            int[] supported = data.GetSupportedLayers(0, 0, 64, 64);
            Check.Equal(1, supported.Length, "one layer used");
            Check.Equal(1, supported[0], "layer 1");
            Check.Throws<ArgumentException>(() => data.GetDetailLayer(0, 0, 2, -2, 1), "a negative height");
            Check.Throws<ArgumentException>(() => CallPrivate(data, "Internal_SetDetailLayer", 0, 0, 3, 3, 1, new int[2, 2]), "a small layer array");

            data.wavingGrassStrength = 0.75f;
            data.wavingGrassTint = new Color(1f, 0f, 0f, 1f);
            Check.Equal(0.75f, data.wavingGrassStrength, "waving strength");
            Check.Equal(new Color(1f, 0f, 0f, 1f), data.wavingGrassTint, "waving tint");
            GameObject user = new GameObject("user");
            data.AddUser(user);
            Check.Equal(true, data.HasUser(user), "a user");
            data.RemoveUser(user);
            Check.Equal(false, data.HasUser(user), "removed");
            Object.DestroyImmediate(user);
        }
        finally
        {
            Object.DestroyImmediate(data);
        }
        Check.Throws<NullReferenceException>(() => GC.KeepAlive(data.heightmapWidth), "destroyed terrain data");
    }
}
