using System;
using MirunEngine;
using Object = MirunEngine.Object;

// Particle systems, their renderers, text assets and procedural materials
// from C#; the systems are made and destroyed by the native test.
static class ParticleCases
{
    static ParticleSystem.Particle[] Particles(int count)
    {
        ParticleSystem.Particle[] particles = new ParticleSystem.Particle[count];
        for (int i = 0; i < count; ++i)
        {
            particles[i].position = new Vector3(i, 0f, 0f);
            particles[i].lifetime = 10f;
            particles[i].startLifetime = 10f;
            particles[i].size = 1f;
        }
        return particles;
    }

    public static void ExchangesParticles(ParticleSystem system)
    {
        ParticleSystem.Particle[] thirty = Particles(30);
        foreach (int size in new int[] { -1, 99, 30, int.MinValue, int.MaxValue })
        {
            system.SetParticles(thirty, size);
            Check.Equal(30, system.particleCount, "size " + size + " takes the whole array");
        }
        system.SetParticles(thirty, 25);
        Check.Equal(25, system.particleCount, "a size within the array");

        ParticleSystem.Particle[] ten = new ParticleSystem.Particle[10];
        Check.Equal(10, system.GetParticles(ten), "a short array is filled");
        Check.Equal(9f, ten[9].position.x, "in order");
        Check.Equal(10f, ten[9].lifetime, "the remaining lifetime");

        ParticleSystem.Particle[] forty = new ParticleSystem.Particle[40];
        for (int i = 0; i < forty.Length; ++i)
            forty[i].position = new Vector3(0f, -7f, 0f);
        Check.Equal(25, system.GetParticles(forty), "a long array gets the live particles");
        Check.Equal(24f, forty[24].position.x, "the last live one");
        for (int i = 25; i < forty.Length; ++i)
            Check.Equal(-7f, forty[i].position.y, "element " + i + " left as it was");
        Check.Equal(0, system.GetParticles(null), "no array");
        Check.Equal(0, system.GetParticles(new ParticleSystem.Particle[0]), "an empty array");

        ParticleSystem.Particle[] five = Particles(5);
        five[1].lifetime = -1f;
        system.SetParticles(five, 5);
        Check.Equal(4, system.particleCount, "a negative lifetime removes its particle");
        ParticleSystem.Particle[] four = new ParticleSystem.Particle[4];
        system.GetParticles(four);
        Check.Equal(4f, four[1].position.x, "the last particle moved into its slot");

        five = Particles(5);
        five[2].lifetime = float.NaN;
        system.SetParticles(five, 5);
        Check.Equal(5, system.particleCount, "a NaN lifetime is not negative");

        system.SetParticles(thirty, 0);
        Check.Equal(0, system.particleCount, "size 0 removes all");
        system.SetParticles(thirty, 3);
        system.SetParticles(null, 3);
        Check.Equal(0, system.particleCount, "no array sets none");
    }

    public static void PlaybackAndValues(ParticleSystem system)
    {
        system.Stop();
        system.Clear();
        Check.That(!system.IsAlive(), "stopped and empty");
        system.startDelay = 0.5f;
        system.Simulate(1.5f);
        Check.Near(1.0f, system.time, 1e-4f, "the start delay is consumed first");
        Check.That(!system.isPlaying, "simulation leaves the system paused");
        Check.That(system.IsAlive(), "a paused system is alive");
        system.Play();
        Check.That(system.isPlaying, "a paused system resumes");
        Check.Near(1.0f, system.time, 1e-4f, "where it was");
        system.Pause();
        Check.That(!system.isPlaying, "paused");

        system.startSize = 2f;
        system.startSpeed = 3f;
        system.startRotation = 0.25f;
        system.startLifetime = 4f;
        system.gravityModifier = 0.5f;
        system.emissionRate = 7f;
        system.playbackSpeed = 1.5f;
        system.loop = false;
        system.playOnAwake = false;
        system.enableEmission = false;
        system.time = 0.75f;
        Check.Equal(2f, system.startSize, "start size");
        Check.Equal(3f, system.startSpeed, "start speed");
        Check.Equal(0.25f, system.startRotation, "start rotation");
        Check.Equal(4f, system.startLifetime, "start lifetime");
        Check.Equal(0.5f, system.gravityModifier, "gravity modifier");
        Check.Equal(7f, system.emissionRate, "emission rate");
        Check.Equal(1.5f, system.playbackSpeed, "playback speed");
        Check.That(!system.loop && !system.playOnAwake && !system.enableEmission, "flags");
        Check.Equal(0.75f, system.time, "time");
        Check.That(system.duration > 0f, "a cycle has a length");

        Color color = new Color(0.2f, 0.4f, 0.6f, 0.8f);
        system.startColor = color;
        Color back = system.startColor;
        Check.Near(color.r, back.r, 0.5f / 255f, "red through a byte");
        Check.Near(color.g, back.g, 0.5f / 255f, "green through a byte");
        Check.Near(color.b, back.b, 0.5f / 255f, "blue through a byte");
        Check.Near(color.a, back.a, 0.5f / 255f, "alpha through a byte");
    }

    // Emits on a stopped system; the native test runs the update.
    public static void EmitOnStopped(ParticleSystem system, int first, int second)
    {
        system.Stop();
        system.Clear();
        system.startSize = 2f;
        system.Emit(first);
        system.Emit(second);
    }

    public static void RendererFields(ParticleSystemRenderer renderer, Mesh mesh)
    {
        renderer.renderMode = ParticleSystemRenderMode.Stretch;
        renderer.maxParticleSize = 0.3f;
        renderer.cameraVelocityScale = 2f;
        renderer.velocityScale = -1f;
        renderer.lengthScale = 5f;
        Check.Equal(ParticleSystemRenderMode.Stretch, renderer.renderMode, "render mode");
        Check.Equal(0.3f, renderer.maxParticleSize, "maximum size");
        Check.Equal(2f, renderer.cameraVelocityScale, "camera velocity scale");
        Check.Equal(-1f, renderer.velocityScale, "velocity scale, unchecked");
        Check.Equal(5f, renderer.lengthScale, "length scale");
        renderer.mesh = mesh;
        Check.That(renderer.mesh == mesh, "the mesh reads back");
        renderer.mesh = null;
        Check.That(renderer.mesh == null, "no mesh");
        renderer.mesh = mesh;
    }

    // The renderer keeps a destroyed mesh's ID and resolves it to nothing.
    public static void DestroyedMeshReadsNull(ParticleSystemRenderer renderer)
    {
        Check.That(renderer.mesh == null, "a destroyed mesh");
        renderer.lengthScale = 6f;
        Check.Equal(6f, renderer.lengthScale, "the renderer still answers");
    }

    public static void TextAndBytes(TextAsset asset)
    {
        Check.Equal("ab", asset.text, "the text ends at the first 0 byte");
        byte[] bytes = asset.bytes;
        Check.Equal(5, bytes.Length, "every byte");
        Check.Equal((byte)0, bytes[2], "the 0 byte too");
        Check.Equal((byte)'d', bytes[4], "and what follows it");
        ProceduralMaterial.StopRebuilds();
    }

    public static void DeadReceivers(ParticleSystem system, ParticleSystemRenderer renderer, TextAsset asset)
    {
        Object.DestroyImmediate(system.gameObject);
        Object.DestroyImmediate(asset);
        ParticleSystem.Particle[] particles = Particles(3);
        Action[] calls = {
            () => system.Play(), () => system.Stop(), () => system.Simulate(1f), () => system.Emit(1),
            () => system.GetParticles(particles), () => system.SetParticles(particles, 3),
            () => system.startSize = 1f, () => { Color c = system.startColor; },
            () => renderer.lengthScale = 1f, () => renderer.mesh = null,
            () => { string t = asset.text; }, () => { byte[] b = asset.bytes; },
        };
        for (int i = 0; i < calls.Length; ++i)
            Check.Throws<NullReferenceException>(calls[i], "call " + i);
        Check.Equal(10f, particles[0].lifetime, "the array is untouched");
    }
}
