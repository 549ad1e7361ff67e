using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // Merges the geometry of static renderers into one mesh.
    public sealed class StaticBatchingUtility
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Mesh InternalCombineVertices(MeshSubsetCombineUtility.MeshInstance[] meshes, string meshName);
        // The mesh is only read.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void InternalCombineIndices(MeshSubsetCombineUtility.SubMeshInstance[] submeshes, bool generateStrips, ref Mesh combinedMesh);
    }

    // The records of a static batch; native code reads arrays of them in place.
    internal class MeshSubsetCombineUtility
    {
        public struct MeshInstance
        {
            public Mesh mesh;
            public Renderer renderer;
            public Matrix4x4 transform;
            public Vector4 lightmapTilingOffset;
        }

        public struct SubMeshInstance
        {
            public Mesh mesh;
            public int vertexOffset;
            public GameObject gameObject;
            public int subMeshIndex;
            public bool flipWinding;
        }
    }
}
