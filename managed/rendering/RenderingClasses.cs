namespace MirunEngine
{
    public class Camera : Behaviour {}
    public class Light : Behaviour {}
    public class Material : Object {}
    public class Renderer : Component {}
    public class ParticleEmitter : Component {}
    public class ParticleSystem : Component {}
    public class RenderTexture : Object {}
    public class Mesh : Object {}
    public struct Particle { public Vector3 position; }
    public struct BoneWeight { public float weight0; }
}
