namespace MirunEngine
{
    public class ParticleEmitter : Component {}
    public struct Particle { public Vector3 position; }
}
