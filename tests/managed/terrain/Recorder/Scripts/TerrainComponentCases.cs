using System;
using System.Collections;
using System.Reflection;
using MirunEngine;

// The terrain component on the engine, its renderer handles recording: the
// test holds the current camera and the rendered frame count.
static class TerrainComponentCases
{
    public static Terrain Make(GameObject holder, TerrainData data)
    {
        Terrain terrain = holder.AddComponent<Terrain>();
        terrain.enabled = false;
        terrain.terrainData = data;
        terrain.enabled = true;
        return terrain;
    }

    public static void Cull(int cullingMask) { Terrain.CullAllTerrains(cullingMask); }
    public static void CullEverything() { Terrain.CullAllTerrains(-1); }
    public static void CastShadows(Light light) { Terrain.CullAllTerrainsShadowCaster(light); }

    public static TerrainRenderer Heightmap(Terrain terrain) { return terrain.CurrentCameraTerrainRenderer(); }
    public static int SetCount(Terrain terrain) { return CameraSets(terrain).Count; }

    static ArrayList CameraSets(Terrain terrain)
    {
        return (ArrayList)typeof(Terrain).GetField("m_CameraRenderers", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(terrain);
    }

    public static void Neighbours(Terrain left, Terrain right)
    {
        left.SetNeighbourTerrains(null, null, right, null);
        right.SetNeighbourTerrains(left, null, null, null);
    }

    public static void SetParts(Terrain terrain, int parts) { terrain.renderParts = parts; }
    public static void SetDistances(Terrain terrain, float detail, float tree) { terrain.detailDrawDistance = detail; terrain.treeDrawDistance = tree; }
    public static void NoTreesOrDetails(Terrain terrain) { terrain.drawTreesAndDetails = false; }
    public static void Move(Terrain terrain) { terrain.transform.position = new Vector3(10f, 0f, 20f); }

    public static void Densities(Terrain terrain)
    {
        terrain.detailDensity = 2f;
        Check.Equal(1f, terrain.detailDensity, "clamped");
    }
    public static void Density(Terrain terrain, float density) { terrain.detailDensity = density; }

    public static void LightmapSizes(Terrain terrain)
    {
        terrain.lightmapSize = 0;
        Check.Equal(1, terrain.lightmapSize, "at least 1");
    }

    public static int Pending(Terrain terrain)
    {
        return (int)typeof(Terrain).GetField("m_PendingChanges", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(terrain);
    }

    public static void Plant(Terrain terrain)
    {
        TreeInstance tree = new TreeInstance();
        tree.position = new Vector3(0.5f, 0f, 0.5f);
        tree.widthScale = 1f;
        tree.heightScale = 1f;
        terrain.PlantTree(tree);
    }

    public static void RemoveTrees(Terrain terrain) { terrain.RemoveTreesInCircle(new Vector2(0.25f, 0.75f), 0.5f, 1); }
    public static void Deferred(Terrain terrain) { terrain.ApplyDeferredHeightChanges(); }

    public static void EnableTwice(Terrain terrain)
    {
        terrain.SendMessage("OnEnable");
        terrain.SendMessage("OnEnable");
    }

    public static void Listing(Terrain terrain, int expected)
    {
        IList enabled = (IList)typeof(Terrain).GetField("s_EnabledTerrains", BindingFlags.NonPublic | BindingFlags.Static).GetValue(null);
        int count = 0;
        foreach (object listed in enabled)
            if (ReferenceEquals(listed, terrain))
                count++;
        Check.Equal(expected, count, "times listed");
    }

    public static void Disable(Terrain terrain) { terrain.enabled = false; }

    public static void Lightmaps(Terrain terrain)
    {
        terrain.SetLightmapIndex(3);
        Check.Equal(3, terrain.lightmapIndex, "set");
    }

    public static void SetIndex(Terrain terrain, int index) { terrain.lightmapIndex = index; }

    public static int ShiftedBy(Terrain terrain, int offset)
    {
        terrain.SendMessage("ShiftLightmapIndex", offset);
        return terrain.lightmapIndex;
    }

    public static void DropData(Terrain terrain) { terrain.terrainData = null; }

    public static void Reattach() { Terrain.ReattachAllTerrainData(); }

    // Something that is no terrain in the list the cull walks.
    public static void Spoil()
    {
        ((IList)typeof(Terrain).GetField("s_EnabledTerrains", BindingFlags.NonPublic | BindingFlags.Static).GetValue(null)).Add("not a terrain");
    }
    public static void Unspoil()
    {
        ((IList)typeof(Terrain).GetField("s_EnabledTerrains", BindingFlags.NonPublic | BindingFlags.Static).GetValue(null)).Remove("not a terrain");
    }
}

// What the behaviour fixture reads back after each test.
static class CallLog
{
    public static string Calls = "";
}
