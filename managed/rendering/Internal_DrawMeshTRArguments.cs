namespace MirunEngine
{
    // A queued mesh draw placed by position and rotation; native code reads
    // it in place, in this field order.
    internal struct Internal_DrawMeshTRArguments
    {
        public MaterialPropertyBlock properties;
        public Material material;
        public Mesh mesh;
        public Camera camera;
        public int layer;
        public int submeshIndex;
        public Quaternion rotation;
        public Vector3 position;
    }
}
