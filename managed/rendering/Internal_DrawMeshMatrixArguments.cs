namespace MirunEngine
{
    // A queued mesh draw placed by its object-to-world matrix; native code
    // reads it in place, in this field order.
    internal struct Internal_DrawMeshMatrixArguments
    {
        public MaterialPropertyBlock properties;
        public Material material;
        public Mesh mesh;
        public Camera camera;
        public int layer;
        public int submeshIndex;
        public Matrix4x4 matrix;
    }
}
