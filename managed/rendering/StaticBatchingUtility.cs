using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // Merges the geometry of motionless renderers into shared meshes at run time.
    public sealed class StaticBatchingUtility
    {
        // Every game object below the root, static or not.
        public static void Combine(GameObject staticBatchRoot)
        {
            StaticBatchCombiner.CombineBelow(staticBatchRoot, true);
        }

        // The array is left sorted in batching order.
        public static void Combine(GameObject[] gos, GameObject staticBatchRoot)
        {
            StaticBatchCombiner.CombineObjects(gos, staticBatchRoot, true);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Mesh InternalCombineVertices(MeshSubsetCombineUtility.MeshInstance[] meshes, string meshName);
        // The mesh is only read.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void InternalCombineIndices(MeshSubsetCombineUtility.SubMeshInstance[] submeshes, bool generateStrips, ref Mesh combinedMesh);
    }
}
