using MirunEngine;

// One primitive of count vertices from C#, by one vector and by three
// floats, so the loops differ only in the adapter.
// Every vertex lies on one point, so the triangles cover no pixel and the
// drawing costs the same on both sides.
static class ImmediateVertexLoops
{
    public static void ByVector(int count)
    {
        Vector3 point = new Vector3(0.5f, 0.5f, 0f);
        GL.Begin(GL.TRIANGLES);
        for (int i = 0; i < count; ++i)
            GL.Vertex(point);
        GL.End();
    }

    public static void ByFloats(int count)
    {
        GL.Begin(GL.TRIANGLES);
        for (int i = 0; i < count; ++i)
            GL.Vertex3(0.5f, 0.5f, 0f);
        GL.End();
    }
}
