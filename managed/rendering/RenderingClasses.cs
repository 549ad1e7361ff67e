namespace MirunEngine
{
    public class ParticleEmitter : Component {}
    public class ParticleSystem : Component {}
    public struct Particle { public Vector3 position; }
}
