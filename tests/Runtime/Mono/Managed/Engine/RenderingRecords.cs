namespace MirunEngine
{
    // The drawing records whose layouts native code checks at start-up.
    public class Mesh : Object {}
    public class Material : Object {}
    public class Texture : Object {}
    public class Renderer : Component {}
    public sealed class MaterialPropertyBlock {}
    public struct Plane { public Vector3 m_Normal; public float m_Distance; }
    public struct CombineInstance
    {
        public Mesh m_Mesh;
        public int m_SubMeshIndex;
        public Matrix4x4 m_Transform;
    }
    public class ParticleSystem
    {
        public struct Particle
        {
            public Vector3 m_Position, m_Velocity, m_AnimatedVelocity, m_AxisOfRotation;
            public float m_Rotation, m_AngularVelocity, m_Size;
            public Color32 m_Color;
            public float m_RandomValue, m_Lifetime, m_StartLifetime, m_SubEmitterValue;
        }
    }
    public class MeshSubsetCombineUtility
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
            public bool mirrored;
        }
    }
    public struct InternalDrawTextureArguments
    {
        public Rect screenRect;
        public Texture texture;
        public Rect sourceRect;
        public int leftBorder, rightBorder, topBorder, bottomBorder;
        public Color32 color;
        public Material mat;
    }
    public struct Internal_DrawMeshMatrixArguments
    {
        public MaterialPropertyBlock properties;
        public Material material;
        public Mesh mesh;
        public Camera camera;
        public int layer;
        public int submeshIndex;
        public Matrix4x4 matrix;
    }
    public struct Internal_DrawMeshTRArguments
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
