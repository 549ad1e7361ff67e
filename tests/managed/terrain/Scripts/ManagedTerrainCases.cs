using System;
using System.Reflection;
using MirunEngine;

// Receives the asset's change notices on a user game object.
public class TerrainChangeLog : MonoBehaviour
{
    public static string Received = "";

    void OnTerrainChanged(int flags)
    {
        Received += (Received.Length == 0 ? "" : ",") + flags;
    }

    public static string Take()
    {
        string taken = Received;
        Received = "";
        return taken;
    }
}

// The managed terrain classes on the engine: a 33 x 33 height map over
// 32 x 10 x 32 units, with one splat, one detail and one tree prototype.
static class ManagedTerrainCases
{
    const string OutOfBounds = "Trying to access out-of-bounds terrain height information.";

    static TerrainData SmallAsset()
    {
        TerrainData data = new TerrainData();
        data.heightmapResolution = 33;
        data.size = new Vector3(32f, 10f, 32f);
        data.splatPrototypes = new SplatPrototype[] { new SplatPrototype() };
        data.detailPrototypes = new DetailPrototype[] { new DetailPrototype() };
        data.treePrototypes = new TreePrototype[] { new TreePrototype() };
        data.SetDetailResolution(32, 8);
        return data;
    }

    static float[,] Block(int rows, int columns, float value)
    {
        float[,] block = new float[rows, columns];
        for (int y = 0; y < rows; y++)
            for (int x = 0; x < columns; x++)
                block[y, x] = value;
        return block;
    }

    static int SamplesNear(TerrainData data, float value)
    {
        float[,] all = data.GetHeights(0, 0, 33, 33);
        int count = 0;
        foreach (float sample in all)
            if (Math.Abs(sample - value) < 0.001f)
                count++;
        return count;
    }

    static TreeInstance TreeAt(float x, float z)
    {
        TreeInstance tree = new TreeInstance();
        tree.position = new Vector3(x, 0f, z);
        tree.widthScale = 1f;
        tree.heightScale = 1f;
        return tree;
    }

    public static void HeightBlocks()
    {
        TerrainData data = SmallAsset();
        try
        {
            data.SetHeights(30, 30, Block(3, 3, 0.5f));
            Check.Equal(9, SamplesNear(data, 0.5f), "the block ending on both edges");

            int[][] refused = { new int[] { 31, 30 }, new int[] { 30, 31 }, new int[] { -1, 0 }, new int[] { 0, -1 } };
            foreach (int[] at in refused)
            {
                string message = Check.Throws<Exception>(() => data.SetHeights(at[0], at[1], Block(3, 3, 0.75f)), "at " + at[0] + ", " + at[1]);
                Check.That(message.Contains("(" + (at[0] + 3) + ", " + (at[1] + 3) + ")") && message.Contains("33 x 33"), "the values in " + message);
            }
            Check.Equal(0, SamplesNear(data, 0.75f), "nothing written by a refused block");
            Check.Throws<NullReferenceException>(() => data.SetHeights(0, 0, null), "a null array");

            data.SetHeightsDelayLOD(40, 40, Block(3, 3, 0.75f));
            Check.Equal(0, SamplesNear(data, 0.75f), "the engine refuses a delayed block outside the map");
            Check.Equal(0, data.ComputeDelayedLod().Length, "nothing pending");

            float[,] read = data.GetHeights(30, 30, 3, 2);
            Check.Equal(2, read.GetLength(0), "rows");
            Check.Equal(3, read.GetLength(1), "columns");
            Check.Equal(OutOfBounds, Check.Throws<MirunException>(() => data.GetHeights(31, 0, 3, 2), "past the edge"), "message");
        }
        finally
        {
            DestroyNow(data);
        }
    }

    public static void Alphamaps()
    {
        TerrainData bare = new TerrainData();
        TerrainData data = SmallAsset();
        try
        {
            Check.Equal(0, bare.alphamapTextures.Length, "no splats, no textures");
            Texture2D[] textures = data.alphamapTextures;
            Check.Equal(1, textures.Length, "one map for one layer");
            Check.That(textures[0] != null, "the map");

            string message = Check.Throws<Exception>(() => data.SetAlphamaps(0, 0, new float[2, 2, 2]), "two layers on a one-layer asset");
            Check.That(message.Contains("1"), "the layer count in " + message);
            Check.Throws<NullReferenceException>(() => data.SetAlphamaps(0, 0, null), "a null array");
            float[,,] one = new float[2, 3, 1];
            one[1, 2, 0] = 0.25f;
            data.SetAlphamaps(4, 5, one);
            Check.Near(0.25f, data.GetAlphamaps(6, 6, 1, 1)[0, 0, 0], 0.01f, "written at row 6, column 6");
        }
        finally
        {
            DestroyNow(bare);
            DestroyNow(data);
        }
    }

    public static void UsersHearEachChange(GameObject user)
    {
        TerrainData data = SmallAsset();
        bool destroyed = false;
        try
        {
            data.AddUser(user);
            data.AddUser(user);
            Check.That(data.HasUser(user), "a user");
            TerrainChangeLog.Take();

            data.SetHeights(0, 0, Block(2, 2, 0.25f));
            Check.Equal("1", TerrainChangeLog.Take(), "heights, to the one user once");
            data.SetHeightsDelayLOD(0, 0, Block(2, 2, 0.5f));
            Check.Equal("4", TerrainChangeLog.Take(), "heights with delayed level of detail");
            data.treeInstances = new TreeInstance[] { TreeAt(0.25f, 0.25f), TreeAt(0.3f, 0.25f) };
            Check.Equal("2", TerrainChangeLog.Take(), "tree instances");
            data.treePrototypes = new TreePrototype[] { new TreePrototype() };
            Check.Equal("8", TerrainChangeLog.Take(), "tree prototypes");
            data.detailPrototypes = new DetailPrototype[] { new DetailPrototype() };
            Check.Equal("8", TerrainChangeLog.Take(), "detail prototypes");
            data.SetDetailLayer(0, 0, 0, new int[2, 2]);
            Check.Equal("16", TerrainChangeLog.Take(), "detail layers");

            Check.Equal(0, data.RemoveTrees(new Vector2(0.8f, 0.8f), 0.1f, -1), "none in the circle");
            Check.Equal("", TerrainChangeLog.Take(), "nothing removed, nothing sent");
            Check.Equal(2, data.RemoveTrees(new Vector2(0.25f, 0.25f), 0.1f, -1), "both in the circle");
            Check.Equal("2", TerrainChangeLog.Take(), "removed trees");

            data.RemoveUser(user);
            Check.That(!data.HasUser(user), "removed");
            data.SetHeights(0, 0, Block(1, 1, 0.5f));
            Check.Equal("", TerrainChangeLog.Take(), "a removed user hears nothing");
            data.AddUser(user);
            DestroyNow(data);
            destroyed = true;
            Check.Equal("256", TerrainChangeLog.Take(), "the asset destroyed");
        }
        finally
        {
            if (!destroyed)
                DestroyNow(data);
        }
    }

    public static void PrototypesRoundTrip()
    {
        TerrainData data = SmallAsset();
        GameObject prefab = new GameObject("prefab");
        Texture2D texture = new Texture2D(2, 2);
        try
        {
            DetailPrototype fresh = new DetailPrototype();
            Check.Equal(DetailRenderMode.Grass, fresh.renderMode, "render mode");
            Check.Equal(new Color(67f / 255f, 249f / 255f, 42f / 255f, 1f), fresh.healthyColor, "healthy colour");
            Check.Equal(new Color(205f / 255f, 188f / 255f, 26f / 255f, 1f), fresh.dryColor, "dry colour");
            Check.That(fresh.minWidth == 1f && fresh.maxWidth == 2f && fresh.minHeight == 1f && fresh.maxHeight == 2f, "sizes 1 to 2");
            Check.That(fresh.noiseSpread == 0.1f && fresh.bendFactor == 0.1f, "noise spread and bend 0.1");
            Check.That(!fresh.usePrototypeMesh && fresh.prototype == null && fresh.prototypeTexture == null, "no mesh");
            SplatPrototype splat = new SplatPrototype();
            Check.Equal(new Vector2(15f, 15f), splat.tileSize, "tiles");
            Check.Equal(new Vector2(0f, 0f), splat.tileOffset, "offset");
            Check.That(new TreePrototype().prefab == null && new TreePrototype().bendFactor == 0f, "a bare tree prototype");

            DetailPrototype detail = new DetailPrototype();
            detail.prototype = prefab;
            detail.prototypeTexture = texture;
            detail.healthyColor = new Color(0.1f, 0.2f, 0.3f, 0.4f);
            detail.dryColor = new Color(0.5f, 0.6f, 0.7f, 0.8f);
            detail.minWidth = 3f;
            detail.maxWidth = 4f;
            detail.minHeight = 5f;
            detail.maxHeight = 6f;
            detail.noiseSpread = 7f;
            detail.bendFactor = 8f;
            detail.renderMode = DetailRenderMode.VertexLit;
            detail.usePrototypeMesh = true;
            data.detailPrototypes = new DetailPrototype[] { detail, null };
            DetailPrototype[] details = data.detailPrototypes;
            Check.Equal(2, details.Length, "a null element is kept as an empty record");
            DetailPrototype back = details[0];
            Check.That(back.prototype == prefab && back.prototypeTexture == texture, "references");
            Check.Equal(detail.healthyColor, back.healthyColor, "healthy colour");
            Check.Equal(detail.dryColor, back.dryColor, "dry colour");
            Check.That(back.minWidth == 3f && back.maxWidth == 4f && back.minHeight == 5f && back.maxHeight == 6f, "sizes");
            Check.That(back.noiseSpread == 7f && back.bendFactor == 8f, "noise and bend");
            Check.Equal(DetailRenderMode.VertexLit, back.renderMode, "render mode");
            Check.That(back.usePrototypeMesh, "mesh");
            Check.That(details[1].prototype == null && details[1].prototypeTexture == null, "the empty record");

            TreePrototype tree = new TreePrototype();
            tree.prefab = prefab;
            tree.bendFactor = 0.5f;
            data.treePrototypes = new TreePrototype[] { null, tree };
            TreePrototype[] trees = data.treePrototypes;
            Check.That(trees[0].prefab == null, "the empty tree record");
            Check.That(trees[1].prefab == prefab && trees[1].bendFactor == 0.5f, "tree fields");

            splat.texture = texture;
            splat.tileSize = new Vector2(3f, 4f);
            splat.tileOffset = new Vector2(1f, 2f);
            data.splatPrototypes = new SplatPrototype[] { splat };
            SplatPrototype splatBack = data.splatPrototypes[0];
            Check.That(splatBack.texture == texture, "splat texture");
            Check.Equal(new Vector2(3f, 4f), splatBack.tileSize, "tile size");
            Check.Equal(new Vector2(1f, 2f), splatBack.tileOffset, "tile offset");
        }
        finally
        {
            DestroyNow(prefab);
            DestroyNow(texture);
            DestroyNow(data);
        }
    }

    // The C++ side reads the lightmap factor of the asset's first detail
    // prototype around this write.
    public static void WriteDetailPrototypes(TerrainData data)
    {
        DetailPrototype grass = new DetailPrototype();
        grass.minWidth = 3f;
        data.detailPrototypes = new DetailPrototype[] { grass };
    }

    public static void TreeInstances()
    {
        TerrainData data = SmallAsset();
        try
        {
            TreeInstance tree = TreeAt(0.5f, 0.5f);
            tree.color = new Color(2f, -1f, 0.5f, 1f);
            Color32 stored = (Color32)typeof(TreeInstance).GetField("m_Color", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(tree);
            Check.That(stored.r == 255 && stored.g == 0 && stored.b == 127 && stored.a == 255, "clamped and truncated bytes");
            Check.Equal(new Color(1f, 0f, 127f / 255f, 1f), tree.color, "widened back");
            tree.lightmapColor = new Color(0.2f, 0.4f, 0.6f, 0.8f);
            tree.index = 0;
            tree.scratch = 9f;
            data.treeInstances = new TreeInstance[] { tree };
            TreeInstance back = data.treeInstances[0];
            Check.Equal(tree.color, back.color, "colour");
            Check.Equal(tree.lightmapColor, back.lightmapColor, "lightmap colour");
            Check.Equal(tree.widthScale, back.widthScale, "width");
            Check.Equal("(null)", Check.Throws<NullReferenceException>(() => data.treeInstances = null, "null trees"), "message");
            Check.Equal(1, data.treeInstances.Length, "the trees kept");
        }
        finally
        {
            DestroyNow(data);
        }
    }

    static IntPtr Pointer(object handle)
    {
        return (IntPtr)handle.GetType().GetField("m_Ptr", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(handle);
    }

    public static void HandlesEndOnce()
    {
        TerrainData data = SmallAsset();
        try
        {
            TerrainRenderer terrain = new TerrainRenderer(1, data, new Vector3(1f, 2f, 3f), 0);
            DetailRenderer details = new DetailRenderer(data, Vector3.zero, 0);
            TreeRenderer trees = new TreeRenderer(data, Vector3.zero, 0);
            Check.That(Pointer(terrain) != IntPtr.Zero && Pointer(details) != IntPtr.Zero && Pointer(trees) != IntPtr.Zero, "made");
            Check.That(terrain.terrainData == data, "the asset");
            Check.Throws<NullReferenceException>(() => trees.Render(null, new Light[0], 50f, 100f, 5f, 10, 0), "a null camera");

            terrain.Dispose();
            details.Dispose();
            trees.Cleanup();
            Check.That(Pointer(terrain) == IntPtr.Zero && Pointer(details) == IntPtr.Zero && Pointer(trees) == IntPtr.Zero, "cleared");
            terrain.Dispose();
            details.Dispose();
            trees.Cleanup();
            Check.Throws<NullReferenceException>(() => terrain.ReloadAll(), "a disposed height map renderer");
            Check.Throws<NullReferenceException>(() => details.ReloadAllDetails(), "a disposed detail renderer");
            Check.Throws<NullReferenceException>(() => trees.ReloadTrees(), "a cleaned-up tree renderer");
        }
        finally
        {
            DestroyNow(data);
        }
    }

    public static void WindZoneAndCollider()
    {
        GameObject holder = new GameObject("terrain parts");
        TerrainData data = SmallAsset();
        try
        {
            WindZone zone = holder.AddComponent<WindZone>();
            Check.Equal(WindZoneMode.Directional, zone.mode, "mode");
            Check.That(zone.radius == 20f && zone.windMain == 1f && zone.windTurbulence == 1f, "radius, main and turbulence");
            Check.That(zone.windPulseMagnitude == 0.5f && zone.windPulseFrequency == 0.01f, "pulse");
            zone.mode = WindZoneMode.Spherical;
            zone.radius = 3.5f;
            zone.windMain = -2f;
            zone.windTurbulence = 0.25f;
            zone.windPulseMagnitude = 7f;
            zone.windPulseFrequency = 0.125f;
            Check.Equal(WindZoneMode.Spherical, zone.mode, "mode written");
            Check.That(zone.radius == 3.5f && zone.windMain == -2f && zone.windTurbulence == 0.25f, "values written");
            Check.That(zone.windPulseMagnitude == 7f && zone.windPulseFrequency == 0.125f, "pulse written");

            data.SetHeights(0, 0, Block(33, 33, 0.5f));
            TerrainCollider collider = holder.AddComponent<TerrainCollider>();
            collider.terrainData = data;
            Check.That(collider.terrainData == data, "the asset");
            RaycastHit hit;
            Check.That(Physics.Raycast(new Vector3(16f, 50f, 16f), new Vector3(0f, -1f, 0f), out hit, 100f), "the ground hit");
            Check.Near(5f, hit.point.y, 0.01f, "at the asset's height");
            collider.terrainData = null;
            Check.That(collider.terrainData == null, "none");
        }
        finally
        {
            DestroyNow(holder);
            DestroyNow(data);
        }
    }

    // Heights rise along x from 0 to 1 of the asset's height.
    public static void HeightUnderAWorldPosition()
    {
        GameObject holder = new GameObject("terrain");
        TerrainData data = SmallAsset();
        try
        {
            data.size = new Vector3(200f, 50f, 200f);
            float[,] ramp = new float[33, 33];
            for (int y = 0; y < 33; y++)
                for (int x = 0; x < 33; x++)
                    ramp[y, x] = x / 32f;
            data.SetHeights(0, 0, ramp);
            Terrain terrain = holder.AddComponent<Terrain>();
            terrain.terrainData = data;
            holder.transform.position = new Vector3(100f, 5f, 100f);
            float height = terrain.HeightAtWorldPosition(new Vector3(150f, 0f, 200f));
            Check.Equal(data.GetInterpolatedHeight(0.25f, 0.5f), height, "the asset sampled at (0.25, 0.5)");
            Check.Near(12.5f, height, 0.01f, "without the terrain's own 5");
        }
        finally
        {
            DestroyNow(holder);
            DestroyNow(data);
        }
    }

    public static void ReadyMadeTerrainObject()
    {
        TerrainData data = SmallAsset();
        GameObject made = Terrain.CreateTerrainObject(data);
        try
        {
            Component[] components = made.GetComponents(typeof(Component));
            Check.Equal(3, components.Length, "transform, terrain and collider");
            Check.That(components[1] is Terrain && components[2] is TerrainCollider, "terrain, then collider");
            Terrain terrain = (Terrain)components[1];
            Check.That(((TerrainCollider)components[2]).terrainData == data, "the collider's asset");
            Check.That(terrain.terrainData == data, "the terrain's asset");
            Check.That(Terrain.lastEnabledTerrain == terrain, "enabled last");
            Check.That(data.HasUser(made), "a user of the asset");
        }
        finally
        {
            DestroyNow(made);
            DestroyNow(data);
        }
        Check.That(Terrain.lastEnabledTerrain == null, "cleared as it goes");
    }

    static void DestroyNow(MirunEngine.Object target)
    {
        MirunEngine.Object.DestroyImmediate(target);
    }
}

// What the behaviour fixture reads back after each test.
static class CallLog
{
    public static string Calls = "";
}
