using System;
using MirunEngine;
using Object = MirunEngine.Object;

// The legacy emitter, animator and renderer from C#, on one game object the
// native test makes and destroys.
static class LegacyParticleCases
{
    static Particle Record(float x, float energy, float startEnergy)
    {
        Particle particle = new Particle();
        particle.position = new Vector3(x, 0f, 0f);
        particle.size = 1f;
        particle.energy = energy;
        particle.startEnergy = startEnergy;
        particle.color = new Color(1f, 1f, 1f, 1f);
        return particle;
    }

    public static void EmitterFields(ParticleEmitter emitter)
    {
        float[][] ranges = { new float[] { -2f, 0f }, new float[] { 3f, 3f } };
        foreach (float[] pair in ranges)
        {
            emitter.minSize = emitter.maxSize = pair[0];
            emitter.minEnergy = emitter.maxEnergy = pair[0];
            emitter.minEmission = emitter.maxEmission = pair[0];
            emitter.rndAngularVelocity = pair[0];
            float[] read = { emitter.minSize, emitter.maxSize, emitter.minEnergy, emitter.maxEnergy,
                             emitter.minEmission, emitter.maxEmission, emitter.rndAngularVelocity };
            for (int i = 0; i < read.Length; ++i)
                Check.Equal(pair[1], read[i], "range " + i + " set to " + pair[0]);
        }
        emitter.angularVelocity = -90f;
        Check.Equal(-90f, emitter.angularVelocity, "any angular velocity");
        emitter.emitterVelocityScale = -1f;
        Check.Equal(-1f, emitter.emitterVelocityScale, "velocity scale, unchecked");
        emitter.worldVelocity = new Vector3(1f, 2f, 3f);
        emitter.localVelocity = new Vector3(-1f, 0f, 0f);
        emitter.rndVelocity = new Vector3(0f, 0f, 4f);
        Check.Equal(2f, emitter.worldVelocity.y, "world velocity");
        Check.Equal(-1f, emitter.localVelocity.x, "local velocity");
        Check.Equal(4f, emitter.rndVelocity.z, "random velocity");
        emitter.rndRotation = true;
        emitter.useWorldSpace = false;
        emitter.enabled = false;
        emitter.emit = false;
        Check.That(emitter.rndRotation && !emitter.useWorldSpace && !emitter.enabled && !emitter.emit, "flags");
        emitter.enabled = true;
    }

    public static void ParticlesConvert(ParticleEmitter emitter)
    {
        Particle[] records = { Record(1f, 2f, 5f), Record(2f, 0f, 5f), Record(3f, 3f, 1f), Record(4f, -1f, 1f) };
        records[0].rotation = 90f;
        records[0].angularVelocity = -180f;
        records[0].color = new Color(2f, -1f, 0.5f, 1f);
        emitter.particles = records;
        Check.Equal(2, emitter.particleCount, "records without energy are dropped");
        Particle[] back = emitter.particles;
        Check.Equal(2, back.Length, "the list read back");
        Check.Near(90f, back[0].rotation, 1e-3f, "rotation in degrees");
        Check.Near(-180f, back[0].angularVelocity, 1e-3f, "angular velocity in degrees");
        Check.Equal(new Color(1f, 0f, 128f / 255f, 1f), back[0].color, "colour clamped through bytes");
        Check.Equal(3f, back[1].startEnergy, "the start energy is at least the energy");
        Check.Equal(3f, back[1].position.x, "the next record took the dropped one's place");

        emitter.particles = null;
        Check.Equal(0, emitter.particleCount, "no array");
        emitter.particles = new Particle[20000];
        Check.Equal(0, emitter.particleCount, "records without energy, even past the cap");
        Particle[] many = new Particle[20000];
        for (int i = 0; i < many.Length; ++i)
            many[i] = Record(i, 1f, 1f);
        emitter.particles = many;
        Check.Equal(16250, emitter.particleCount, "the first 16250 kept");
        Check.Equal(16249f, emitter.particles[16249].position.x, "in order");
    }

    public static void Emission(ParticleEmitter emitter)
    {
        emitter.ClearParticles();
        emitter.minSize = 0.5f;
        emitter.maxSize = 0.75f;
        emitter.minEnergy = 2f;
        emitter.maxEnergy = 4f;
        emitter.Emit(0);
        emitter.Emit(-5);
        Check.Equal(0, emitter.particleCount, "no particles for 0 or a negative count");
        emitter.Emit(3);
        Check.Equal(3, emitter.particleCount, "a burst of three");
        foreach (Particle particle in emitter.particles)
        {
            Check.That(particle.size >= 0.5f && particle.size <= 0.75f, "size within range: " + particle.size);
            Check.That(particle.energy > 0f && particle.energy <= 4f, "energy within range: " + particle.energy);
        }

        emitter.Emit(new Vector3(5f, 0f, 0f), Vector3.zero, 2f, 1.5f, new Color(0f, 1f, 0f, 1f), 180f, 90f);
        Check.Equal(4, emitter.particleCount, "one more");
        Particle one = emitter.particles[3];
        Check.Equal(5f, one.position.x, "its position");
        Check.Equal(1.5f, one.startEnergy, "its energy starts its life");
        Check.Near(180f, one.rotation, 1e-3f, "its rotation");

        emitter.Emit(int.MaxValue);
        Check.Equal(16250, emitter.particleCount, "a burst stops at the cap");
        emitter.Emit(Vector3.zero, Vector3.zero, 1f, 1f, new Color(1f, 1f, 1f, 1f), 0f, 0f);
        Check.Equal(16250, emitter.particleCount, "a full list takes no more");
        emitter.ClearParticles();
        Check.Equal(0, emitter.particleCount, "cleared");
    }

    public static void Simulation(ParticleEmitter emitter)
    {
        emitter.ClearParticles();
        emitter.minEmission = emitter.maxEmission = 100f;
        emitter.minEnergy = emitter.maxEnergy = 10f;
        emitter.emit = true;
        emitter.Simulate(0.1f);
        Check.That(emitter.particleCount > 0, "a step of emission");
        int count = emitter.particleCount;
        emitter.emit = false;
        emitter.Simulate(0.1f);
        Check.Equal(count, emitter.particleCount, "not emitting, live particles stay");
    }

    public static void AnimatorFields(ParticleAnimator animator)
    {
        animator.doesAnimateColor = false;
        animator.autodestruct = true;
        animator.damping = 0.5f;
        animator.sizeGrow = -0.25f;
        animator.force = new Vector3(0f, -9f, 0f);
        animator.rndForce = new Vector3(1f, 1f, 1f);
        animator.localRotationAxis = new Vector3(0f, 0f, 1f);
        animator.worldRotationAxis = new Vector3(1f, 0f, 0f);
        Check.That(!animator.doesAnimateColor && animator.autodestruct, "flags");
        Check.Equal(0.5f, animator.damping, "damping");
        Check.Equal(-0.25f, animator.sizeGrow, "size grow");
        Check.Equal(-9f, animator.force.y, "force");
        Check.Equal(1f, animator.rndForce.x, "random force");
        Check.Equal(1f, animator.localRotationAxis.z, "local axis");
        Check.Equal(1f, animator.worldRotationAxis.x, "world axis");

        Color[] five = { new Color(1f, 0f, 0f, 1f), new Color(0f, 1f, 0f, 1f), new Color(0f, 0f, 1f, 1f),
                         new Color(1f, 1f, 1f, 0f), new Color(0f, 0f, 0f, 1f) };
        animator.colorAnimation = five;
        Color[] back = animator.colorAnimation;
        Check.Equal(5, back.Length, "five colours");
        for (int i = 0; i < 5; ++i)
            Check.Equal(five[i], back[i], "colour " + i);
        Check.Equal(" Array needs to contain exactly 5 Colors for colorAnimation.",
                    Check.Throws<MirunException>(() => animator.colorAnimation = new Color[4], "four colours"),
                    "the message, leading blank included");
        Check.Equal("(null)", Check.Throws<NullReferenceException>(() => animator.colorAnimation = null, "null"), "null");
        Check.Equal(five[1], animator.colorAnimation[1], "unchanged by refused arrays");
    }

    public static void RendererFields(ParticleRenderer renderer)
    {
        renderer.particleRenderMode = ParticleRenderMode.SortedBillboard;
        renderer.lengthScale = 3f;
        renderer.velocityScale = -2f;
        renderer.cameraVelocityScale = 1f;
        renderer.maxParticleSize = 0.5f;
        Check.Equal(ParticleRenderMode.SortedBillboard, renderer.particleRenderMode, "render mode");
        Check.Equal(3f, renderer.lengthScale, "length scale");
        Check.Equal(-2f, renderer.velocityScale, "velocity scale");
        Check.Equal(1f, renderer.cameraVelocityScale, "camera velocity scale");
        Check.Equal(0.5f, renderer.maxParticleSize, "maximum size");

        int[][] tiles = { new int[] { 0, 1 }, new int[] { -5, 1 }, new int[] { 4, 4 } };
        foreach (int[] pair in tiles)
        {
            renderer.uvAnimationXTile = pair[0];
            renderer.uvAnimationYTile = pair[0];
            Check.Equal(pair[1], renderer.uvAnimationXTile, "x tiles " + pair[0]);
            Check.Equal(pair[1], renderer.uvAnimationYTile, "y tiles " + pair[0]);
        }
        Check.Equal(16, renderer.uvTiles.Length, "a changed tiling rebuilds the frames");
        renderer.uvAnimationCycles = -1f;
        Check.Equal(0f, renderer.uvAnimationCycles, "cycles never below 0");
        renderer.uvAnimationCycles = 2.5f;
        Check.Equal(2.5f, renderer.uvAnimationCycles, "cycles");

        Rect[] rectangles = { new Rect(0f, 0f, 0.5f, 1f), new Rect(0.5f, 0f, 0.5f, 1f) };
        renderer.uvTiles = rectangles;
        Rect[] back = renderer.uvTiles;
        Check.Equal(2, back.Length, "the rectangles given");
        Check.Equal(0.5f, back[1].x, "in order");
        Check.Equal("(null)", Check.Throws<NullReferenceException>(() => renderer.uvTiles = null, "null"), "null");
        Check.Equal(2, renderer.uvTiles.Length, "unchanged by null");
        renderer.uvTiles = new Rect[0];
        Check.Equal(0, renderer.uvTiles.Length, "none");
    }

    public static void DeadReceivers(ParticleEmitter emitter, ParticleAnimator animator, ParticleRenderer renderer)
    {
        Object.DestroyImmediate(emitter.gameObject);
        Action[] calls = {
            () => emitter.minSize = 1f, () => emitter.emit = true, () => { Particle[] p = emitter.particles; },
            () => emitter.particles = new Particle[1], () => emitter.Emit(1), () => emitter.ClearParticles(),
            () => emitter.Simulate(1f), () => animator.damping = 1f, () => animator.colorAnimation = null,
            () => renderer.uvAnimationXTile = 2, () => renderer.uvTiles = null,
        };
        for (int i = 0; i < calls.Length; ++i)
            Check.Equal("", Check.Throws<NullReferenceException>(calls[i], "call " + i), "an empty message");
    }
}
