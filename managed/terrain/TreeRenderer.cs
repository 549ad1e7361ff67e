using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace MirunEngine
{
    // One tree on a terrain; copied byte for byte to and from the engine.
    [StructLayout(LayoutKind.Sequential)]
    public struct TreeInstance
    {
        public Vector3 position;
        public float widthScale;
        public float heightScale;
        public Color32 color;
        public Color32 lightmapColor;
        public int index;
        // The tree renderer's own word.
        internal int renderData;
    }

    // What the tree renderer draws with for one camera.
    [StructLayout(LayoutKind.Sequential)]
    public struct RenderArguments
    {
        public Camera camera;
        // Only the first 16 are used.
        public Light[] lights;
        public float billboardDistance;
        public float treeDistance;
        public float crossFadeLength;
        public int fullTreeLimit;
        public int layer;
    }

    // Draws one terrain's trees; owns its native renderer until cleaned up.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class TreeRenderer
    {
        internal IntPtr m_Ptr;

        public TreeRenderer(TerrainData terrainData, Vector3 position, int lightmapIndex)
        {
            INTERNAL_CALL_TreeRenderer(this, terrainData, ref position, lightmapIndex);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_TreeRenderer(TreeRenderer self, TerrainData terrainData, ref Vector3 position, int lightmapIndex);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Cleanup();

        public extern int lightmapIndex { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InjectTree(ref TreeInstance newTree);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_RemoveTrees(TreeRenderer self, ref Vector3 pos, float radius, int prototypeIndex);

        public void RemoveTrees(Vector3 pos, float radius, int prototypeIndex)
        {
            INTERNAL_CALL_RemoveTrees(this, ref pos, radius, prototypeIndex);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ReloadTrees();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InvalidateImposters();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Render(ref RenderArguments arguments);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RenderShadowCasters(Light light, Camera camera, float xScale, int maxShadowCasters, int layer);
    }
}
