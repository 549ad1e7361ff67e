using System;
using System.Collections.Generic;
using System.Reflection;
using MirunEngine;
using Object = MirunEngine.Object;

// Immediate drawing, screen elements, frustum planes, lightmaps and text
// meshes made by scripts on the running engine; the test reads the device
// and destroys what a case made while the device lives.
static class ManagedImmediateCases
{
    const string Channels = "BindChannels { Bind \"Vertex\", vertex Bind \"Color\", color }";
    const string VertexColours =
        "Shader \"Cases/Vertex Colours\" { SubShader { Pass { Cull Off ZTest Always ZWrite Off " + Channels + " } } }";
    const string DepthTested =
        "Shader \"Cases/Depth Tested\" { SubShader { Pass { Cull Off ZTest LEqual ZWrite On " + Channels + " } } }";

    static readonly Color Red = new Color(1f, 0f, 0f, 1f);
    static readonly Color Green = new Color(0f, 1f, 0f, 1f);

    static void UsePass(string shaderText)
    {
        Material material = MadeObjects.Keep(Material.CreateFromShaderText(shaderText));
        MadeObjects.Keep(material.shader);
        Check.Equal(true, material.SetPass(0), "the pass");
    }

    static Matrix4x4 Translation(float x, float y, float z)
    {
        Matrix4x4 m = Matrix4x4.identity;
        m[0, 3] = x;
        m[1, 3] = y;
        m[2, 3] = z;
        return m;
    }

    // --- Immediate drawing ---

    public static void RedLowerLeftHalf()
    {
        UsePass(VertexColours);
        GL.LoadOrtho();
        GL.Begin(GL.TRIANGLES);
        GL.Color(Red);
        GL.Vertex(new Vector3(0f, 0f, 0f));
        GL.Vertex(new Vector3(1f, 0f, 0f));
        GL.Vertex(new Vector3(0f, 1f, 0f));
        GL.End();
    }

    // The device draws what it makes of them; scripts see no exception.
    public static void NonFiniteValuesPassAsGiven()
    {
        UsePass(VertexColours);
        GL.LoadOrtho();
        GL.Begin(GL.TRIANGLES);
        GL.Color(new Color(float.NaN, float.PositiveInfinity, 0f, 1f));
        GL.Vertex(new Vector3(float.NaN, 0f, 0f));
        GL.Vertex(new Vector3(float.PositiveInfinity, 1f, 0f));
        GL.Vertex(new Vector3(0f, float.NegativeInfinity, 0f));
        GL.End();
        Matrix4x4 broken = Matrix4x4.identity;
        broken[0, 0] = float.NaN;
        GL.MultMatrix(broken);
        Check.That(float.IsNaN(GL.modelview[0, 0]), "a NaN world matrix is kept");
    }

    // A quad over the whole viewport at clip depth z, with identity matrices.
    static void FullQuad(float z, Color colour)
    {
        GL.LoadProjectionMatrix(Matrix4x4.identity);
        GL.LoadIdentity();
        GL.MultMatrix(Matrix4x4.identity);
        UsePass(DepthTested);
        GL.Begin(GL.QUADS);
        GL.Color(colour);
        GL.Vertex3(-1f, -1f, z);
        GL.Vertex3(1f, -1f, z);
        GL.Vertex3(1f, 1f, z);
        GL.Vertex3(-1f, 1f, z);
        GL.End();
    }

    public static void NearRedQuad() { FullQuad(-0.5f, Red); }
    // At depth 0.99: drawn only where the depth buffer holds at least that.
    public static void FarGreenQuad() { FullQuad(0.98f, Green); }
    public static void ClearDepthOnly() { GL.Clear(true, false, new Color(0f, 0f, 1f, 1f)); }
    public static void ClearColourGreen() { GL.Clear(false, true, Green); }

    // --- Matrices ---

    public static void ModelviewIsViewTimesWorld()
    {
        GL.LoadIdentity();
        GL.MultMatrix(Matrix4x4.identity);
        Check.Equal(Matrix4x4.identity, GL.modelview, "both identities");

        Matrix4x4 world = Translation(1f, 2f, 3f);
        GL.MultMatrix(world);
        GL.LoadIdentity();
        Check.Equal(world, GL.modelview, "LoadIdentity leaves the world matrix");

        // A scale and a translation do not commute: the order shows.
        Matrix4x4 view = Matrix4x4.Scale(new Vector3(2f, 2f, 2f));
        GL.modelview = view;
        Check.Equal(view * world, GL.modelview, "view times world");
        GL.MultMatrix(world);
        Check.Equal(view * world, GL.modelview, "MultMatrix replaces the world matrix");
    }

    public static void PushChangePop()
    {
        GL.LoadProjectionMatrix(Translation(0f, 0f, 3f));
        GL.modelview = Translation(0f, 2f, 0f);
        GL.MultMatrix(Translation(1f, 0f, 0f));
        GL.PushMatrix();
        GL.LoadProjectionMatrix(Translation(0f, 0f, 30f));
        GL.modelview = Translation(0f, 20f, 0f);
        GL.MultMatrix(Translation(10f, 0f, 0f));
        GL.PopMatrix();
    }

    public static void PopWithoutPush()
    {
        for (int i = 0; i < 3; ++i)
            GL.PopMatrix();
    }

    public static void PixelMatrixOfFourValues() { GL.LoadPixelMatrix(0f, 320f, 0f, 480f); }

    public static void PixelMatrixArgsItself()
    {
        MethodInfo args = typeof(GL).GetMethod("LoadPixelMatrixArgs", BindingFlags.NonPublic | BindingFlags.Static);
        args.Invoke(null, new object[] { 0f, 320f, 0f, 480f });
    }

    public static void PixelMatrixOfTheCurrentCamera() { GL.LoadPixelMatrix(); }
    public static void ViewportOfHalves() { GL.Viewport(new Rect(10.5f, 20.4f, 100.6f, 50.5f)); }
    public static void SkyboxWithoutACamera() { GL.ClearWithSkybox(true, null); }

    // --- Screen elements ---

    static Camera Eye(Rect viewport)
    {
        GameObject owner = MadeObjects.Keep(new GameObject("Eye", typeof(Camera), typeof(GUILayer)));
        Camera eye = (Camera)owner.GetComponent(typeof(Camera));
        eye.rect = viewport;
        return eye;
    }

    // Placed by its position in the screen's fraction and the inset alone.
    static T Element<T>(string name, float x, float y, float z, float halfSize) where T : GUIElement
    {
        GameObject owner = MadeObjects.Keep(new GameObject(name, typeof(T)));
        owner.transform.position = new Vector3(x, y, z);
        owner.transform.localScale = Vector3.zero;
        T element = (T)owner.GetComponent(typeof(T));
        GUITexture texture = element as GUITexture;
        if (texture != null)
            texture.pixelInset = new Rect(-halfSize, -halfSize, 2f * halfSize, 2f * halfSize);
        return element;
    }

    static Vector3 PointOf(Rect pixels, float fractionX, float fractionY, float z)
    {
        return new Vector3(pixels.x + fractionX * pixels.width, pixels.y + fractionY * pixels.height, z);
    }

    public static void ElementHitTests()
    {
        Camera eye = Eye(new Rect(0f, 0f, 1f, 1f));
        Rect screen = eye.pixelRect;
        GUITexture box = Element<GUITexture>("Box", 0.5f, 0.5f, 0f, 8f);
        Rect r = box.GetScreenRect(eye);
        Check.Equal(new Rect(screen.x + 0.5f * screen.width - 8f, screen.y + 0.5f * screen.height - 8f, 16f, 16f), r,
                    "placed by its position and inset");

        Check.That(!box.HitTest(new Vector3(r.x - 0.5f, r.y + 1f, 0f), eye), "just left of it");
        Check.That(!box.HitTest(new Vector3(r.x + 1f, r.bottom + 0.5f, 0f), eye), "just above it");
        foreach (float z in new float[] { -100f, 0f, 7f })
            Check.That(box.HitTest(new Vector3(r.x + 1f, r.y + 1f, z), eye), "inside, z " + z);

        Check.Equal(box.GetScreenRect(eye), box.GetScreenRect(), "the whole screen without a camera");
        for (float x = r.x - 2f; x <= r.right + 2f; x += 1f)
        {
            Vector3 p = new Vector3(x, r.y + 0.5f * r.height, 0f);
            Check.Equal(box.HitTest(p, eye), box.HitTest(p), "the same hit without a camera at x " + x);
        }
    }

    public static void LayerHitTests()
    {
        Camera eye = Eye(new Rect(0f, 0f, 1f, 1f));
        GUILayer layer = (GUILayer)eye.GetComponent(typeof(GUILayer));
        Rect screen = eye.pixelRect;
        Vector3 centre = PointOf(screen, 0.5f, 0.5f, 0f);
        Check.Equal(null, layer.HitTest(centre), "nothing there yet");

        Element<GUITexture>("Back", 0.5f, 0.5f, 0f, 12f);
        GUITexture nearer = Element<GUITexture>("Nearer", 0.5f, 0.5f, 1f, 6f);
        Check.Equal(null, layer.HitTest(centre), "not before the layer has drawn them");
        eye.Render();
        Check.That(ReferenceEquals(nearer, layer.HitTest(centre)), "the greater z");
        Check.Equal(null, layer.HitTest(PointOf(screen, 0.1f, 0.1f, 0f)), "an empty area");

        // Elements are found in the order of their instance IDs.
        GUITexture twin = Element<GUITexture>("Twin", 0.5f, 0.5f, 1f, 6f);
        eye.Render();
        GUITexture front = nearer.ReadInstanceID() < twin.ReadInstanceID() ? nearer : twin;
        Check.That(ReferenceEquals(front, layer.HitTest(centre)), "the first found of equal z");

        GUITexture ignored = Element<GUITexture>("Ignored", 0.5f, 0.5f, 5f, 6f);
        ignored.gameObject.layer = 2;
        eye.Render();
        Check.That(ReferenceEquals(front, layer.HitTest(centre)), "layer 2 never counts");

        Element<GUITexture>("Right", 0.75f, 0.5f, 9f, 6f);
        eye.Render();
        Vector3 right = PointOf(screen, 0.75f, 0.5f, 0f);
        Check.That(layer.HitTest(right) != null, "hit while the camera covers it");
        eye.rect = new Rect(0f, 0f, 0.5f, 1f);
        Check.Equal(null, layer.HitTest(right), "outside the camera's viewport");
    }

    public static void ElementValuesReadBack()
    {
        GUIText label = Element<GUIText>("Label", 0.5f, 0.5f, 0f, 0f);
        label.pixelOffset = new Vector2(3f, -2f);
        Check.Equal(new Vector2(3f, -2f), label.pixelOffset, "pixel offset");

        GUITexture box = Element<GUITexture>("Box", 0.5f, 0.5f, 0f, 0f);
        box.color = new Color(0.25f, 0.5f, 0.75f, 1f);
        box.pixelInset = new Rect(-1f, 2f, 30f, 40f);
        Check.Equal(new Color(0.25f, 0.5f, 0.75f, 1f), box.color, "colour");
        Check.Equal(new Rect(-1f, 2f, 30f, 40f), box.pixelInset, "inset");
    }

    public static void TextMeshValues()
    {
        TextMesh mesh = (TextMesh)MadeObjects.Keep(new GameObject("Words", typeof(TextMesh))).GetComponent(typeof(TextMesh));
        string words = "Gr\u00fc\u00dfe, \u4e16\u754c \u2713 \U0001F600";
        mesh.text = words;
        Check.Equal(words, mesh.text, "text beyond ASCII");
        mesh.font = null;
        Check.That(mesh.font == null, "no font of its own and no built-in one");
        foreach (TextAlignment alignment in Enum.GetValues(typeof(TextAlignment)))
        {
            mesh.alignment = alignment;
            Check.Equal(alignment, mesh.alignment, "alignment " + alignment);
        }
        foreach (TextAnchor anchor in Enum.GetValues(typeof(TextAnchor)))
        {
            mesh.anchor = anchor;
            Check.Equal(anchor, mesh.anchor, "anchor " + anchor);
        }
    }

    public static void DestroyedObjectsRaise()
    {
        GUITexture box = Element<GUITexture>("Box", 0.5f, 0.5f, 0f, 4f);
        GUIText label = Element<GUIText>("Label", 0.5f, 0.5f, 0f, 0f);
        GUILayer layer = (GUILayer)Eye(new Rect(0f, 0f, 1f, 1f)).GetComponent(typeof(GUILayer));
        TextMesh mesh = (TextMesh)MadeObjects.Keep(new GameObject("Words", typeof(TextMesh))).GetComponent(typeof(TextMesh));
        foreach (Component each in new Component[] { box, label, layer, mesh })
            Object.DestroyImmediate(each.gameObject);

        Dictionary<string, Action> uses = new Dictionary<string, Action>();
        uses["element hit"] = () => box.HitTest(Vector3.zero);
        uses["element rectangle"] = () => box.GetScreenRect();
        uses["texture colour"] = () => { Color c = box.color; };
        uses["text offset"] = () => label.pixelOffset = Vector2.zero;
        uses["layer hit"] = () => layer.HitTest(Vector3.zero);
        uses["text mesh"] = () => mesh.text = "x";
        foreach (KeyValuePair<string, Action> use in uses)
            Check.Equal("", Check.Throws<NullReferenceException>(use.Value, use.Key), use.Key + ": an empty message");
    }

    // --- Frustum planes ---

    public static void PlanesOfTheIdentity()
    {
        Plane[] planes = GeometryUtility.CalculateFrustumPlanes(Matrix4x4.identity);
        Vector3[] normals = {
            new Vector3(1f, 0f, 0f), new Vector3(-1f, 0f, 0f), new Vector3(0f, 1f, 0f),
            new Vector3(0f, -1f, 0f), new Vector3(0f, 0f, 1f), new Vector3(0f, 0f, -1f)
        };
        Check.Equal(6, planes.Length, "six planes");
        for (int i = 0; i < 6; ++i)
        {
            Check.Equal(normals[i], planes[i].normal, "normal " + i);
            Check.Equal(1f, planes[i].distance, "distance " + i);
        }
    }

    public static void PlanesOfACamera()
    {
        Camera eye = Eye(new Rect(0f, 0f, 1f, 1f));
        eye.transform.position = new Vector3(1f, 2f, 3f);
        eye.fieldOfView = 40f;
        Plane[] ofCamera = GeometryUtility.CalculateFrustumPlanes(eye);
        Plane[] ofMatrix = GeometryUtility.CalculateFrustumPlanes(eye.projectionMatrix * eye.worldToCameraMatrix);
        for (int i = 0; i < 6; ++i)
        {
            Check.Equal(ofMatrix[i].normal, ofCamera[i].normal, "normal " + i);
            Check.Equal(ofMatrix[i].distance, ofCamera[i].distance, "distance " + i);
        }
        Vector3 size = new Vector3(0.5f, 0.5f, 0.5f);
        Check.Equal(true, GeometryUtility.TestPlanesAABB(ofCamera, new Bounds(new Vector3(1f, 2f, 3f) + new Vector3(0f, 0f, 10f), size)),
                    "in front of the camera (it looks down +z)");
        Check.Equal(false, GeometryUtility.TestPlanesAABB(ofCamera, new Bounds(new Vector3(1f, 2f, -10f), size)),
                    "behind it");
    }

    public static void BoxesAgainstPlanes()
    {
        Plane[] cube = GeometryUtility.CalculateFrustumPlanes(Matrix4x4.identity);
        Vector3 unit = new Vector3(1f, 1f, 1f);
        Bounds behindFar = new Bounds(new Vector3(0f, 0f, 3f), unit);
        Check.Equal(true, GeometryUtility.TestPlanesAABB(new Plane[0], behindFar), "no planes");
        Check.Equal(false, GeometryUtility.TestPlanesAABB(cube, behindFar), "wholly behind the far plane alone");
        Check.Equal(true, GeometryUtility.TestPlanesAABB(cube, new Bounds(new Vector3(0f, 0f, 1f), unit)),
                    "straddling the far plane");

        Bounds inside = new Bounds(Vector3.zero, unit);
        Plane excluding = new Plane(new Vector3(0f, 0f, -1f), -10f);
        Plane[] many = new Plane[33];
        for (int i = 0; i < many.Length; ++i)
            many[i] = cube[0];
        many[32] = excluding;
        Check.Equal(true, GeometryUtility.TestPlanesAABB(many, inside), "a 33rd plane is not tested");
        many[31] = excluding;
        Check.Equal(false, GeometryUtility.TestPlanesAABB(many, inside), "the 32nd is");
    }

    // --- Lightmaps and probes ---

    public static void LightmapRecords()
    {
        Texture2D near = MadeObjects.Keep(new Texture2D(2, 2));
        Texture2D far = MadeObjects.Keep(new Texture2D(2, 2));
        LightmapData data = new LightmapData();
        Check.That(data.lightmap == null && data.directLightmap == null && data.indirectLightmap == null,
                   "a new record holds no textures");
        data.directLightmap = far;
        Check.That(ReferenceEquals(far, data.lightmap), "directLightmap writes lightmap");
        data.indirectLightmap = near;

        LightmapSettings.lightmaps = new LightmapData[] { data };
        LightmapData[] read = LightmapSettings.lightmaps;
        LightmapSettings.lightmaps = new LightmapData[0];
        Check.Equal(1, read.Length, "one pair");
        Check.That(!ReferenceEquals(data, read[0]), "a new record");
        Check.That(read[0].lightmap == far && read[0].indirectLightmap == near, "the same textures");
    }

    public static void ProbeGroupsKeepNoPositions()
    {
        LightProbeGroup group =
            (LightProbeGroup)MadeObjects.Keep(new GameObject("Probes", typeof(LightProbeGroup))).GetComponent(typeof(LightProbeGroup));
        group.probePositions = new Vector3[] { Vector3.zero, new Vector3(1f, 2f, 3f) };
        Check.Equal(0, group.probePositions.Length, "empty after a write");
    }
}
