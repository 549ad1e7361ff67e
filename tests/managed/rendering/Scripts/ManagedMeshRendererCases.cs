using System;
using System.Collections.Generic;
using System.Reflection;
using MirunEngine;
using Object = MirunEngine.Object;

// Meshes, filters and renderers made by scripts on the running engine; the
// test destroys what a case made while the graphics device lives.
static class ManagedMeshRendererCases
{
    const string Plain = "Shader \"Cases/Plain\" { SubShader { Pass { } } }";

    static Material NewMaterial()
    {
        Material material = MadeObjects.Keep(Material.CreateFromShaderText(Plain));
        MadeObjects.Keep(material.shader);
        return material;
    }

    // A unit quad in the xy plane at x from 0 to 1, two triangles.
    static Mesh Quad()
    {
        Mesh mesh = MadeObjects.Keep(new Mesh());
        mesh.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(1, 1, 0), new Vector3(0, 1, 0) };
        mesh.triangles = new int[] { 0, 1, 2, 0, 2, 3 };
        return mesh;
    }

    static CombineInstance Input(Mesh mesh, int subMesh, Matrix4x4 transform)
    {
        CombineInstance input = new CombineInstance();
        input.mesh = mesh;
        input.subMeshIndex = subMesh;
        input.transform = transform;
        return input;
    }

    static Matrix4x4 Shifted(float x)
    {
        Matrix4x4 shift = Matrix4x4.identity;
        shift[0, 3] = x;
        return shift;
    }

    public static void NewMeshesAreFreshAndEmpty()
    {
        Mesh a = MadeObjects.Keep(new Mesh());
        Mesh b = MadeObjects.Keep(new Mesh());
        Check.Equal(0, a.vertexCount, "no vertices");
        Check.Equal(0, a.vertices.Length, "no positions");
        Check.Equal(0, a.normals.Length, "a missing channel is empty");
        Check.Equal(0, a.boneWeights.Length, "no skin");
        a.vertices = new Vector3[3];
        Check.Equal(0, b.vertexCount, "two native meshes");
    }

    public static void ArraysAreCopiesAndTheAliasIsUv2()
    {
        Mesh mesh = Quad();
        Vector3[] positions = mesh.vertices;
        positions[0] = new Vector3(9, 9, 9);
        Check.Equal(new Vector3(0, 0, 0), mesh.vertices[0], "a read array is a copy");

        Vector2[] written = { new Vector2(1, 2), new Vector2(3, 4), new Vector2(5, 6), new Vector2(7, 8) };
        mesh.uv2Alias = written;
        Check.Equal(new Vector2(5, 6), mesh.uv2[2], "alias written, uv2 read");
        mesh.uv2 = new Vector2[] { new Vector2(0, 1), new Vector2(0, 2), new Vector2(0, 3), new Vector2(0, 4) };
        Check.Equal(new Vector2(0, 4), mesh.uv2Alias[3], "uv2 written, alias read");
        Check.Equal(0, mesh.uv.Length, "the first set is still missing");

        BoneWeight weight = new BoneWeight();
        weight.weight0 = 0.75f;
        weight.weight1 = 0.25f;
        weight.boneIndex0 = 2;
        weight.boneIndex1 = 7;
        mesh.boneWeights = new BoneWeight[] { weight, weight, weight, weight };
        BoneWeight[] read = mesh.boneWeights;
        Check.Equal(4, read.Length, "one per vertex");
        Check.That(read[3].Equals(weight), "read back whole");
    }

    public static void VertexLimitsChangeNothing()
    {
        Mesh mesh = Quad();
        mesh.vertices = new Vector3[65536];
        Check.Equal(4, mesh.vertexCount, "too many refused");
        mesh.vertices = new Vector3[2];
        Check.Equal(4, mesh.vertexCount, "fewer than the triangles use refused");
        mesh.vertices = new Vector3[65535];
        Check.Equal(65535, mesh.vertexCount, "the largest count taken");

        mesh.subMeshCount = 3;
        mesh.triangles = new int[] { 0, 1, 2 };
        Check.Equal(1, mesh.subMeshCount, "triangles make one submesh");
    }

    public static void BadIndicesAreRefused()
    {
        Mesh mesh = Quad();
        mesh.SetTriangles(new int[] { 0, 1, 9 }, 0);
        Check.Equal(6, mesh.GetTriangles(0).Length, "an index past the vertices");
        mesh.SetTriangles(new int[] { 0, 1, 2 }, -1);
        mesh.SetTriangles(new int[] { 0, 1, 2 }, 4);
        Check.Equal(6, mesh.triangles.Length, "submeshes that do not exist");
        Check.Equal(0, mesh.GetTriangles(-1).Length, "a negative submesh reads as empty");
        mesh.subMeshCount = int.MaxValue;
        Check.Equal(1, mesh.subMeshCount, "a count that cannot be held");

        mesh.vertices = new Vector3[] { new Vector3(float.NaN, 0, 0), new Vector3(float.PositiveInfinity, 1, 0),
                                        new Vector3(0, 1, 0), new Vector3(1, 1, 0) };
        Check.That(float.IsNaN(mesh.vertices[0].x) && float.IsPositiveInfinity(mesh.vertices[1].x), "stored as given");
        mesh.RecalculateBounds();
        mesh.bounds.ToString();
    }

    public static void CombineTwoQuads()
    {
        Mesh quad = Quad();
        Mesh output = MadeObjects.Keep(new Mesh());
        CombineInstance[] inputs = { Input(quad, 0, Matrix4x4.identity), Input(null, 0, Matrix4x4.identity),
                                     Input(quad, 0, Shifted(5f)) };
        output.CombineMeshes(inputs);
        Check.Equal(8, output.vertexCount, "the null element is skipped");
        Check.Equal(1, output.subMeshCount, "merged");
        Check.Equal(6f, output.vertices[5].x, "the third element's matrix moves its quad");
        Check.Equal(6f, output.bounds.max.x, "bounds cover the moved quad");

        output.CombineMeshes(inputs, false);
        Check.Equal(2, output.subMeshCount, "one submesh per input");
        output.CombineMeshes(inputs, true, false);
        Check.Equal(1f, output.bounds.max.x, "matrices unused");
    }

    public static void CombineRefusals()
    {
        Mesh quad = Quad();
        quad.CombineMeshes(new CombineInstance[] { Input(quad, 0, Matrix4x4.identity) });
        Check.Equal(4, quad.vertexCount, "receiver among the inputs");
        Mesh output = MadeObjects.Keep(new Mesh());
        output.CombineMeshes(new CombineInstance[] { Input(quad, 5, Matrix4x4.identity) });
        Check.Equal(0, output.vertexCount, "submesh out of range");

        Mesh gone = new Mesh();
        Object.DestroyImmediate(gone);
        Check.Equal("", Check.Throws<NullReferenceException>(
                            () => gone.CombineMeshes(new CombineInstance[] { Input(quad, 0, Matrix4x4.identity) }),
                            "destroyed receiver"), "message");
    }

    public static void FilterMeshes()
    {
        GameObject owner = MadeObjects.Keep(new GameObject("Owner"));
        MeshFilter filter = owner.AddComponent<MeshFilter>();
        Mesh fresh = filter.mesh;
        MadeObjects.Keep(fresh);
        Check.That(fresh != null && fresh.vertexCount == 0, "no mesh gives a new empty one");

        Mesh shared = Quad();
        shared.name = "Quad";
        filter.sharedMesh = shared;
        Check.That(filter.sharedMesh == shared, "the reference itself");
        Mesh own = MadeObjects.Keep(filter.mesh);
        Check.That(own != shared, "a copy");
        Check.Equal("Quad Instance", own.name, "named after its source");
        Check.Equal(4, own.vertexCount, "with the source's vertices");
        Check.That(filter.mesh == own && filter.sharedMesh == own, "kept as the filter's mesh");
    }

    static Renderer NewRenderer(string className)
    {
        GameObject owner = MadeObjects.Keep(new GameObject("Drawn"));
        return (Renderer)owner.AddComponent(className);
    }

    public static void RendererMaterials()
    {
        Renderer renderer = NewRenderer("MeshRenderer");
        Check.That(renderer.sharedMaterial == null, "an empty list");
        Material a = NewMaterial(), b = NewMaterial(), c = NewMaterial();
        renderer.sharedMaterial = a;
        Check.Equal(1, renderer.sharedMaterials.Length, "one slot");

        renderer.materials = new Material[] { a, b, c };
        Material[] shared = renderer.sharedMaterials;
        Check.That(shared.Length == 3 && shared[0] == a && shared[1] == b && shared[2] == c, "in order");
        Check.Equal("material array is null",
                    Check.Throws<NullReferenceException>(() => renderer.materials = null, "materials"), "message");
        Check.Equal("material array is null",
                    Check.Throws<NullReferenceException>(() => renderer.sharedMaterials = null, "shared"), "message");
        renderer.sharedMaterials = new Material[] { a, null };
        Check.That(renderer.sharedMaterials[1] == null, "a null element leaves its slot empty");

        Material own = MadeObjects.Keep(renderer.material);
        Check.That(own != a, "the first read copies");
        Check.That(renderer.material == own && renderer.sharedMaterial == own, "later reads give the same copy");

        // Members the engine's own static batching uses, reached as it reaches them.
        const BindingFlags inside = BindingFlags.NonPublic | BindingFlags.Instance;
        typeof(Renderer).GetMethod("SetSubsetIndex", inside).Invoke(renderer, new object[] { 3, 0 });
        Check.Equal(4, renderer.sharedMaterials.Length, "grown to the index");
        int batchIndex = (int)typeof(Renderer).GetProperty("staticBatchIndex", inside).GetValue(renderer, null);
        Check.Equal(batchIndex != 0, renderer.isPartOfStaticBatch, "static batch");
        renderer.SetPropertyBlock(null);
    }

    public static void RendererValues()
    {
        Renderer renderer = NewRenderer("MeshRenderer");
        renderer.lightmapTilingOffset = new Vector4(0.5f, 0.25f, 0.125f, 1f);
        Check.Equal(new Vector4(0.5f, 0.25f, 0.125f, 1f), renderer.lightmapTilingOffset, "tiling and offset");

        SkinnedMeshRenderer skin = (SkinnedMeshRenderer)NewRenderer("SkinnedMeshRenderer");
        Bounds box = new Bounds(new Vector3(1, 2, 3), new Vector3(4, 4, 4));
        skin.localBounds = box;
        Check.Equal(box, skin.localBounds, "local bounds");
        skin.constantFlag = false;
        Check.That(skin.constantFlag, "fixed");
        skin.bones = new Transform[] { skin.transform, null };
        Check.That(skin.bones.Length == 2 && skin.bones[0] == skin.transform && skin.bones[1] == null, "null slot");
        skin.bones = null;
        Check.Equal(0, skin.bones.Length, "a null array empties the list");

        GameObject owner = MadeObjects.Keep(new GameObject("Effects"));
        Projector projector = owner.AddComponent<Projector>();
        projector.orthographicAlias = true;
        Check.That(projector.orthographic, "alias written");
        projector.orthographicSize = 7f;
        Check.Equal(7f, projector.orthographicSizeAlias, "alias read");
        LensFlare flare = owner.AddComponent<LensFlare>();
        flare.color = new Color(0.25f, 0.5f, 0.75f, 1f);
        Check.Equal(new Color(0.25f, 0.5f, 0.75f, 1f), flare.color, "flare colour");
    }

    static Renderer drawn;

    // A green quad over the middle half of a viewport seen through identity
    // matrices, on a renderer at the origin.
    public static void MakeDrawnQuad()
    {
        GameObject owner = MadeObjects.Keep(new GameObject("Quad"));
        MeshFilter filter = owner.AddComponent<MeshFilter>();
        drawn = (Renderer)owner.AddComponent("MeshRenderer");
        Mesh mesh = MadeObjects.Keep(new Mesh());
        mesh.vertices = new Vector3[] { new Vector3(-0.5f, -0.5f, 0), new Vector3(0.5f, -0.5f, 0),
                                        new Vector3(0.5f, 0.5f, 0), new Vector3(-0.5f, 0.5f, 0) };
        mesh.triangles = new int[] { 0, 1, 2, 0, 2, 3 };
        filter.sharedMesh = mesh;
        Material green = MadeObjects.Keep(Material.CreateFromShaderText(
            "Shader \"Cases/Green\" { SubShader { Pass { Cull Off Color (0,1,0,1) } } }"));
        MadeObjects.Keep(green.shader);
        drawn.sharedMaterial = green;
    }

    public static void RenderDrawnQuad(bool setPassFirst)
    {
        if (setPassFirst)
            Check.That(drawn.sharedMaterial.SetPass(0), "pass set");
        drawn.Render(0);
    }

    // The drawn quad's renderer with a block of its own, then, when asked, without.
    public static Renderer BlockOnDrawnQuad(bool removeAfter)
    {
        MaterialPropertyBlock block = new MaterialPropertyBlock();
        block.AddFloat(Shader.PropertyToID("_Gloss"), 0.5f);
        drawn.SetPropertyBlock(block);
        if (removeAfter)
            drawn.SetPropertyBlock(null);
        return drawn;
    }

    public static void DestroyedObjectsRaise()
    {
        Mesh mesh = new Mesh();
        GameObject owner = new GameObject("Gone");
        MeshFilter filter = owner.AddComponent<MeshFilter>();
        Renderer renderer = (Renderer)owner.AddComponent("MeshRenderer");
        Object.DestroyImmediate(mesh);
        Object.DestroyImmediate(owner);
        Check.Equal("", Check.Throws<NullReferenceException>(() => mesh.Clear(), "mesh"), "mesh message");
        Check.Equal("", Check.Throws<NullReferenceException>(() => filter.sharedMesh = null, "filter"), "filter message");
        Check.Equal("", Check.Throws<NullReferenceException>(() => renderer.enabled = true, "renderer"), "renderer message");
    }
}
