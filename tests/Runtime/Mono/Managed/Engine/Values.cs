namespace MirunEngine
{
    public struct Vector2 { public float x, y; }
    public struct Vector3 { public float x, y, z; }
    public struct Vector4 { public float x, y, z, w; }
    public struct Rect { public float x, y, width, height; }
    public struct Quaternion { public float x, y, z, w; }
    // Held column by column, as the engine holds its matrices.
    public struct Matrix4x4
    {
        public float m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33;
    }
    public struct Bounds { public Vector3 center, extents; }
    public struct Resolution { public int m_Width, m_Height, m_RefreshRate, m_Reserved; }
    public struct Particle
    {
        public Vector3 m_Position, m_Velocity;
        public float m_Size, m_Rotation, m_AngularVelocity, m_Energy, m_StartEnergy;
        public Color m_Color;
    }
    public struct InternalEmitParticleArguments
    {
        public Vector3 position, velocity;
        public float size, energy;
        public Color color;
        public float rotation, angularVelocity;
    }
    public struct RenderBuffer { public RenderTexture m_RenderTexture; public System.IntPtr m_NativeSurface; }
    public struct Color { public float r, g, b, a; }
    public struct Color32 { public byte r, g, b, a; }
    public struct LayerMask { public int value; }
    public struct Keyframe { public float m_Time, m_Value, m_InSlope, m_OutSlope; }
    public struct BoneWeight { public float weight0; }
    public struct CacheIndex { public string cacheName; public int usedBytes; public int expirationTime; }
    // The physics records native code writes in place, in the engine's layouts.
    public struct RaycastHit
    {
        public Vector3 m_Point, m_Normal;
        public int m_FaceID;
        public float m_Distance;
        public Vector2 m_UV;
        public Collider m_Collider;
    }
    public struct ContactPoint
    {
        public Vector3 m_Point, m_Normal;
        public Collider m_ThisCollider, m_OtherCollider;
    }
    public struct JointMotor { public float m_TargetVelocity, m_Force; public bool m_FreeSpin; }
    public struct JointLimits { public float m_Min, m_MinBounce, m_MinHardness, m_Max, m_MaxBounce, m_MaxHardness; }
    public struct WheelHit
    {
        public Vector3 m_Point, m_Normal, m_ForwardDir, m_SidewaysDir;
        public float m_Force, m_ForwardSlip, m_SidewaysSlip;
        public Collider m_Collider;
    }
}
