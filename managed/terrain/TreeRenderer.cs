using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace MirunEngine
{
    // Draws one terrain's trees as meshes and billboards. It owns its native
    // renderer until Cleanup and has no finalizer: a handle dropped without
    // Cleanup leaks it.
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
        public extern void ReloadTrees();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Render(ref RenderArguments arguments);

        // Trees nearer than the mesh distance are meshes (at most the mesh
        // limit of them), those beyond the draw distance are not drawn.
        public void Render(Camera camera, Light[] lights, float meshDistance, float drawDistance, float fadeLength, int maxMeshTrees, int layer)
        {
            RenderArguments arguments = new RenderArguments();
            arguments.camera = camera;
            arguments.lights = lights;
            arguments.treeMeshDistance = meshDistance;
            arguments.treeDrawDistance = drawDistance;
            arguments.treeFadeLength = fadeLength;
            arguments.maxMeshTrees = maxMeshTrees;
            arguments.layer = layer;
            Render(ref arguments);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RenderShadowCasters(Light light, Camera camera, float xScale, int maxShadowCasters, int layer);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Cleanup();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InjectTree(ref TreeInstance newTree);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_RemoveTrees(TreeRenderer self, ref Vector3 position, float radius, int prototypeIndex);

        public void RemoveTrees(Vector3 position, float radius, int prototypeIndex)
        {
            INTERNAL_CALL_RemoveTrees(this, ref position, radius, prototypeIndex);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void InvalidateImposters();

        public extern int lightmapIndex { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
