using System;
using System.Reflection;
using MirunEngine;
using Object = MirunEngine.Object;

// Static batching run by scripts on the engine: scenes of quads and cubes
// under a root, batched through StaticBatchingUtility and the combiner.
static class ManagedStaticBatchingCases
{
    const BindingFlags Inside = BindingFlags.NonPublic | BindingFlags.Public | BindingFlags.Static;
    static readonly Assembly Engine = typeof(Mesh).Assembly;
    static readonly Type Combiner = Engine.GetType("MirunEngine.StaticBatchCombiner");
    static readonly Type SubsetUtility = Engine.GetType("MirunEngine.MeshSubsetCombineUtility");
    static readonly Type MeshInstance = Engine.GetType("MirunEngine.MeshSubsetCombineUtility+MeshInstance");
    static readonly Type SubMeshInstance = Engine.GetType("MirunEngine.MeshSubsetCombineUtility+SubMeshInstance");

    static Material Coloured(string colour)
    {
        Material material = MadeObjects.Keep(Material.CreateFromShaderText(
            "Shader \"Cases/Batched\" { SubShader { Pass { Cull Back Color " + colour + " } } }"));
        MadeObjects.Keep(material.shader);
        return material;
    }

    // A unit quad facing the camera that looks along +z.
    static Mesh Quad()
    {
        Mesh mesh = MadeObjects.Keep(new Mesh());
        mesh.vertices = new Vector3[] { new Vector3(-0.5f, -0.5f, 0), new Vector3(0.5f, -0.5f, 0),
                                        new Vector3(0.5f, 0.5f, 0), new Vector3(-0.5f, 0.5f, 0) };
        mesh.triangles = new int[] { 0, 2, 1, 0, 3, 2 };
        return mesh;
    }

    // A unit cube whose faces wind as the quad's does, seen from outside.
    static Mesh Cube()
    {
        Mesh mesh = MadeObjects.Keep(new Mesh());
        Vector3[] corners = new Vector3[8];
        for (int i = 0; i < 8; ++i)
            corners[i] = new Vector3((i & 1) != 0 ? 0.5f : -0.5f, (i & 2) != 0 ? 0.5f : -0.5f, (i & 4) != 0 ? 0.5f : -0.5f);
        mesh.vertices = corners;
        mesh.triangles = new int[] { 0, 3, 1, 0, 2, 3, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                     2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5 };
        return mesh;
    }

    // A mesh of that many vertices and one triangle.
    static Mesh Sized(int vertexCount)
    {
        Mesh mesh = MadeObjects.Keep(new Mesh());
        mesh.vertices = new Vector3[vertexCount];
        mesh.triangles = new int[] { 0, 1, 2 };
        return mesh;
    }

    static GameObject Root(string name)
    {
        return MadeObjects.Keep(new GameObject(name));
    }

    static GameObject Drawn(string name, GameObject parent, Mesh mesh, params Material[] materials)
    {
        GameObject gameObject = MadeObjects.Keep(new GameObject(name));
        if (parent != null)
            gameObject.transform.parent = parent.transform;
        gameObject.AddComponent<MeshFilter>().sharedMesh = mesh;
        Renderer renderer = (Renderer)gameObject.AddComponent("MeshRenderer");
        renderer.sharedMaterials = materials;
        return gameObject;
    }

    static Mesh MeshOf(GameObject gameObject)
    {
        return gameObject.GetComponent<MeshFilter>().sharedMesh;
    }

    // The object's mesh, kept for destruction when it is a batch.
    static Mesh BatchOf(GameObject gameObject)
    {
        Mesh mesh = MeshOf(gameObject);
        if (gameObject.renderer.isPartOfStaticBatch)
            MadeObjects.Keep(mesh);
        return mesh;
    }

    static int StaticBatchIndex(Renderer renderer)
    {
        return (int)typeof(Renderer).GetProperty("staticBatchIndex", BindingFlags.NonPublic | BindingFlags.Instance)
            .GetValue(renderer, null);
    }

    static object CallInside(Type type, string method, params object[] arguments)
    {
        return type.GetMethod(method, Inside).Invoke(null, arguments);
    }

    public static void OneObjectIsNotBatched()
    {
        GameObject root = Root("Root");
        Mesh quad = Quad();
        Material red = Coloured("(1,0,0,1)");
        GameObject only = Drawn("Only", root, quad, red);
        StaticBatchingUtility.Combine(root);
        Check.That(MeshOf(only) == quad, "its own mesh");
        Check.That(only.renderer.sharedMaterials.Length == 1 && only.renderer.sharedMaterial == red, "its materials");
        Check.Equal(0, StaticBatchIndex(only.renderer), "not in a batch");
        Check.That(!only.renderer.isPartOfStaticBatch, "not part of a batch");
    }

    // Objects of the given vertex counts under one root, kept in that order
    // by their lightmap indices; their meshes after batching.
    static Mesh[] BatchSized(string rootName, params int[] vertexCounts)
    {
        GameObject root = Root(rootName);
        Material material = Coloured("(1,1,1,1)");
        GameObject[] objects = new GameObject[vertexCounts.Length];
        Mesh[] own = new Mesh[vertexCounts.Length];
        for (int i = 0; i < vertexCounts.Length; ++i)
        {
            own[i] = Sized(vertexCounts[i]);
            objects[i] = Drawn("Part " + i, root, own[i], material);
            objects[i].renderer.lightmapIndex = i;
        }
        StaticBatchingUtility.Combine(root);
        Mesh[] meshes = new Mesh[objects.Length];
        for (int i = 0; i < objects.Length; ++i)
        {
            meshes[i] = BatchOf(objects[i]);
            Check.Equal(meshes[i] != own[i], objects[i].renderer.isPartOfStaticBatch, "batched " + i);
        }
        return meshes;
    }

    public static void BatchesSplitAtTheVertexLimit()
    {
        Mesh[] three = BatchSized("Three", 30000, 30000, 30000);
        Check.That(three[0] == three[1], "the first two share a mesh");
        Check.Equal(60000, three[0].vertexCount, "both meshes' vertices");
        Check.That(three[0].name.Contains("Three"), "named with the root: " + three[0].name);
        Check.Equal(30000, three[2].vertexCount, "the third alone keeps its mesh");
        Check.That(!three[2].name.Contains("Three"), "not a batch");

        Mesh[] four = BatchSized("Four", 30000, 30000, 30000, 30000);
        Check.That(four[0] == four[1] && four[2] == four[3] && four[0] != four[2], "two batches");
        string first = four[0].name, second = four[2].name;
        Check.That(second.StartsWith(first) && second.Length > first.Length + 1 && second.EndsWith("2"),
                   "the second named after the first: " + first + " / " + second);

        // The third object alone makes an unbuilt batch that still takes a number.
        Mesh[] five = BatchSized("Five", 30000, 30000, 30000, 40000, 1000);
        Check.That(five[3] == five[4] && five[3] != five[0], "the last two share a mesh");
        Check.That(five[3].name.StartsWith(five[0].name) && five[3].name.EndsWith("3"), "third number: " + five[3].name);

        Mesh[] full = BatchSized("Full", 34000, 30000);
        Check.That(full[0] == full[1] && full[0].vertexCount == 64000, "exactly the limit is one batch");
        Mesh[] over = BatchSized("Over", 34000, 30001);
        Check.That(over[0] != over[1], "one past the limit is two unbuilt batches");
    }

    public static void SurplusMaterialsAreDropped()
    {
        GameObject root = Root("Root");
        Mesh twoParts = Quad();
        twoParts.subMeshCount = 2;
        twoParts.SetTriangles(new int[] { 0, 2, 1 }, 0);
        twoParts.SetTriangles(new int[] { 0, 3, 2 }, 1);
        Material a = Coloured("(1,0,0,1)"), b = Coloured("(0,1,0,1)"), c = Coloured("(0,0,1,1)");
        GameObject three = Drawn("Three materials", root, twoParts, a, b, c);
        Drawn("One material", root, Quad(), a);
        StaticBatchingUtility.Combine(root);
        Material[] kept = three.renderer.sharedMaterials;
        Check.That(kept.Length == 2 && kept[0] == a && kept[1] == b, "the first two materials");
        Check.Equal(3, BatchOf(three).subMeshCount, "two parts of the first, one of the second");
    }

    public static void MirroringFollowsTheNegativeScaleAxes()
    {
        Vector3[] scales = { new Vector3(1, 1, 1), new Vector3(-1, 1, 1), new Vector3(1, -1, 1), new Vector3(-1, -1, 1),
                             new Vector3(-1, -1, -1), new Vector3(2, -0.5f, 3) };
        bool[] mirrored = { false, true, true, false, true, true };
        GameObject parent = Root("Parent");
        GameObject child = Root("Child");
        child.transform.parent = parent.transform;
        for (int i = 0; i < scales.Length; ++i)
        {
            // Split between parent and child: the scale that counts is the world's.
            parent.transform.localScale = new Vector3(scales[i].x, 1, 1);
            child.transform.localScale = new Vector3(1, scales[i].y, scales[i].z);
            Check.Equal(mirrored[i], (bool)CallInside(Combiner, "IsMirrored", child.transform), "scale " + scales[i]);
        }
    }

    // Batched together: the two plain objects; every other one is left as it was.
    public static void UnbatchableObjectsAreSkippedQuietly()
    {
        GameObject root = Root("Root");
        Material red = Coloured("(1,0,0,1)");
        Mesh quad = Quad();
        GameObject earlierA = Drawn("Earlier A", root, quad, red);
        GameObject earlierB = Drawn("Earlier B", root, quad, red);
        StaticBatchingUtility.Combine(root);
        Mesh earlier = BatchOf(earlierA);

        GameObject plainA = Drawn("Plain A", root, quad, red);
        GameObject plainB = Drawn("Plain B", root, quad, red);
        GameObject noFilter = MadeObjects.Keep(new GameObject("No filter"));
        noFilter.transform.parent = root.transform;
        ((Renderer)noFilter.AddComponent("MeshRenderer")).sharedMaterial = red;
        GameObject noMesh = Drawn("No mesh", root, null, red);
        GameObject noRenderer = MadeObjects.Keep(new GameObject("No renderer"));
        noRenderer.transform.parent = root.transform;
        noRenderer.AddComponent<MeshFilter>().sharedMesh = quad;
        GameObject disabled = Drawn("Disabled", root, quad, red);
        disabled.renderer.enabled = false;
        GameObject goneMesh = Drawn("Destroyed mesh", root, Quad(), red);
        Object.DestroyImmediate(MeshOf(goneMesh));

        StaticBatchingUtility.Combine(root);
        Mesh batch = BatchOf(plainA);
        Check.That(batch != quad && batch != earlier && MeshOf(plainB) == batch, "the plain two batched anew");
        Check.Equal(8, batch.vertexCount, "of those two only");
        Check.That(MeshOf(earlierA) == earlier && MeshOf(earlierB) == earlier, "already batched: left in their batch");
        Check.That(MeshOf(noMesh) == null && MeshOf(noRenderer) == quad && MeshOf(disabled) == quad, "left as they were");
        Check.That(!disabled.renderer.isPartOfStaticBatch && !noFilter.renderer.isPartOfStaticBatch, "not batched");

        GameObject destroyed = Drawn("Destroyed", root, quad, red);
        Object.DestroyImmediate(destroyed);
        GameObject lateA = Drawn("Late A", root, quad, red);
        GameObject lateB = Drawn("Late B", root, quad, red);
        StaticBatchingUtility.Combine(new GameObject[] { lateA, null, destroyed, lateB }, root);
        Check.That(BatchOf(lateA) == MeshOf(lateB) && lateA.renderer.isPartOfStaticBatch, "null and destroyed entries skipped");
    }

    public static void ARendererWithoutMaterialDoesNotStopTheSort()
    {
        GameObject root = Root("Root");
        Material red = Coloured("(1,0,0,1)"), green = Coloured("(0,1,0,1)");
        Mesh quad = Quad();
        GameObject[] objects = { Drawn("Red", root, quad, red), Drawn("Bare", root, quad),
                                 Drawn("Green", root, quad, green), Drawn("Empty slot", root, quad, new Material[1]) };
        StaticBatchingUtility.Combine(objects, root);
        foreach (GameObject gameObject in objects)
            if (gameObject.renderer.sharedMaterials.Length != 0)
                Check.That(gameObject.renderer.isPartOfStaticBatch && BatchOf(gameObject) != quad, gameObject.name + " batched");
    }

    struct SortKey
    {
        public int material, lightmap;
    }

    public static void TheGivenArrayIsLeftInBatchOrder()
    {
        GameObject root = Root("Root");
        Material first = Coloured("(1,0,0,1)"), second = Coloured("(0,1,0,1)");
        Mesh quad = Quad();
        Material[] materials = { second, first, null, second, first, null, second };
        int[] lightmaps = { 2, 1, 0, 0, 0, 3, 1 };
        GameObject[] objects = new GameObject[materials.Length + 1];
        for (int i = 0; i < materials.Length; ++i)
        {
            objects[i] = Drawn("Object " + i, root, quad, materials[i]);
            objects[i].renderer.lightmapIndex = lightmaps[i];
        }
        objects[materials.Length] = MadeObjects.Keep(new GameObject("Without a renderer"));

        StaticBatchingUtility.Combine(objects, root);
        SortKey previous = new SortKey { material = int.MinValue, lightmap = int.MinValue };
        foreach (GameObject gameObject in objects)
        {
            // Keys as assigned above: a missing renderer has no lightmap, a missing material key 0.
            int at = Array.IndexOf(objects, gameObject);
            Renderer renderer = gameObject.renderer;
            SortKey key;
            key.material = renderer == null || renderer.sharedMaterial == null ? 0 : renderer.sharedMaterial.ReadInstanceID();
            key.lightmap = renderer == null ? -1 : renderer.lightmapIndex;
            Check.That(key.material > previous.material || (key.material == previous.material && key.lightmap >= previous.lightmap),
                       "in order at " + at);
            previous = key;
        }
    }

    static Mesh StripQuad()
    {
        Mesh mesh = Quad();
        mesh.SetTriangleStrip(new int[] { 0, 3, 1, 2 }, 0);
        return mesh;
    }

    public static void BothEntriesAskForStripsAndCombineBelowTakesEveryObjectUnderTheRoot()
    {
        GameObject root = Root("Root");
        Material red = Coloured("(1,0,0,1)");
        GameObject moving = Drawn("Not static", root, StripQuad(), red);
        GameObject still = Drawn("Static", root, StripQuad(), red);
        still.isStatic = true;
        GameObject outsideA = Drawn("Outside A", null, StripQuad(), red);
        GameObject outsideB = Drawn("Outside B", null, StripQuad(), red);
        StaticBatchingUtility.Combine(root);
        Mesh batch = BatchOf(moving);
        Check.That(MeshOf(still) == batch && batch.vertexCount == 8, "both below the root, static or not");
        Check.Equal(4, batch.GetTriangleStrip(0).Length, "kept as a strip");
        Check.That(!outsideA.renderer.isPartOfStaticBatch && !outsideB.renderer.isPartOfStaticBatch, "outside the root");
        // A destroyed root counts as none: world space, and no name of its own.
        GameObject goneRoot = new GameObject("Gone root");
        Object.DestroyImmediate(goneRoot);
        outsideB.transform.position = new Vector3(5, 0, 0);
        outsideB.renderer.lightmapIndex = 1;
        StaticBatchingUtility.Combine(new GameObject[] { outsideA, outsideB }, goneRoot);
        Mesh given = BatchOf(outsideA);
        Check.That(MeshOf(outsideB) == given && given.GetTriangleStrip(1).Length == 4, "given objects batched as strips");
        Check.That(!given.name.Contains("Gone root"), "no root's name: " + given.name);
        Check.Equal(new Vector3(5.5f, 0.5f, 0), given.vertices[6], "in world space");

        // The player keeps no static flag: asked for static objects only, it finds none.
        GameObject onlyStatic = Root("Only static");
        GameObject[] marked = { Drawn("Static A", onlyStatic, StripQuad(), red), Drawn("Static B", onlyStatic, StripQuad(), red) };
        foreach (GameObject gameObject in marked)
            gameObject.isStatic = true;
        CallInside(Combiner, "CollectAndCombine", onlyStatic, true, false);
        Check.That(!marked[0].renderer.isPartOfStaticBatch && !marked[1].renderer.isPartOfStaticBatch, "none static");
        CallInside(Combiner, "CollectAndCombine", onlyStatic, false, false);
        Mesh listBatch = BatchOf(marked[0]);
        Check.That(MeshOf(marked[1]) == listBatch, "both without the static test");
        Check.Equal(0, listBatch.GetTriangleStrip(0).Length, "lists asked for");
        Check.Equal(6, listBatch.GetTriangles(0).Length, "one quad's list");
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

    static void Near(Vector3 expected, Vector3 actual, string what)
    {
        Check.That(Vector3.Distance(expected, actual) < 1e-5f, what + ": " + actual);
    }

    public static void ManagedVertexCombineFillsMissingChannels()
    {
        Mesh bare = Quad();
        bare.uv = new Vector2[] { new Vector2(0.25f, 0.25f), new Vector2(1, 0), new Vector2(1, 1), new Vector2(0, 1) };
        Mesh full = Quad();
        full.normals = new Vector3[] { new Vector3(0, 0, -1), new Vector3(0, 0, -1), new Vector3(0, 0, -1), new Vector3(0, 0, -1) };
        full.colors = new Color[] { new Color(1, 0, 0, 1), new Color(1, 0, 0, 1), new Color(1, 0, 0, 1), new Color(1, 0, 0, 1) };
        Matrix4x4 stretched = Matrix4x4.TRS(new Vector3(3, 0, 0), Quaternion.identity, new Vector3(2, 4, 8));
        Array meshes = Records(MeshInstance,
            Record(MeshInstance, "mesh", bare, "transform", Matrix4x4.identity, "lightmapTilingOffset", new Vector4(2, 2, 0.5f, 0.5f)),
            Record(MeshInstance, "mesh", full, "transform", stretched, "lightmapTilingOffset", new Vector4(1, 1, 0, 0)));
        Mesh combined = MadeObjects.Keep((Mesh)CallInside(SubsetUtility, "CombineVertices", meshes, "Managed"));

        Check.Equal("Managed", combined.name, "named");
        Check.Equal(8, combined.vertexCount, "both meshes");
        Near(new Vector3(4, 2, 0), combined.vertices[6], "moved and stretched");
        Near(new Vector3(0, 1, 0), combined.normals[0], "up for a mesh without normals");
        Near(new Vector3(0, 0, -1), combined.normals[5], "turned and of unit length");
        Check.Equal(new Color(1, 1, 1, 1), combined.colors[3], "white for a mesh without colours");
        Check.Equal(new Color(1, 0, 0, 1), combined.colors[4], "copied");
        Check.Equal(new Vector2(1, 1), combined.uv2[0], "the first set placed in the lightmap");
        Check.Equal(new Vector2(0, 0), combined.uv[4], "a mesh without coordinates");
        Check.Equal(0, combined.tangents.Length, "no mesh has tangents");
    }

    // Logs an error: the second mesh has no coordinates for its lightmap.
    public static void ManagedVertexCombineWithoutCoordinates()
    {
        Mesh withUv = Quad();
        withUv.uv = new Vector2[4];
        Array meshes = Records(MeshInstance,
            Record(MeshInstance, "mesh", withUv, "transform", Matrix4x4.identity, "lightmapTilingOffset", new Vector4(1, 1, 0, 0)),
            Record(MeshInstance, "mesh", Quad(), "transform", Matrix4x4.identity, "lightmapTilingOffset", new Vector4(0.5f, 0.5f, 0, 0)));
        Mesh combined = MadeObjects.Keep((Mesh)CallInside(SubsetUtility, "CombineVertices", meshes, "Bare"));
        Check.Equal(8, combined.uv2.Length, "a lightmap set all the same");
    }

    public static void ManagedIndexCombineOffsetsAndTurnsMirroredParts()
    {
        GameObject owner = Root("Owner");
        Mesh list = Quad();
        Mesh strip = StripQuad();
        Mesh target = MadeObjects.Keep(new Mesh());
        target.vertices = new Vector3[12];
        object[] arguments = { Records(SubMeshInstance,
            Record(SubMeshInstance, "mesh", strip, "vertexOffset", 0, "gameObject", owner, "subMeshIndex", 0, "mirrored", false),
            Record(SubMeshInstance, "mesh", strip, "vertexOffset", 4, "gameObject", owner, "subMeshIndex", 0, "mirrored", true)),
            true, target };
        CallInside(SubsetUtility, "CombineIndices", arguments);
        Check.Equal(2, target.subMeshCount, "one submesh per record");
        Check.Equal("0 3 1 2", string.Join(" ", Array.ConvertAll(target.GetTriangleStrip(0), i => i.ToString())), "a strip as it was");
        Check.Equal("4 4 7 5 6", string.Join(" ", Array.ConvertAll(target.GetTriangleStrip(1), i => i.ToString())),
                    "a mirrored strip starts with its first index twice");

        arguments = new object[] { Records(SubMeshInstance,
            Record(SubMeshInstance, "mesh", strip, "vertexOffset", 0, "gameObject", owner, "subMeshIndex", 0, "mirrored", false),
            Record(SubMeshInstance, "mesh", list, "vertexOffset", 8, "gameObject", owner, "subMeshIndex", 0, "mirrored", true)),
            true, target };
        CallInside(SubsetUtility, "CombineIndices", arguments);
        Check.Equal(0, target.GetTriangleStrip(0).Length, "a part without a strip makes every part a list");
        Check.Equal(6, target.GetTriangles(0).Length, "the strip as a list");
        Check.Equal("10 11 8 9 10 8", string.Join(" ", Array.ConvertAll(target.GetTriangles(1), i => i.ToString())),
                    "a mirrored list backwards");
    }

    // The pixel scene: a quad, a cube turned to show two faces, and two
    // mirrored quads, one of them turned round twice, under a root that is
    // itself moved and turned; every material culls back faces.
    static GameObject sceneRoot;

    public static void MakeBatchScene()
    {
        sceneRoot = Root("Scene root");
        sceneRoot.transform.position = new Vector3(0.25f, 0.1f, 0);
        sceneRoot.transform.rotation = Quaternion.Euler(0, 0, 10);
        GameObject quad = Drawn("Quad", sceneRoot, Quad(), Coloured("(1,0,0,1)"));
        quad.transform.position = new Vector3(-1.2f, 1, 0);
        GameObject cube = Drawn("Cube", sceneRoot, Cube(), Coloured("(0,1,0,1)"));
        cube.transform.position = new Vector3(1.2f, 1, 0);
        cube.transform.rotation = Quaternion.Euler(20, 35, 0);
        GameObject mirrored = Drawn("Mirrored", sceneRoot, Quad(), Coloured("(0,0,1,1)"));
        mirrored.transform.position = new Vector3(-1.2f, -1.2f, 0);
        mirrored.transform.localScale = new Vector3(-1.5f, 1, 1);
        GameObject twice = Drawn("Turned twice", sceneRoot, Quad(), Coloured("(1,1,0,1)"));
        twice.transform.position = new Vector3(1.2f, -1.2f, 0);
        twice.transform.localScale = new Vector3(-1, -1, 1);
    }

    public static void BatchTheScene()
    {
        StaticBatchingUtility.Combine(sceneRoot);
        foreach (Transform child in new Transform[] { sceneRoot.transform.GetChild(0), sceneRoot.transform.GetChild(1),
                                                      sceneRoot.transform.GetChild(2), sceneRoot.transform.GetChild(3) })
        {
            Check.That(child.gameObject.renderer.isPartOfStaticBatch, child.name + " batched");
            BatchOf(child.gameObject);
        }
    }
}
