using System;
using MirunEngine;

// The managed terrain members against recording stand-ins for their internal
// calls: the asset is the test's first receiver.
static class TerrainForwarding
{
    static TerrainData Data(object data) { return (TerrainData)data; }

    public static void HeightsInsideTheMap(object data) { Data(data).SetHeights(30, 30, new float[3, 3]); }
    public static void HeightsOutsideTheMap(object data)
    {
        Check.Throws<Exception>(() => Data(data).SetHeights(31, 30, new float[3, 3]), "past the width");
    }
    public static void DelayedHeightsAnywhere(object data) { Data(data).SetHeightsDelayLOD(40, 40, new float[3, 3]); }
    public static void DetailBlock(object data) { Data(data).SetDetailLayer(-5, 6, 2, new int[4, 3]); }
    public static void AlphaMaps(object data) { Data(data).SetAlphamaps(-1, 2, new float[3, 4, 2]); }
    public static void AlphaMapTextures(object data) { Check.Equal(2, Data(data).alphamapTextures.Length, "two"); }
    public static void RemoveTrees(object data) { Data(data).RemoveTrees(new Vector2(1f, 2f), 3f, -1); }
    public static void ReadSize(object data) { GC.KeepAlive(Data(data).size); }
    public static void WriteSize(object data) { Data(data).size = new Vector3(1f, 2f, 3f); }
    public static void WriteTint(object data) { Data(data).wavingGrassTint = new Color(0.5f, 0.25f, 1f, 2f); }

    public static void NewTerrainRenderer(object data) { new TerrainRenderer(7, Data(data), new Vector3(1f, 2f, 3f), 4); }
    public static void NewDetailAndTreeRenderers(object data)
    {
        new DetailRenderer(Data(data), new Vector3(1f, 2f, 3f), 4);
        new TreeRenderer(Data(data), new Vector3(1f, 2f, 3f), 5);
    }

    // A NaN with a payload and an infinity, to be seen bit for bit.
    public static void FirstStepOddFloats()
    {
        float nan = BitConverter.ToSingle(BitConverter.GetBytes(0x7FC00123), 0);
        new TerrainRenderer(0, null, Vector3.zero, 0).RenderStep1(null, 2, nan, float.PositiveInfinity, 5);
    }

    public static void TreesForACamera(object camera, object lights)
    {
        new TreeRenderer(null, Vector3.zero, 0).Render((Camera)camera, (Light[])lights, 50f, 100f, 5f, 10, 3);
    }

    public static void TreeRendererRemovesTrees()
    {
        new TreeRenderer(null, Vector3.zero, 0).RemoveTrees(new Vector3(1f, 2f, 3f), 4f, 6);
    }
}
