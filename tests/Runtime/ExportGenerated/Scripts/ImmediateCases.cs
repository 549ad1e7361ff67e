using System;
using System.Reflection;
using MirunEngine;
using Object = MirunEngine.Object;

// GL, Graphics, Screen and GeometryUtility from C#, on the recording device;
// the test reads the device, the engine's log and the screen manager.
static class ImmediateCases
{
    static Matrix4x4 Translation(float x)
    {
        Matrix4x4 m = Matrix4x4.identity;
        m[0, 3] = x;
        return m;
    }

    public static void BeginModes()
    {
        foreach (int mode in new int[] { 1, 4, 5, 7 })
        {
            GL.Begin(mode);
            GL.Vertex3(0f, 0f, 0f);
            GL.End();
        }
        foreach (int mode in new int[] { 0, 2, 3, 6 })
        {
            string message = Check.Throws<MirunException>(() => GL.Begin(mode), "mode " + mode);
            Check.Equal("Invalid mode for GL.Begin", message, "its message");
        }
    }

    // Fifteen pushes fit; the world matrix before the first push comes back
    // after every pop.
    public static void MatrixStacks()
    {
        GL.MultMatrix(Translation(1f));
        for (int i = 0; i < 16; ++i)
            GL.PushMatrix();
        GL.MultMatrix(Translation(2f));
        for (int i = 0; i < 16; ++i)
            GL.PopMatrix();
    }

    public static void Matrices()
    {
        GL.LoadIdentity();
        GL.MultMatrix(Translation(3f));
        GL.MultMatrix(Translation(3f));
        Check.Equal(Translation(3f), GL.modelview, "MultMatrix replaces the world matrix");
        Matrix4x4 projection = Matrix4x4.Perspective(60f, 1.5f, 0.3f, 100f);
        Check.Equal(projection, GL.GetGPUProjectionMatrix(projection, false), "on screen");
        Check.Equal(projection, GL.GetGPUProjectionMatrix(projection, true), "into a texture");
        GL.InvalidateState();
        Check.Equal(Translation(3f), GL.modelview, "the matrices survive an invalidation");
    }

    public static void Clears()
    {
        GL.Clear(true, true, new Color(0f, 0f, 1f, 1f));
        GL.ClearWithSkybox(true, null);
    }

    public static void Orthographic()
    {
        GL.LoadOrtho();
    }

    public static void PixelMatrix()
    {
        GL.LoadPixelMatrix(10f, 330f, 20f, 500f);
    }

    public static void DrawWithoutAPass(Mesh mesh)
    {
        Graphics.DrawMeshNow(mesh, Matrix4x4.identity, 0);
        Graphics.DrawMeshNow(mesh, Vector3.zero, Quaternion.identity, -1);
    }

    public static void QueuedDraw(Mesh mesh, Material material, Camera camera)
    {
        Graphics.DrawMesh(mesh, Matrix4x4.identity, material, 40, camera, 7, null);
        Graphics.DrawMesh(mesh, Vector3.one, Quaternion.identity, null, 3, camera, 1, new MaterialPropertyBlock());
    }

    public static void BlitsWithoutMaterials(RenderTexture target)
    {
        Graphics.Blit(target, null, null, 0);
        Graphics.BlitMultiTap(target, null, null, new Vector2(1f, 0f));
        Graphics.DrawTexture(new Rect(0f, 0f, 16f, 16f), null, new Rect(0f, 0f, 1f, 1f), 0, 0, 0, 0, new Color32(255, 255, 255, 255), null);
    }

    public static void RenderTargets(RenderTexture target)
    {
        RenderBuffer screen = new RenderBuffer();
        Graphics.SetRenderTarget(target);
        Graphics.SetRenderTarget(new RenderBuffer[0], target.depthBuffer);
        Graphics.SetRenderTarget(new RenderBuffer[5], target.depthBuffer);
        Graphics.SetRenderTarget(target.colorBuffer, screen);
        Graphics.SetRenderTarget(screen, target.depthBuffer);
    }

    public static void ScreenTarget()
    {
        RenderBuffer screen = new RenderBuffer();
        Graphics.SetRenderTarget(new RenderBuffer[] { screen }, screen);
    }

    public static void ScreenFacts()
    {
        Check.Equal(320, Screen.width, "width");
        Screen.lockCursor = true;
        Check.Equal(false, Screen.lockCursor, "no cursor to lock");
        Screen.showCursor = false;
        Check.Equal(true, Screen.showCursor, "nor to hide");
        Resolution current = Screen.currentResolution;
        Check.Equal(60, current.refreshRate, "refresh rate");
        Check.Equal(480, current.height, "height");
        FieldInfo reserved = typeof(Resolution).GetField("m_Reserved", BindingFlags.NonPublic | BindingFlags.Instance);
        Check.Equal(0, (int)reserved.GetValue(current), "the fourth word");
        Check.Equal(0, Screen.resolutions.Length, "no list");
        Screen.autorotateToLandscapeLeft = true;
        Screen.autorotateToPortrait = false;
        Check.Equal(true, Screen.autorotateToLandscapeLeft, "landscape left");
        Check.Equal(false, Screen.autorotateToPortrait, "portrait");
        Screen.orientation = ScreenOrientation.LandscapeRight;
        Screen.SetResolution(640, 960, true);
    }

    public static void FrustumPlanes()
    {
        Bounds box = new Bounds(Vector3.zero, Vector3.one);
        Check.Equal(true, GeometryUtility.TestPlanesAABB(null, box), "no planes");
        Check.Equal(true, GeometryUtility.TestPlanesAABB(new Plane[0], box), "an empty array");

        // The camera at the origin looks down -z.
        Plane[] planes = GeometryUtility.CalculateFrustumPlanes(Matrix4x4.Perspective(60f, 1f, 0.3f, 100f));
        Check.Equal(true, GeometryUtility.TestPlanesAABB(planes, new Bounds(new Vector3(0, 0, -10), Vector3.one)), "in front");
        Check.Equal(false, GeometryUtility.TestPlanesAABB(planes, new Bounds(new Vector3(0, 0, 10), Vector3.one)), "behind");

        Plane[] many = new Plane[40];
        for (int i = 0; i < many.Length; ++i)
            many[i] = planes[4];
        many[39] = new Plane(new Vector3(0, 0, 1), 0f);
        Check.Equal(true, GeometryUtility.TestPlanesAABB(many, new Bounds(new Vector3(0, 0, -10), Vector3.one)), "only 32 planes count");

        Plane[] few = new Plane[3];
        MethodInfo extract = typeof(GeometryUtility).GetMethod("INTERNAL_CALL_Internal_ExtractPlanes", BindingFlags.NonPublic | BindingFlags.Static);
        extract.Invoke(null, new object[] { few, Matrix4x4.Perspective(60f, 1f, 0.3f, 100f) });
        Check.Equal(new Plane(), few[0], "fewer than six are left as they are");
    }

    // A triangle over the centre of the unit square, drawn with the material's pass.
    public static void TriangleOverTheCentre(Material material)
    {
        Check.Equal(true, material.SetPass(0), "the pass");
        GL.PushMatrix();
        GL.LoadOrtho();
        GL.Begin(GL.TRIANGLES);
        GL.Vertex3(0.1f, 0.1f, 0f);
        GL.Vertex3(0.9f, 0.1f, 0f);
        GL.Vertex3(0.5f, 0.9f, 0f);
        GL.End();
        GL.PopMatrix();
    }

    public static void MeshWithoutAPass(Mesh mesh)
    {
        Graphics.DrawMeshNow(mesh, Matrix4x4.identity, -1);
    }

    // The renderer's own material index, drawn with the last pass.
    public static void RendererAfterAPass(Material material, Renderer renderer)
    {
        Check.Equal(true, material.SetPass(0), "the pass");
        GL.PushMatrix();
        GL.LoadOrtho();
        renderer.Render(0);
        GL.PopMatrix();
    }
}
