using System;
using System.Collections.Generic;
using MirunEngine;
using Object = MirunEngine.Object;

// Particle systems and legacy particle components made by scripts on the
// running engine; the test destroys what a case made.
static class ManagedParticleCases
{
    // A stopped, empty system on a new game object under the parent.
    static ParticleSystem System(string name, Transform parent)
    {
        GameObject holder = MadeObjects.Keep(new GameObject(name, typeof(ParticleSystem)));
        holder.transform.parent = parent;
        ParticleSystem system = holder.GetComponent<ParticleSystem>();
        system.Stop(false);
        system.Clear(false);
        return system;
    }

    // root → A (system) → A1 (system); root → B (none) → B1 (system).
    struct Tree
    {
        public ParticleSystem root, a, a1, b1;

        public ParticleSystem[] All { get { return new ParticleSystem[] { root, a, a1, b1 }; } }

        public static Tree Make()
        {
            Tree tree = new Tree();
            tree.root = System("root", null);
            tree.a = System("A", tree.root.transform);
            tree.a1 = System("A1", tree.a.transform);
            GameObject b = MadeObjects.Keep(new GameObject("B"));
            b.transform.parent = tree.root.transform;
            tree.b1 = System("B1", b.transform);
            return tree;
        }

        public void StopAll()
        {
            foreach (ParticleSystem system in All)
            {
                system.Stop(false);
                system.Clear(false);
            }
        }

        public string Playing()
        {
            string playing = "";
            foreach (ParticleSystem system in All)
                playing += system.isPlaying ? system.name + " " : "";
            return playing;
        }
    }

    public static void PlaybackReachesTheSystemsBelowSystemsOnly()
    {
        Tree tree = Tree.Make();
        tree.root.Play();
        Check.Equal("root A A1 ", tree.Playing(), "playing with children");
        tree.StopAll();
        tree.root.Play(false);
        Check.Equal("root ", tree.Playing(), "playing the root alone");
        tree.root.Pause();
        Check.Equal("", tree.Playing(), "pausing with children");

        tree.StopAll();
        tree.root.Simulate(1f);
        Check.Near(1f, tree.a1.time, 1e-4f, "a system below a system is simulated");
        Check.Equal(0f, tree.b1.time, "a system below a game object without one is not");
        tree.a.Simulate(0.5f, false);
        Check.Near(0.5f, tree.a.time, 1e-4f, "one system alone, simulated afresh");
        Check.Near(1f, tree.a1.time, 1e-4f, "its child untouched");
    }

    public static void AliveWhenAnyReachedSystemIs()
    {
        Tree tree = Tree.Make();
        Check.That(!tree.root.IsAlive(), "none alive");
        tree.a1.Simulate(0.5f, false);
        Check.That(tree.root.IsAlive(), "only a grandchild alive");
        Check.That(!tree.root.IsAlive(false), "the root alone is not");
        Check.That(!tree.b1.IsAlive(), "a walk from B1 reaches nothing an earlier walk collected");
        tree.a1.Stop(false);
        tree.a1.Clear(false);
        tree.b1.Simulate(0.5f, false);
        Check.That(tree.b1.IsAlive(false), "B1 alive");
        Check.That(!tree.root.IsAlive(), "a system below a game object without one does not count");
        tree.root.Clear();
        Check.That(tree.b1.IsAlive(false), "clearing with children does not reach B1 either");
    }

    // Both forms of every walking member raise the null-reference error on a
    // dead root; the single-system form with the binding's empty message.
    public static void ADeadRootRaises()
    {
        Tree tree = Tree.Make();
        ParticleSystem root = tree.root;
        Object.DestroyImmediate(root);
        Action[] withChildren = {
            () => root.Play(), () => root.Stop(), () => root.Pause(), () => root.Clear(), () => root.Simulate(1f),
            () => root.IsAlive(),
        };
        Action[] alone = {
            () => root.Play(false), () => root.Stop(false), () => root.Pause(false), () => root.Clear(false),
            () => root.Simulate(1f, false), () => root.IsAlive(false), () => root.Emit(1),
        };
        for (int i = 0; i < withChildren.Length; ++i)
            Check.Throws<NullReferenceException>(withChildren[i], "with children, call " + i);
        for (int i = 0; i < alone.Length; ++i)
            Check.Equal("", Check.Throws<NullReferenceException>(alone[i], "alone, call " + i), "an empty message");
        tree.a.Play();
        Check.That(tree.a.isPlaying && tree.a1.isPlaying, "the systems below still answer");
    }

    public static object DefaultParticle()
    {
        return new ParticleSystem.Particle();
    }

    public static object ParticleRotatedBy(float degrees)
    {
        ParticleSystem.Particle particle = new ParticleSystem.Particle();
        particle.rotation = degrees;
        particle.angularVelocity = degrees;
        return particle;
    }

    // The rotation and angular velocity read through the accessors, in that order.
    public static Vector2 AnglesOf(object boxed)
    {
        ParticleSystem.Particle particle = (ParticleSystem.Particle)boxed;
        return new Vector2(particle.rotation, particle.angularVelocity);
    }

    public static void ParticleAccessorsRoundTrip()
    {
        ParticleSystem.Particle particle = new ParticleSystem.Particle();
        particle.position = new Vector3(1f, 2f, 3f);
        particle.velocity = new Vector3(-1f, 0f, 4f);
        particle.lifetime = 2f;
        particle.startLifetime = 5f;
        particle.size = 0.5f;
        particle.color = new Color32(1, 2, 3, 4);
        particle.randomValue = 0.25f;
        particle.rotation = 90f;
        particle.angularVelocity = -90f;
        Check.Equal(new Vector3(1f, 2f, 3f), particle.position, "position");
        Check.Equal(new Vector3(-1f, 0f, 4f), particle.velocity, "velocity");
        Check.Equal(2f, particle.lifetime, "lifetime");
        Check.Equal(5f, particle.startLifetime, "start lifetime");
        Check.Equal(0.5f, particle.size, "size");
        Check.That(particle.color.r == 1 && particle.color.g == 2 && particle.color.b == 3 && particle.color.a == 4, "colour");
        Check.Equal(0.25f, particle.randomValue, "random value");
        Check.Near(90f, particle.rotation, 1e-5f, "rotation in degrees");
        Check.Near(-90f, particle.angularVelocity, 1e-5f, "angular velocity in degrees");
    }

    // A stopped system that the test fills natively.
    public static ParticleSystem StoppedSystem()
    {
        return System("particles", null);
    }

    // Edits every particle through the accessors and writes them back.
    public static void EditParticles(ParticleSystem system)
    {
        ParticleSystem.Particle[] particles = new ParticleSystem.Particle[system.particleCount];
        Check.Equal(particles.Length, system.GetParticles(particles), "all read");
        for (int i = 0; i < particles.Length; ++i)
        {
            particles[i].position = new Vector3(i, 7f, 0f);
            particles[i].size = 3f;
            particles[i].rotation = 90f;
        }
        system.SetParticles(particles, -1);
    }

    public static ParticleEmitter LegacyEmitter()
    {
        // The emitter's shapes have no managed classes: added by name.
        GameObject holder = MadeObjects.Keep(new GameObject("legacy"));
        holder.AddComponent("EllipsoidParticleEmitter");
        holder.AddComponent(typeof(ParticleAnimator));
        holder.AddComponent(typeof(ParticleRenderer));
        return holder.GetComponent<ParticleEmitter>();
    }

    static Particle Legacy(float x, float energy, float startEnergy, float rotation)
    {
        Particle particle = new Particle();
        particle.position = new Vector3(x, 0f, 0f);
        particle.velocity = new Vector3(0f, x, 0f);
        particle.size = 1f;
        particle.energy = energy;
        particle.startEnergy = startEnergy;
        particle.rotation = rotation;
        particle.angularVelocity = -rotation;
        particle.color = new Color(0f, 1f, 0f, 1f);
        return particle;
    }

    public static void LegacyEmission(ParticleEmitter emitter)
    {
        emitter.emit = false;
        emitter.minEnergy = emitter.maxEnergy = 5f;
        emitter.minEmission = emitter.maxEmission = 2f;
        emitter.Emit();
        Check.Equal(2, emitter.particleCount, "exactly the one bound");
        emitter.ClearParticles();
        Check.Equal(0, emitter.particleCount, "cleared");
        emitter.minEmission = 0f;
        emitter.maxEmission = 0.9f;
        for (int i = 0; i < 20; ++i)
            emitter.Emit();
        Check.Equal(0, emitter.particleCount, "draws below 1 truncate to none");

        emitter.rndRotation = true;
        emitter.angularVelocity = 45f;
        emitter.Emit(new Vector3(1f, 2f, 3f), new Vector3(0f, 1f, 0f), 0.5f, 3f, new Color(1f, 0f, 0f, 1f));
        Particle one = emitter.particles[0];
        Check.Equal(new Vector3(1f, 2f, 3f), one.position, "its position");
        Check.Equal(new Vector3(0f, 1f, 0f), one.velocity, "its velocity");
        Check.Equal(0.5f, one.size, "its size");
        Check.Equal(3f, one.energy, "its energy");
        Check.Equal(3f, one.startEnergy, "its energy starts its life");
        Check.Equal(new Color(1f, 0f, 0f, 1f), one.color, "its colour");
        Check.Equal(0f, one.rotation, "no rotation, whatever the emitter's settings");
        Check.Equal(0f, one.angularVelocity, "no angular velocity");

        emitter.Emit(Vector3.zero, Vector3.zero, 1f, 1f, new Color(1f, 1f, 1f, 1f), 90f, -45f);
        Particle two = emitter.particles[1];
        Check.Near(90f, two.rotation, 1e-3f, "the given rotation");
        Check.Near(-45f, two.angularVelocity, 1e-3f, "the given angular velocity");

        emitter.ClearParticles();
        emitter.Emit(20000);
        Check.Equal(16250, emitter.particleCount, "a burst stops at the limit");
        emitter.ClearParticles();
        Check.Equal(0, emitter.particleCount, "cleared again");
    }

    public static void LegacyArraysRoundTrip(ParticleEmitter emitter)
    {
        emitter.emit = false;
        emitter.ClearParticles();
        Particle[] none = emitter.particles;
        Check.That(none != null && none.Length == 0, "an emitter without particles gives an empty array");

        emitter.particles = new Particle[] { Legacy(1f, 5f, 2f, 90f), Legacy(2f, 0f, 2f, 0f) };
        Particle[] back = emitter.particles;
        Check.Equal(1, back.Length, "the record without energy is gone");
        Check.Equal(new Vector3(1f, 0f, 0f), back[0].position, "position");
        Check.Equal(new Vector3(0f, 1f, 0f), back[0].velocity, "velocity");
        Check.Equal(1f, back[0].size, "size");
        Check.Equal(5f, back[0].energy, "energy");
        Check.Equal(5f, back[0].startEnergy, "the start energy raised to the energy");
        Check.Near(90f, back[0].rotation, 1e-3f, "rotation in degrees, held in radians");
        Check.Near(-90f, back[0].angularVelocity, 1e-3f, "angular velocity in degrees");
        Check.Equal(new Color(0f, 1f, 0f, 1f), back[0].color, "colour through bytes");

        emitter.particles = new Particle[] { Legacy(1f, 0f, 1f, 0f), Legacy(2f, -1f, 1f, 0f) };
        Check.Equal(0, emitter.particleCount, "no record with energy leaves the emitter empty");
        Check.Equal(0, emitter.particles.Length, "and reads back empty");

        Particle[] many = new Particle[20000];
        for (int i = 0; i < many.Length; ++i)
            many[i] = Legacy(i, 1f, 1f, 0f);
        emitter.particles = many;
        Check.Equal(16250, emitter.particleCount, "the first 16250 kept");
        Check.Equal(16249f, emitter.particles[16249].position.x, "in order");
    }

    public static void LegacyRendererAliases(ParticleEmitter emitter)
    {
        ParticleRenderer renderer = emitter.GetComponent<ParticleRenderer>();
        renderer.tileCountX = 3;
        Check.Equal(3, renderer.uvAnimationXTile, "tileCountX writes the x tiles");
        renderer.uvAnimationXTile = 5;
        Check.Equal(5, renderer.tileCountX, "and reads them");
        renderer.particleSizeLimit = 0.25f;
        Check.Equal(0.25f, renderer.maxParticleSize, "particleSizeLimit writes the maximum size");
        renderer.maxParticleSize = 0.75f;
        Check.Equal(0.75f, renderer.particleSizeLimit, "and reads it");
        renderer.previewTime = 2f;
        renderer.previewFrame = 4;
        renderer.previewScale = -1f;
        Check.That(renderer.previewTime == 0f && renderer.previewFrame == 0 && renderer.previewScale == 0f,
                   "the player's inert settings read 0 after any write");
    }

    // The managed members of this classes end in internal calls that
    // refuse dead receivers with an empty message.
    public static void DeadComponentsRaise(ParticleEmitter emitter)
    {
        ParticleAnimator animator = emitter.GetComponent<ParticleAnimator>();
        ParticleRenderer renderer = emitter.GetComponent<ParticleRenderer>();
        ParticleSystem system = System("dead", null);
        ParticleSystemRenderer systemRenderer = system.GetComponent<ParticleSystemRenderer>();
        Object.DestroyImmediate(emitter.gameObject);
        Object.DestroyImmediate(system.gameObject);
        Action[] calls = {
            () => emitter.Emit(), () => emitter.Emit(2), () => emitter.ClearParticles(),
            () => emitter.Emit(Vector3.zero, Vector3.zero, 1f, 1f, new Color()),
            () => emitter.Emit(Vector3.zero, Vector3.zero, 1f, 1f, new Color(), 1f, 1f),
            () => emitter.worldVelocity.ToString(), () => emitter.rndVelocity = Vector3.one,
            () => animator.force.ToString(), () => animator.worldRotationAxis = Vector3.one,
            () => { int x = renderer.tileCountX; }, () => renderer.particleSizeLimit = 1f,
            () => system.startColor.ToString(), () => system.startColor = new Color(),
            () => { int n = system.particleCount; }, () => systemRenderer.renderMode = ParticleSystemRenderMode.Mesh,
        };
        for (int i = 0; i < calls.Length; ++i)
            Check.Equal("", Check.Throws<NullReferenceException>(calls[i], "call " + i), "an empty message");
    }
}
