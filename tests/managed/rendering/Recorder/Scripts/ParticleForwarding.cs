using MirunEngine;
using Object = MirunEngine.Object;

// Particle members on receivers without a native side, or on real game
// objects whose particle systems' own steps record; the recorder standing in
// for the native side shows what reached it.
static class ParticleForwarding
{
    static GameObject tree;

    static ParticleSystem System(string name, Transform parent)
    {
        GameObject holder = new GameObject(name, typeof(ParticleSystem));
        holder.transform.parent = parent;
        return holder.GetComponent<ParticleSystem>();
    }

    // root → A (system) → A1 (system); root → B (none) → B1 (system), in
    // that order.
    public static ParticleSystem[] MakeTree()
    {
        ParticleSystem root = System("root", null);
        ParticleSystem a = System("A", root.transform);
        ParticleSystem a1 = System("A1", a.transform);
        GameObject b = new GameObject("B");
        b.transform.parent = root.transform;
        ParticleSystem b1 = System("B1", b.transform);
        tree = root.gameObject;
        return new ParticleSystem[] { root, a, a1, b1 };
    }

    public static void DestroyTree()
    {
        if (tree != null)
            Object.DestroyImmediate(tree);
        tree = null;
    }

    static ParticleSystem Root(object self) { return (ParticleSystem)self; }

    public static void Play(object a) { Root(a).Play(); }
    public static void PlayAlone(object a) { Root(a).Play(false); }
    public static void Stop(object a) { Root(a).Stop(); }
    public static void Clear(object a) { Root(a).Clear(); }
    public static void Simulate(object a) { Root(a).Simulate(1f); }
    public static void SimulateAlone(object a) { Root(a).Simulate(0.5f, false); }
    public static void FindsOneAlive(object a) { Check.That(Root(a).IsAlive(), "alive"); }
    public static void FindsNoneAlive(object a) { Check.That(!Root(a).IsAlive(), "none alive"); }
    public static void IsAliveAlone(object a) { Root(a).IsAlive(false); }
    public static void Pause(object a) { Root(a).Pause(); }

    public static void EmitCount(object a) { Root(a).Emit(5); }
    public static void ReadStartColor(object a) { Root(a).startColor.ToString(); }
    public static void WriteStartColor(object a) { Root(a).startColor = new Color(0.25f, 0.5f, 0.75f, 1f); }

    static ParticleEmitter Emitter(object self) { return (ParticleEmitter)self; }

    public static void EmitDrawn(object a) { Emitter(a).Emit(); }
    public static void EmitGiven(object a) { Emitter(a).Emit(7); }
    public static void EmitFive(object a)
    {
        Emitter(a).Emit(new Vector3(1f, 2f, 3f), new Vector3(4f, 5f, 6f), 0.5f, 2f, new Color(0.25f, 0.5f, 0.75f, 1f));
    }
    public static void EmitSeven(object a)
    {
        Emitter(a).Emit(new Vector3(1f, 2f, 3f), new Vector3(4f, 5f, 6f), 0.5f, 2f, new Color(0.25f, 0.5f, 0.75f, 1f), 90f, -45f);
    }
    public static void ClearParticles(object a) { Emitter(a).ClearParticles(); }
    public static void ReadVelocities(object a)
    {
        Emitter(a).worldVelocity.ToString();
        Emitter(a).localVelocity.ToString();
        Emitter(a).rndVelocity.ToString();
    }
    public static void WriteWorldVelocity(object a) { Emitter(a).worldVelocity = new Vector3(1f, 2f, 3f); }

    static ParticleAnimator Animator(object self) { return (ParticleAnimator)self; }

    public static void ReadAnimatorVectors(object a)
    {
        Animator(a).worldRotationAxis.ToString();
        Animator(a).localRotationAxis.ToString();
        Animator(a).rndForce.ToString();
        Animator(a).force.ToString();
    }
    public static void WriteForce(object a) { Animator(a).force = new Vector3(0f, -9f, 0f); }

    static ParticleRenderer Renderer(object self) { return (ParticleRenderer)self; }

    public static void ReadTileCountX(object a) { Check.Equal(0, Renderer(a).tileCountX, "scripted zero"); }
    public static void WriteTileCountX(object a) { Renderer(a).tileCountX = 3; }
    public static void ReadSizeLimit(object a) { Check.Equal(0f, Renderer(a).particleSizeLimit, "scripted zero"); }
    public static void WriteSizeLimit(object a) { Renderer(a).particleSizeLimit = 0.5f; }
    public static void InertSettings(object a)
    {
        ParticleRenderer renderer = Renderer(a);
        renderer.previewTime = 1f;
        renderer.previewFrame = 2;
        renderer.previewScale = 3f;
        Check.That(renderer.previewTime == 0f && renderer.previewFrame == 0 && renderer.previewScale == 0f, "read 0");
    }
}
