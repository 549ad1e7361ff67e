using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using MirunEngine;

// Batch building, LOD group, text asset and procedural material members run
// on objects without a native side; the recorder shows what reached native code.
static class BatchingAndAssetForwarding
{
    static readonly Assembly Engine = typeof(Mesh).Assembly;

    static IList NewRecordList(string record, int count)
    {
        Type type = Engine.GetType("MirunEngine.MeshSubsetCombineUtility+" + record);
        IList list = (IList)Activator.CreateInstance(typeof(List<>).MakeGenericType(type));
        for (int i = 0; i < count; ++i)
            list.Add(Activator.CreateInstance(type));
        return list;
    }

    // Two mesh records, no submesh records, no root.
    static void BuildBatch(int meshes, int batchNumber, bool generateStrips)
    {
        Engine.GetType("MirunEngine.StaticBatchCombiner")
            .GetMethod("BuildBatch", BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static)
            .Invoke(null, new object[] { NewRecordList("MeshInstance", meshes), NewRecordList("SubMeshInstance", 0),
                                         null, batchNumber, generateStrips });
    }

    public static void FirstBatchWithStrips() { BuildBatch(2, 0, true); }
    public static void ThirdBatchWithLists() { BuildBatch(2, 2, false); }
    public static void OneMeshIsNoBatch() { BuildBatch(1, 0, true); }

    public static void ReadReferencePoint(object a) { ((LODGroup)a).localReferencePoint.ToString(); }
    public static void WriteReferencePoint(object a) { ((LODGroup)a).localReferencePoint = new Vector3(1, 2, 3); }
    public static void TextForm(object a) { Check.Equal(null, ((TextAsset)a).ToString(), "the scripted text"); }
    public static void NewProceduralMaterial() { new ProceduralMaterial(); }
    public static void StopRebuilds() { ProceduralMaterial.StopRebuilds(); }
}
