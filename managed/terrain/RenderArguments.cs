using System.Runtime.InteropServices;

namespace MirunEngine
{
    // What the tree renderer draws with for one camera; the engine reads it in
    // place, so the order of the fields is fixed.
    [StructLayout(LayoutKind.Sequential)]
    public struct RenderArguments
    {
        public Camera camera;
        // Only the first 16 are used.
        public Light[] lights;
        public float treeMeshDistance;
        public float treeDrawDistance;
        public float treeFadeLength;
        public int maxMeshTrees;
        public int layer;
    }
}
