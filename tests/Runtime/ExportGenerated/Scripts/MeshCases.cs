using System;
using System.Collections.Generic;
using System.Reflection;
using MirunEngine;
using Object = MirunEngine.Object;

// Meshes and mesh filters from C#; the test reads the engine's log.
static class MeshCases
{
    static List<Object> made = new List<Object>();

    static T Keep<T>(T made) where T : Object
    {
        MeshCases.made.Add(made);
        return made;
    }

    static void Run(Action body)
    {
        try
        {
            body();
        }
        finally
        {
            foreach (Object each in made)
                Object.DestroyImmediate(each);
            made.Clear();
        }
    }

    static Mesh Triangle()
    {
        Mesh mesh = Keep(new Mesh());
        mesh.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 1, 0) };
        mesh.triangles = new int[] { 0, 1, 2 };
        return mesh;
    }

    public static void VertexLimits()
    {
        Run(() => {
            Mesh mesh = Keep(new Mesh());
            mesh.vertices = new Vector3[65535];
            Check.Equal(65535, mesh.vertexCount, "the largest mesh");
            mesh.vertices = new Vector3[65536];
            Check.Equal(65535, mesh.vertexCount, "one more is refused");
            Mesh dead = new Mesh();
            Object.DestroyImmediate(dead);
            dead.vertices = new Vector3[65536];
            Check.Throws<NullReferenceException>(() => dead.vertices = new Vector3[3], "a destroyed mesh");
            Check.Throws<NullReferenceException>(() => { int[] unused = dead.triangles; }, "a destroyed mesh's triangles");
        });
    }

    public static void Channels()
    {
        Run(() => {
            Mesh mesh = Triangle();
            Check.Equal(3, mesh.vertices.Length, "vertices");
            Check.Equal(new Vector3(1, 0, 0), mesh.vertices[1], "a vertex");
            Check.Equal(0, mesh.normals.Length, "no normals yet");
            mesh.normals = new Vector3[] { Vector3.forwardUnit, Vector3.upUnit, Vector3.rightUnit };
            Check.Equal(Vector3.upUnit, mesh.normals[1], "normals");
            mesh.normals = new Vector3[0];
            Check.Equal(0, mesh.normals.Length, "an empty array removes the channel");

            Vector2[] uv = { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1) };
            mesh.uv = uv;
            mesh.uv = new Vector2[4];
            Check.Equal(new Vector2(1, 0), mesh.uv[1], "a longer uv array keeps the old coordinates");
            mesh.uv2 = uv;
            Check.Equal(new Vector2(0, 1), mesh.uv2[2], "uv2");
            mesh.tangents = new Vector4[] { new Vector4(1, 0, 0, -1), new Vector4(0, 1, 0, 1), new Vector4(0, 0, 1, 1) };
            Check.Equal(new Vector4(1, 0, 0, -1), mesh.tangents[0], "tangents");

            mesh.colors = new Color[] { Color.opaqueRed, new Color(0.5f, 0.25f, 1f, 1f), new Color(0f, 0f, 0f, 0f) };
            Check.Equal(new Color32(128, 64, 255, 255), mesh.colors32[1], "colours as bytes");
            mesh.colors32 = new Color32[] { new Color32(255, 0, 0, 255), new Color32(0, 255, 0, 255), new Color32(0, 0, 0, 0) };
            Check.Equal(Color.opaqueGreen, mesh.colors[1], "bytes as colours");

            BoneWeight weight = new BoneWeight();
            weight.weight0 = 1f;
            weight.boneIndex0 = 1;
            mesh.boneWeights = new BoneWeight[] { weight, weight, weight };
            Check.Equal(3, mesh.boneWeights.Length, "bone weights");
            Check.Equal(1, mesh.boneWeights[2].boneIndex0, "a bone index");
            Check.Equal(1f, mesh.boneWeights[2].weight0, "a weight");
            mesh.bindposes = new Matrix4x4[] { Matrix4x4.identity, Matrix4x4.identity, Matrix4x4.identity };
            Check.Equal(3, mesh.bindposes.Length, "three bind poses on a two-bone skin");

            Check.Equal(new Vector3(0.5f, 0.5f, 0f), mesh.bounds.center, "bounds from the vertices");
            mesh.bounds = new Bounds(Vector3.one, Vector3.one);
            Check.Equal(Vector3.one, mesh.bounds.center, "bounds set");
            mesh.RecalculateBounds();
            Check.Equal(new Vector3(0.5f, 0.5f, 0f), mesh.bounds.center, "bounds recalculated");
            mesh.RecalculateNormals();
            Check.Equal(3, mesh.normals.Length, "normals recalculated");
        });
    }

    public static void Triangles()
    {
        Run(() => {
            Mesh mesh = Triangle();
            mesh.subMeshCount = 3;
            mesh.triangles = new int[] { 0, 1, 2, 0 };
            Check.Equal(1, mesh.subMeshCount, "one submesh even when the indices are refused");
            mesh.SetTriangles(new int[] { 0, 1, 2 }, -1);
            Check.Equal(0, mesh.GetTriangles(4).Length, "a submesh out of range");

            mesh.subMeshCount = 2;
            mesh.SetTriangles(new int[] { 2, 1, 0 }, 1);
            Check.Equal(new int[] { 2, 1, 0 }.Length, mesh.GetTriangles(1).Length, "the second submesh");
            Check.Equal(2, mesh.GetTriangles(1)[0], "its indices");
            Check.Equal(6, mesh.triangles.Length, "both submeshes in order");
            Check.Equal(2, mesh.triangles[3], "the second after the first");
            mesh.SetTriangleStrip(new int[] { 0, 1, 2 }, 0);
            Check.Equal(3, mesh.GetTriangleStrip(0).Length, "a strip");
            Check.Equal(0, mesh.GetTriangleStrip(1).Length, "a list has no strip");
            mesh.Clear();
            Check.Equal(0, mesh.vertexCount, "cleared");
        });
    }

    public static void Combines()
    {
        Run(() => {
            Mesh source = Triangle();
            Mesh target = Keep(new Mesh());
            CombineInstance input = new CombineInstance();
            input.mesh = source;
            input.transform = Matrix4x4.identity;
            CombineInstance self = input;
            self.mesh = target;
            target.CombineMeshes(new CombineInstance[] { input, self }, true, true);
            Check.Equal(0, target.vertexCount, "the receiver among the inputs");

            Mesh dead = new Mesh();
            Object.DestroyImmediate(dead);
            CombineInstance gone = input;
            gone.mesh = dead;
            target.CombineMeshes(new CombineInstance[] { input, gone }, true, true);
            Check.Equal(3, target.vertexCount, "a destroyed input takes no part");
            target.CombineMeshes(null, true, true);
        });
    }

    public static void Filters()
    {
        Run(() => {
            GameObject owner = Keep(new GameObject("Filtered"));
            MeshFilter filter = owner.AddComponent<MeshFilter>();
            Mesh shared = Triangle();
            shared.name = "X";
            filter.sharedMesh = shared;
            Mesh copy = filter.mesh;
            Check.Equal("X Instance", copy.name, "the filter's copy");
            Check.That(copy == filter.mesh, "the same copy the second time");
            Check.That(copy == filter.sharedMesh, "the copy is the filter's mesh");
            Keep(copy);
            filter.mesh = null;
            Check.Equal(null, filter.sharedMesh, "no mesh");

            Mesh dead = new Mesh();
            Object.DestroyImmediate(dead);
            filter.sharedMesh = dead;
            Check.Equal(null, filter.sharedMesh, "a destroyed mesh reads null");
        });
    }

    static object Record(Type type, params object[] fieldsAndValues)
    {
        object record = Activator.CreateInstance(type);
        for (int i = 0; i < fieldsAndValues.Length; i += 2)
            type.GetField((string)fieldsAndValues[i]).SetValue(record, fieldsAndValues[i + 1]);
        return record;
    }

    static Array Records(Type type, params object[] records)
    {
        Array array = Array.CreateInstance(type, records.Length);
        for (int i = 0; i < records.Length; ++i)
            array.SetValue(records[i], i);
        return array;
    }

    // The batch's vertices of two triangles, then one submesh of each, the
    // second turned round as mirrored.
    public static void StaticBatches(GameObject owner)
    {
        Run(() => {
            Mesh first = Triangle();
            Mesh second = Triangle();
            Assembly engine = typeof(Mesh).Assembly;
            Type meshInstance = engine.GetType("MirunEngine.MeshSubsetCombineUtility+MeshInstance");
            Type subMeshInstance = engine.GetType("MirunEngine.MeshSubsetCombineUtility+SubMeshInstance");
            Type utility = typeof(StaticBatchingUtility);
            BindingFlags internals = BindingFlags.NonPublic | BindingFlags.Static;
            Vector4 noLightmap = new Vector4(1f, 1f, 0f, 0f);
            Array meshes = Records(meshInstance,
                Record(meshInstance, "mesh", first, "transform", Matrix4x4.identity, "lightmapTilingOffset", noLightmap),
                Record(meshInstance, "mesh", second, "transform", Matrix4x4.identity, "lightmapTilingOffset", noLightmap));
            Mesh batch = Keep((Mesh)utility.GetMethod("InternalCombineVertices", internals).Invoke(null, new object[] { meshes, "Batch" }));
            Check.Equal(6, batch.vertexCount, "both triangles' vertices");
            Check.Equal("Batch", batch.name, "the name");

            Array submeshes = Records(subMeshInstance,
                Record(subMeshInstance, "mesh", first, "vertexOffset", 0, "gameObject", owner, "subMeshIndex", 0, "mirrored", false),
                Record(subMeshInstance, "mesh", second, "vertexOffset", 3, "gameObject", owner, "subMeshIndex", 0, "mirrored", true));
            object[] arguments = { submeshes, false, batch };
            utility.GetMethod("InternalCombineIndices", internals).Invoke(null, arguments);
            Check.Equal(2, batch.subMeshCount, "one submesh per record");
            Check.Equal(0, batch.GetTriangles(0)[0], "the first as it was");
            int[] turned = batch.GetTriangles(1);
            Check.That(turned[0] == 5 && turned[1] == 4 && turned[2] == 3, "the second offset and turned round");
            Check.That((Mesh)arguments[2] == batch, "the mesh is only read");
        });
    }
}
