namespace MirunEngine
{
    // The renderers that draw one terrain for one camera.
    public class TerrainCameraRenderers
    {
        public Camera camera;
        public TerrainRenderer terrainRenderer;
        public TreeRenderer treeRenderer;
        public DetailRenderer detailRenderer;
        // The rendered frame of the last lookup: idle sets are released.
        public int lastUsedFrame;
    }
}
