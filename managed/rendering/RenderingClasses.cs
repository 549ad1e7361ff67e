namespace MirunEngine
{
    public class Material : Object {}
    public class Renderer : Component {}
    public class ParticleEmitter : Component {}
    public class ParticleSystem : Component {}
    public class Texture : Object {}
    public class RenderTexture : Texture {}
    public class Cubemap : Texture {}
    public class Shader : Object {}
    public class Flare : Object {}
    public class Mesh : Object {}
    public struct Particle { public Vector3 position; }
    public struct BoneWeight { public float weight0; }
}
