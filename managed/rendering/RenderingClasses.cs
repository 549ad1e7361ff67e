namespace MirunEngine
{
    public class Camera : Behaviour {}
    public class RenderTexture : Object {}
    public struct Particle { public Vector3 position; }
    public struct BoneWeight { public float weight0; }
}
