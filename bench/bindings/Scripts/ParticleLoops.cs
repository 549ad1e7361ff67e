using MirunEngine;

// Loops reading a particle system's and a legacy emitter's particles.
static class ParticleLoops
{
    // Allocated once, as the native baseline's buffer is.
    static ParticleSystem.Particle[] buffer = new ParticleSystem.Particle[1000];

    public static int GetParticles(ParticleSystem system, int count)
    {
        int total = 0;
        for (int i = 0; i < count; ++i)
            total += system.GetParticles(buffer);
        return total;
    }

    public static int ReadLegacyParticles(ParticleEmitter emitter, int count)
    {
        int total = 0;
        for (int i = 0; i < count; ++i)
            total += emitter.particles.Length;
        return total;
    }

    // The managed array a legacy read returns, alone.
    public static int NewParticleArray(int count)
    {
        int total = 0;
        for (int i = 0; i < count; ++i)
            total += new Particle[1000].Length;
        return total;
    }
}
