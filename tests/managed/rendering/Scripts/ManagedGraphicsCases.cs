using System;
using System.Collections.Generic;
using System.Reflection;
using System.Threading;
using MirunEngine;
using Object = MirunEngine.Object;

// Render textures, property blocks, line renderers and Graphics on the
// running engine and its device; the test destroys what a case made while
// the device lives. Drawn cases leave their pixels for the test to read.
static class ManagedGraphicsCases
{
    const string Red = "Shader \"Cases/Red\" { SubShader { Pass { Cull Off ZTest Always Color (1,0,0,1) } } }";
    const string VertexColour = "Shader \"Cases/VertexColour\" { SubShader { Pass { Cull Off ZTest Always " +
                                "BindChannels { Bind \"Vertex\", vertex Bind \"Color\", color } } } }";
    const string Copy = "Shader \"Cases/Copy\" { Properties { _MainTex (\"\", 2D) = \"white\" {} } " +
                        "SubShader { Pass { Cull Off ZTest Always ZWrite Off SetTexture [_MainTex] { combine texture } } } }";
    // Paints its _Tint over whatever it draws, wherever the mesh lies.
    const string Tinted = "Shader \"Cases/Tinted\" { Properties { _Tint (\"Tint\", Color) = (0,0,1,1) } " +
                          "SubShader { Pass { Cull Off ZTest Always Program \"vp\" { SubProgram \"gles \" { \"!!GLES#ifdef VERTEX\n" +
                          "attribute vec4 _glesVertex;\nuniform vec4 _Tint;\nvarying vec4 painted;\n" +
                          "void main() { painted = _Tint; gl_Position = _glesVertex; }\n#endif\n#ifdef FRAGMENT\n" +
                          "varying lowp vec4 painted;\nvoid main() { gl_FragColor = painted; }\n#endif\n\" } } } } }";
    const BindingFlags Unexposed = BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public;

    public static void DestroyMade()
    {
        RenderTexture.active = null;
        MadeObjects.DestroyAll();
    }

    static Material MadeMaterial(string text)
    {
        Material material = MadeObjects.Keep(Material.CreateFromShaderText(text));
        MadeObjects.Keep(material.shader);
        return material;
    }

    // A quad from (-1, -1) to (1, 1) in the xy plane, one submesh.
    static Mesh Quad()
    {
        Mesh mesh = MadeObjects.Keep(new Mesh());
        mesh.vertices = new Vector3[] { new Vector3(-1, -1, 0), new Vector3(1, -1, 0), new Vector3(1, 1, 0), new Vector3(-1, 1, 0) };
        mesh.triangles = new int[] { 0, 1, 2, 0, 2, 3 };
        return mesh;
    }

    // A camera at the origin looking along +z over a 2 x 2 square, clearing to black.
    static Camera Eye()
    {
        GameObject eye = MadeObjects.Keep(new GameObject("Eye", typeof(Camera)));
        Camera camera = eye.GetComponent<Camera>();
        camera.orthographic = true;
        camera.orthographicSize = 1f;
        camera.clearFlags = CameraClearFlags.SolidColor;
        camera.backgroundColor = new Color(0f, 0f, 0f, 1f);
        return camera;
    }

    static object Hidden(object value, string field)
    {
        return value.GetType().GetField(field, Unexposed).GetValue(value);
    }

    // Render textures

    // The engine grants sRGB to formats other than the device's default
    // only, and in a linear project only, whatever the script asks.
    const RenderTextureFormat Plain16 = RenderTextureFormat.RGB565;

    public static void SRGBFollowsTheReadWriteMode(bool linear)
    {
        Check.Equal(linear, MadeObjects.Keep(new RenderTexture(8, 8, 0, Plain16)).sRGB, "the project's colour space");
        Check.Equal(linear, MadeObjects.Keep(new RenderTexture(8, 8, 0, Plain16, RenderTextureReadWrite.Default)).sRGB, "default");
        Check.Equal(false, MadeObjects.Keep(new RenderTexture(8, 8, 0, Plain16, RenderTextureReadWrite.Linear)).sRGB, "plain");
        Check.Equal(linear, MadeObjects.Keep(new RenderTexture(8, 8, 0, Plain16, RenderTextureReadWrite.sRGB)).sRGB, "sRGB");
        Check.Equal(false, MadeObjects.Keep(new RenderTexture(8, 8, 0, RenderTextureFormat.Default, RenderTextureReadWrite.sRGB)).sRGB, "the default format");
    }

    public static void PowerOfTwoFollowsTheSize()
    {
        Check.That(MadeObjects.Keep(new RenderTexture(256, 128, 0)).isPowerOfTwo, "256 x 128");
        RenderTexture odd = MadeObjects.Keep(new RenderTexture(100, 128, 0));
        odd.isPowerOfTwo = true;
        Check.That(!odd.isPowerOfTwo, "100 x 128, even after it was set");
        odd.width = 64;
        Check.That(odd.isPowerOfTwo, "resized before creation");
    }

    public static void DepthsAndSizes()
    {
        RenderTexture texture = MadeObjects.Keep(new RenderTexture(16, 8, 10));
        Check.Equal(16, texture.depth, "10 bits");
        texture.depth = 32;
        Check.Equal(24, texture.depth, "32 bits");
        texture.depth = 0;
        Check.Equal(0, texture.depth, "none");
        Check.Equal(16, texture.width, "width");
        Check.Equal(8, texture.height, "height");
        Check.That(!texture.IsCreated(), "not before it is used");
        Check.That(texture.Create(), "created");
        texture.width = 32;
        Check.Equal(16, texture.width, "kept once created");

        RenderTexture empty = MadeObjects.Keep(new RenderTexture(0, 8, 0));
        Check.That(!empty.Create(), "no pixels");
        Check.That(!empty.IsCreated(), "nothing created");
    }

    public static void BuffersCreateTheSurfaces()
    {
        RenderTexture texture = MadeObjects.Keep(new RenderTexture(8, 8, 16));
        RenderBuffer color = texture.colorBuffer;
        Check.That(texture.IsCreated(), "made by asking");
        Check.That(ReferenceEquals(texture, Hidden(color, "m_RenderTexture")), "the texture itself");
        Check.That((IntPtr)Hidden(color, "m_NativeSurface") != IntPtr.Zero, "a colour surface");
        Check.That((IntPtr)Hidden(texture.depthBuffer, "m_NativeSurface") != IntPtr.Zero, "a depth surface");
        Check.Equal(Vector2.zero, texture.GetTexelOffset(), "no half texel here");
    }

    public static void ReleasingTheActiveTexture()
    {
        RenderTexture texture = MadeObjects.Keep(new RenderTexture(8, 8, 0));
        RenderTexture.active = texture;
        Check.That(texture.IsCreated(), "made when made active");
        Check.That(RenderTexture.active == texture, "active");
        texture.Release();
        Check.That(RenderTexture.active == null, "no longer active");
        Check.That(!texture.IsCreated(), "released");
        Check.That(texture.Create(), "made again");
        Check.That(texture.IsCreated(), "there again");
        texture.DiscardContents();
    }

    public static string[] TemporaryNames()
    {
        RenderTexture first = RenderTexture.GetTemporary(12, 4);
        RenderTexture second = RenderTexture.GetTemporary(12, 4);
        Check.That(first.format != RenderTextureFormat.Default, "format 7 stored as the device's own");
        string[] names = { first.name, second.name };
        RenderTexture.ReleaseTemporary(second);
        RenderTexture.ReleaseTemporary(first);
        RenderTexture.ReleaseTemporary(MadeObjects.Keep(new RenderTexture(4, 4, 0)));
        return names;
    }

    public static void DestroyedRenderTextures()
    {
        RenderTexture gone = new RenderTexture(4, 4, 0);
        Object.DestroyImmediate(gone);
        RenderBuffer buffer = gone.colorBuffer;
        Check.Equal(null, Hidden(buffer, "m_RenderTexture"), "no texture");
        Check.Equal(IntPtr.Zero, (IntPtr)Hidden(buffer, "m_NativeSurface"), "no surface");
        Check.Equal("", Check.Throws<NullReferenceException>(() => gone.Create(), "Create"), "empty message");
        Check.Equal("", Check.Throws<NullReferenceException>(() => gone.depth.ToString(), "depth"), "empty message");
        Check.Equal("", Check.Throws<NullReferenceException>(() => gone.width.ToString(), "width"), "empty message");
    }

    // Property blocks

    public static MaterialPropertyBlock SameEntryByNameAndID()
    {
        MaterialPropertyBlock block = new MaterialPropertyBlock();
        block.AddFloat("_X", 1f);
        block.AddFloat(Shader.PropertyToID("_X"), 2f);
        return block;
    }

    public static void BlocksOnceReleased()
    {
        MaterialPropertyBlock block = new MaterialPropertyBlock();
        MethodInfo destroy = typeof(MaterialPropertyBlock).GetMethod("DestroyBlock", Unexposed);
        destroy.Invoke(block, null);
        destroy.Invoke(block, null);
        Check.Equal("", Check.Throws<NullReferenceException>(() => block.AddFloat(1, 1f), "AddFloat"), "empty message");
        Check.Equal("", Check.Throws<NullReferenceException>(() => block.Clear(), "Clear"), "empty message");
    }

    // A queued draw copies the block: what the script does with it
    // afterwards, clearing or dropping, does not reach the drawn pixels.
    public static void QueuedWithABlockThenCleared()
    {
        Camera camera = Eye();
        MaterialPropertyBlock block = new MaterialPropertyBlock();
        block.AddColor("_Tint", new Color(1f, 0.5f, 0f, 1f));
        Graphics.DrawMesh(Quad(), new Vector3(0, 0, 5), Quaternion.identity, MadeMaterial(Tinted), 0, null, 0, block);
        block.Clear();
        camera.Render();
    }

    public static void QueuedWithABlockThenDropped(int others)
    {
        Camera camera = Eye();
        Mesh quad = Quad();
        Material tinted = MadeMaterial(Tinted);
        WeakReference queued = null;
        // Made on a thread of their own, whose stack keeps none of them alive.
        Thread maker = new Thread(() =>
        {
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            queued = new WeakReference(block);
            block.AddVector("_Tint", new Vector4(0f, 1f, 0.5f, 1f));
            Graphics.DrawMesh(quad, new Vector3(0, 0, 5), Quaternion.identity, tinted, 0, null, 0, block);
            for (int i = 0; i < others; ++i)
            {
                new MaterialPropertyBlock().AddFloat(i, i);
                if (i % 1000 == 0)
                    GC.Collect();
            }
        });
        maker.Start();
        maker.Join();
        for (int i = 0; i < 3; ++i)
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
        Check.That(!queued.IsAlive, "the queued block is gone");
        camera.Render();
    }

    // Lines

    static LineRenderer Line(int count)
    {
        GameObject holder = MadeObjects.Keep(new GameObject("Line", typeof(LineRenderer)));
        LineRenderer line = holder.GetComponent<LineRenderer>();
        line.material = MadeMaterial(VertexColour);
        line.SetWidth(1f, 1f);
        line.SetColors(new Color(1f, 0f, 0f, 1f), new Color(1f, 0f, 0f, 1f));
        line.SetVertexCount(count);
        return line;
    }

    static Camera eye;

    // The camera renders once the engine has placed the renderers.
    public static void LineOf(int count)
    {
        eye = Eye();
        LineRenderer line = Line(count);
        line.SetPosition(0, new Vector3(-2, 0, 5));
        if (count > 1)
            line.SetPosition(1, new Vector3(2, 0, 5));
        line.SetPosition(count, new Vector3(0, 50, 5));
    }

    public static void RenderEye()
    {
        eye.Render();
    }

    public static void TrailAndLineValues()
    {
        GameObject holder = MadeObjects.Keep(new GameObject("Trail", typeof(TrailRenderer)));
        TrailRenderer trail = holder.GetComponent<TrailRenderer>();
        trail.time = 2.5f;
        trail.startWidth = 0.25f;
        trail.endWidth = 0.75f;
        trail.autodestruct = true;
        Check.Equal(2.5f, trail.time, "time");
        Check.Equal(0.25f, trail.startWidth, "start width");
        Check.Equal(0.75f, trail.endWidth, "end width");
        Check.That(trail.autodestruct, "autodestruct");

        LineRenderer line = Line(2);
        line.useWorldSpace = false;
        Check.That(!line.useWorldSpace, "local space");
        Object.DestroyImmediate(line);
        Check.Equal("", Check.Throws<NullReferenceException>(() => line.SetVertexCount(3), "line"), "empty message");
        Object.DestroyImmediate(trail);
        Check.Equal("", Check.Throws<NullReferenceException>(() => trail.time.ToString(), "trail"), "empty message");
    }

    // Drawing

    // Layer 40 is drawn on layer 0, submesh 9 of one as submesh 0.
    public static void QueuedOutOfRange()
    {
        Camera camera = Eye();
        camera.cullingMask = 1;
        Material red = MadeMaterial(Red);
        Graphics.DrawMesh(Quad(), new Vector3(0, 0, 5), Quaternion.identity, red, 40, null, 9);
        camera.Render();
    }

    // Three submeshes side by side across clip space: left, middle, right.
    static Mesh ThreeStrips()
    {
        Mesh mesh = MadeObjects.Keep(new Mesh());
        Vector3[] corners = new Vector3[12];
        for (int strip = 0; strip < 3; ++strip)
        {
            float left = -1f + strip * 2f / 3f;
            float right = left + 2f / 3f;
            corners[strip * 4] = new Vector3(left, -1, 0);
            corners[strip * 4 + 1] = new Vector3(right, -1, 0);
            corners[strip * 4 + 2] = new Vector3(right, 1, 0);
            corners[strip * 4 + 3] = new Vector3(left, 1, 0);
        }
        mesh.vertices = corners;
        mesh.subMeshCount = 3;
        for (int strip = 0; strip < 3; ++strip)
        {
            int first = strip * 4;
            mesh.SetTriangles(new int[] { first, first + 1, first + 2, first, first + 2, first + 3 }, strip);
        }
        return mesh;
    }

    public static void NowWithoutAPass()
    {
        Graphics.DrawMeshNow(ThreeStrips(), Matrix4x4.identity);
    }

    public static void NowOneSubmesh(int index)
    {
        Mesh strips = ThreeStrips();
        Material red = MadeMaterial(Red);
        Check.That(red.SetPass(0), "the pass applies");
        Check.Equal("", Check.Throws<NullReferenceException>(() => Graphics.DrawMeshNow(null, Matrix4x4.identity), "null mesh"), "empty message");
        Graphics.DrawMeshImmediate(strips, Vector3.zero, Quaternion.identity, index);
    }

    public static void RefusedDraws()
    {
        Graphics.DrawTexture(new Rect(0, 0, 4, 4), null);
        RenderTexture target = MadeObjects.Keep(new RenderTexture(4, 4, 0));
        Graphics.Blit(target, target, null);
        Graphics.BlitMultiTap(target, target, null, new Vector2(1, 1));
        Graphics.Blit(target, target, MadeMaterial(Red), 5);
        Graphics.DrawMesh(null, Vector3.zero, Quaternion.identity, null, 0);
        Graphics.DrawMesh(Quad(), Matrix4x4.identity, null, 0);
    }

    static Color ReadBack(RenderTexture texture)
    {
        RenderTexture.active = texture;
        Texture2D read = MadeObjects.Keep(new Texture2D(texture.width, texture.height));
        read.ReadPixels(new Rect(0, 0, texture.width, texture.height), 0, 0);
        return read.GetPixel(texture.width / 2, texture.height / 2);
    }

    static void Near(Color expected, Color actual, string what)
    {
        for (int channel = 0; channel < 4; ++channel)
            Check.Near(expected[channel], actual[channel], 2f / 255f, what + " " + actual);
    }

    public static void BlitsCopyAndKeepTheTarget()
    {
        RenderTexture red = MadeObjects.Keep(new RenderTexture(8, 8, 0));
        RenderTexture copy = MadeObjects.Keep(new RenderTexture(8, 8, 0));
        RenderTexture.active = red;
        GL.Clear(true, true, new Color(1f, 0f, 0f, 1f));
        RenderTexture.active = copy;
        GL.Clear(true, true, new Color(0f, 0f, 1f, 1f));
        Graphics.Blit(red, copy);
        Near(new Color(1f, 0f, 0f, 1f), ReadBack(copy), "copied");

        RenderTexture kept = MadeObjects.Keep(new RenderTexture(8, 8, 0));
        RenderTexture.active = kept;
        GL.Clear(true, true, new Color(0f, 0f, 1f, 1f));
        Material copying = MadeMaterial(Copy);
        Graphics.Blit(red, copying);
        Check.That(RenderTexture.active == kept, "the current target stays");
        Near(new Color(1f, 0f, 0f, 1f), ReadBack(kept), "drawn into it");
        Graphics.Blit(red, copy, copying);
        Check.That(RenderTexture.active == copy, "the destination made the target");
    }

    // Each refused mix leaves the texture the target.
    public static void MixedTargetsAreRefused()
    {
        Check.Equal(null, Hidden(Graphics.activeColorBuffer, "m_RenderTexture"), "the screen's colour");
        Check.Equal(IntPtr.Zero, (IntPtr)Hidden(Graphics.activeColorBuffer, "m_NativeSurface"), "no surface");
        Check.Equal(IntPtr.Zero, (IntPtr)Hidden(Graphics.activeDepthBuffer, "m_NativeSurface"), "no depth surface");
        RenderBuffer screenColor = Graphics.activeColorBuffer;
        RenderBuffer screenDepth = Graphics.activeDepthBuffer;

        RenderTexture texture = MadeObjects.Keep(new RenderTexture(8, 8, 16));
        Graphics.SetRenderTarget(texture);
        Check.That(RenderTexture.active == texture, "set");
        Check.That(ReferenceEquals(texture, Hidden(Graphics.activeColorBuffer, "m_RenderTexture")), "its colour");
        Graphics.SetRenderTarget(texture.colorBuffer, screenDepth);
        Graphics.SetRenderTarget(screenColor, texture.depthBuffer);
        Graphics.SetRenderTarget(new RenderBuffer[0], texture.depthBuffer);
        Graphics.SetRenderTarget(new RenderBuffer[5], texture.depthBuffer);
        Check.That(RenderTexture.active == texture, "still the target");

        Graphics.SetRenderTarget(new RenderBuffer[] { texture.colorBuffer }, texture.depthBuffer);
        Check.That(RenderTexture.active == texture, "both from the texture");
        Graphics.SetRenderTarget(screenColor, screenDepth);
        Check.That(RenderTexture.active == null, "both from the screen");
    }

    public static void DeviceFacts()
    {
        Check.Equal(SystemInfo.graphicsDeviceName, Graphics.deviceName, "name");
        Check.Equal(SystemInfo.graphicsDeviceVendor, Graphics.deviceVendor, "vendor");
        Check.Equal(SystemInfo.graphicsDeviceVersion, Graphics.deviceVersion, "version");
        Check.Equal(SystemInfo.supportsVertexPrograms, Graphics.supportsVertexProgram, "vertex programs");
        Check.That(Graphics.deviceName.Length > 0, "a device is named");
    }
}
