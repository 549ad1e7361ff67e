using MirunEngine;

// GL, screen elements, frustum and probe members run without a native side;
// the recorder standing in for the native side shows what reached them.
static class ImmediateAndElementForwarding
{
    // Column-major 1 to 16, so every element shows where it went.
    static Matrix4x4 Counting()
    {
        Matrix4x4 m = new Matrix4x4();
        for (int i = 0; i < 16; ++i)
            m[i] = i + 1;
        return m;
    }

    public static void Vertex() { GL.Vertex(new Vector3(1f, 2f, 3f)); }
    public static void Colour() { GL.Color(new Color(1f, 0.5f, 0f, 1f)); }
    public static void TexCoord() { GL.TexCoord(new Vector3(1f, 2f, 3f)); }
    public static void MultiTexCoord() { GL.MultiTexCoord(2, new Vector3(1f, 2f, 3f)); }
    public static void PixelMatrix() { GL.LoadPixelMatrix(0f, 320f, 0f, 480f); }
    public static void Viewport() { GL.Viewport(new Rect(10.5f, 20.4f, 100.6f, 50.5f)); }
    public static void Projection() { GL.LoadProjectionMatrix(Counting()); }
    public static void MultMatrix() { GL.MultMatrix(Counting()); }
    public static void WriteModelview() { GL.modelview = Counting(); }
    public static void ClearDepthOnly() { GL.Clear(true, false, new Color(0f, 1f, 0f, 1f)); }

    public static void ReadModelview()
    {
        Check.Equal(new Matrix4x4(), GL.modelview, "nothing filled in: the zeroed local comes back");
    }

    public static void GPUProjection()
    {
        Check.Equal(new Matrix4x4(), GL.GetGPUProjectionMatrix(Counting(), true), "the scripted zero result");
    }

    static GUIElement Element(object self) { return (GUIElement)self; }

    public static void HitWithCamera(object a, object camera)
    {
        Check.That(!Element(a).HitTest(new Vector3(1f, 2f, 3f), (Camera)camera), "scripted false");
    }

    public static void HitOnScreen(object a) { Element(a).HitTest(new Vector3(1f, 2f, 3f)); }
    public static void ScreenRect(object a) { Element(a).GetScreenRect(); }
    public static void ReadTextureColour(object a) { ((GUITexture)a).color.ToString(); }
    public static void WriteTextureColour(object a) { ((GUITexture)a).color = new Color(1f, 0.5f, 0f, 1f); }
    public static void ReadInset(object a) { ((GUITexture)a).pixelInset.ToString(); }
    public static void WriteInset(object a) { ((GUITexture)a).pixelInset = new Rect(1f, 2f, 3f, 4f); }
    public static void ReadPixelOffset(object a) { Check.Equal(new Vector2(0f, 0f), ((GUIText)a).pixelOffset, "(0, 0) unfilled"); }
    public static void WritePixelOffset(object a) { ((GUIText)a).pixelOffset = new Vector2(3f, -2f); }

    public static void LayerHit(object a)
    {
        Check.Equal(null, ((GUILayer)a).HitTest(new Vector3(1f, 2f, 3f)), "scripted null");
    }

    public static void PlanesOfAMatrix()
    {
        Check.Equal(6, GeometryUtility.CalculateFrustumPlanes(Counting()).Length, "exactly six planes");
    }

    public static void BoxAgainstPlanes(object planes)
    {
        Bounds box = new Bounds(new Vector3(1f, 2f, 3f), new Vector3(8f, 10f, 12f));
        GeometryUtility.TestPlanesAABB((Plane[])planes, box);
    }

    public static void InterpolatedProbe(object a, object coefficients)
    {
        ((LightProbes)a).GetInterpolatedLightProbe(new Vector3(1f, 2f, 3f), null, (float[])coefficients);
    }
}
