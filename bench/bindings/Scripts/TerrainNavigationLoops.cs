using System.Runtime.CompilerServices;
using MirunEngine;

// A terrain's height block and a navigation-mesh sample from C#.
static class TerrainNavigationLoops
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern bool EmptySample(ref Vector3 position, out NavMeshHit hit, float maxDistance, int mask);

    public static float GetHeights(TerrainData data, int count)
    {
        float sum = 0f;
        for (int i = 0; i < count; ++i)
            sum += data.GetHeights(0, 0, 129, 129)[64, 64];
        return sum;
    }

    // The managed array alone, as GetHeights makes it.
    public static float NewHeightArray(int count)
    {
        float sum = 0f;
        for (int i = 0; i < count; ++i)
            sum += new float[129, 129][64, 64];
        return sum;
    }

    public static float SamplePosition(int count)
    {
        Vector3 position = new Vector3(20.5f, 0.5f, 30.5f);
        NavMeshHit hit;
        float sum = 0f;
        for (int i = 0; i < count; ++i)
        {
            NavMesh.SamplePosition(position, out hit, 2f, -1);
            sum += hit.distance;
        }
        return sum;
    }

    public static float SamplePositionEmpty(int count)
    {
        Vector3 position = new Vector3(20.5f, 0.5f, 30.5f);
        NavMeshHit hit;
        float sum = 0f;
        for (int i = 0; i < count; ++i)
        {
            EmptySample(ref position, out hit, 2f, -1);
            sum += hit.distance;
        }
        return sum;
    }
}
