using System;
using System.Reflection;
using MirunEngine;
using Object = MirunEngine.Object;

// Renderers from C#; the test makes the game objects and reads the engine's side.
static class RendererCases
{
    const string Shader = "Shader \"Bind/Renderer\" { SubShader { Pass { } } }";

    public static void SharedMaterialAndCopies(Renderer renderer)
    {
        Material first = new Material(Shader);
        first.name = "M";
        Material second = new Material(first);
        Material third = new Material(first);
        renderer.sharedMaterials = new Material[] { first, second, third };
        renderer.sharedMaterial = third;
        Material[] shared = renderer.sharedMaterials;
        Check.Equal(3, shared.Length, "three materials stay three");
        Check.That(shared[0] == third && shared[1] == second, "slot 0 replaced");

        renderer.materials = new Material[0];
        Check.Equal(0, renderer.sharedMaterials.Length, "none");
        Check.Equal(null, renderer.sharedMaterial, "no shared material");
        renderer.material = first;
        Check.Equal(1, renderer.sharedMaterials.Length, "setting one on none makes one");

        Material copy = renderer.material;
        Check.Equal("M (Instance)", copy.name, "the renderer's copy");
        Check.That(copy == renderer.material, "the same copy the second time");
        Check.That(copy == renderer.sharedMaterial, "the copy is shared from then on");
        Check.Equal(1, renderer.materials.Length, "materials are the copies");

        string message = Check.Throws<NullReferenceException>(() => renderer.materials = null, "a null array");
        Check.Equal("material array is null", message, "its message");
        Check.Throws<NullReferenceException>(() => renderer.sharedMaterials = null, "a null shared array");
        foreach (Material made in new Material[] { first, second, third, copy })
        {
            Object.DestroyImmediate(made.shader);
            Object.DestroyImmediate(made);
        }
    }

    // The test reads the stored instance IDs afterwards.
    public static void DestroyedMaterials(Renderer renderer, Material live, Material dead)
    {
        Object.DestroyImmediate(dead);
        renderer.materials = new Material[] { live, dead };
        Check.Equal(null, renderer.sharedMaterials[1], "a destroyed element");
        renderer.sharedMaterial = dead;
        Check.Equal(null, renderer.sharedMaterial, "a destroyed material reads null");
    }

    public static void SubsetsLightmapsAndBlocks(Renderer renderer, MaterialPropertyBlock block)
    {
        renderer.sharedMaterials = new Material[2];
        MethodInfo setSubset = typeof(Renderer).GetMethod("SetSubsetIndex", BindingFlags.NonPublic | BindingFlags.Instance);
        setSubset.Invoke(renderer, new object[] { 5, 9 });
        setSubset.Invoke(renderer, new object[] { -1, 3 });
        Check.Equal(6, renderer.sharedMaterials.Length, "the list grows to the index");

        Check.Equal(-1, renderer.lightmapIndex, "no lightmap");
        renderer.lightmapIndex = 3;
        Check.Equal(3, renderer.lightmapIndex, "a lightmap");
        renderer.lightmapTilingOffset = new Vector4(2, 2, 0.5f, 0.25f);
        Check.Equal(new Vector4(2, 2, 0.5f, 0.25f), renderer.lightmapTilingOffset, "tiling and offset");
        renderer.castShadows = false;
        Check.Equal(false, renderer.castShadows, "cast shadows");
        Check.Equal(false, renderer.isPartOfStaticBatch, "not batched");

        block.AddFloat(7, 1f);
        renderer.SetPropertyBlock(block);
        block.AddFloat(8, 2f);
    }

    public static void ReferencesByInstanceID(Renderer renderer, Transform anchor)
    {
        renderer.lightProbeAnchor = anchor;
        Check.That(renderer.lightProbeAnchor == anchor, "the anchor");
        renderer.staticBatchRootTransform = anchor;
        Check.That(renderer.staticBatchRootTransform == anchor, "the batch root");
        Object.DestroyImmediate(anchor.gameObject);
        Check.Equal(null, renderer.lightProbeAnchor, "a destroyed anchor reads null");
        Bounds bounds = renderer.bounds;
        Check.Equal(Vector3.zero, bounds.center, "no mesh, no bounds");
    }

    public static void BoundsOfTheFiltersMesh(Renderer renderer)
    {
        Bounds bounds = renderer.bounds;
        Check.Equal(new Vector3(2f, 3f, 4f), bounds.center, "centre");
        Check.Equal(Vector3.one, bounds.extents, "extents");
    }

    public static void Lines(LineRenderer line)
    {
        line.SetVertexCount(2);
        line.SetPosition(1, Vector3.one);
        line.SetPosition(2, Vector3.one);
        line.SetColors(new Color(2f, 0.5f, -1f, 1f), new Color(0.2f, 0.2f, 0.2f, 0.2f));
        line.SetWidth(0.5f, 0.25f);
        line.useWorldSpace = false;
        Check.Equal(false, line.useWorldSpace, "local space");
    }

    public static void RenderWithoutAPass(Renderer renderer)
    {
        renderer.Render(0);
        Renderer dead = renderer;
        Object.DestroyImmediate(renderer);
        Check.Throws<NullReferenceException>(() => dead.lightmapIndex = 1, "a destroyed renderer");
    }

    public static void OtherComponents(TrailRenderer trail, Projector projector, Skybox skybox, LensFlare lensFlare, Flare flare)
    {
        trail.time = 2f;
        trail.startWidth = 0.5f;
        trail.endWidth = 0.25f;
        trail.autodestruct = true;
        Check.Equal(2f, trail.time, "trail time");
        Check.Equal(0.25f, trail.endWidth, "trail end width");
        Check.Equal(true, trail.autodestruct, "autodestruct");

        projector.fieldOfView = 45f;
        projector.orthographic = true;
        projector.ignoreLayers = 1 << 4;
        Check.Equal(45f, projector.fieldOfView, "field of view");
        Check.Equal(true, projector.orthographic, "orthographic");
        Check.Equal(16, projector.ignoreLayers, "ignored layers");
        Material material = new Material(Shader);
        projector.material = material;
        skybox.material = material;
        Check.That(projector.material == material && skybox.material == material, "materials");
        Object.DestroyImmediate(material.shader);
        Object.DestroyImmediate(material);
        Check.Equal(null, projector.material, "a destroyed material reads null");

        lensFlare.flare = flare;
        lensFlare.brightness = 0.5f;
        lensFlare.color = new Color(0f, 1f, 0f, 1f);
        Check.That(lensFlare.flare == flare, "the flare");
        Check.Equal(0.5f, lensFlare.brightness, "brightness");
        Check.Equal(new Color(0f, 1f, 0f, 1f), lensFlare.color, "colour");
    }

    public static void Skinned(SkinnedMeshRenderer skinned, Transform bone)
    {
        skinned.bones = new Transform[] { bone, null };
        Transform[] bones = skinned.bones;
        Check.Equal(2, bones.Length, "two bones");
        Check.That(bones[0] == bone && bones[1] == null, "a bone and an empty one");
        skinned.bones = null;
        Check.Equal(0, skinned.bones.Length, "no bones");
        Mesh mesh = new Mesh();
        skinned.sharedMesh = mesh;
        Check.That(skinned.sharedMesh == mesh, "the mesh");
        skinned.sharedMesh = null;
        Check.Equal(null, skinned.sharedMesh, "no mesh");
        Object.DestroyImmediate(mesh);
        skinned.quality = SkinQuality.Bone2;
        Check.Equal(SkinQuality.Bone2, skinned.quality, "quality");
        skinned.updateWhenOffscreen = false;
        skinned.localBounds = new Bounds(Vector3.one, new Vector3(2f, 2f, 2f));
        Check.Equal(Vector3.one, skinned.localBounds.center, "local bounds");
    }
}
