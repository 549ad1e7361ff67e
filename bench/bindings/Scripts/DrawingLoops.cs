using System.Runtime.CompilerServices;
using MirunEngine;

// Immediate vertices and a mesh's positions from C#, the vertices against a
// loop of an empty internal call of the same shape.
static class DrawingLoops
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void EmptyVertex(float x, float y, float z);

    // 1,000 vertices on a 40 x 25 grid.
    public static Mesh MakeMesh()
    {
        Vector3[] positions = new Vector3[1000];
        for (int i = 0; i < positions.Length; ++i)
            positions[i] = new Vector3(i % 40, 0f, i / 40);
        Mesh mesh = new Mesh();
        mesh.vertices = positions;
        return mesh;
    }

    public static void Vertices(int count)
    {
        for (int i = 0; i < count; ++i)
            GL.Vertex3(i, 1f, 2f);
    }

    public static void VerticesEmpty(int count)
    {
        for (int i = 0; i < count; ++i)
            EmptyVertex(i, 1f, 2f);
    }

    public static float ReadVertices(Mesh mesh, int count)
    {
        float sum = 0f;
        for (int i = 0; i < count; ++i)
            sum += mesh.vertices[999].z;
        return sum;
    }

    // What the array alone costs: as many positions, made and read.
    public static float NewArrays(Mesh mesh, int count)
    {
        float sum = 0f;
        for (int i = 0; i < count; ++i)
            sum += new Vector3[1000][999].z;
        return sum;
    }
}
