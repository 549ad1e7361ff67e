using MirunEngine;

// Asking whether an effect of eleven particle systems, none alive, still
// lives: the managed walk over the hierarchy against asking each system.
static class ParticleAliveLoops
{
    static ParticleSystem System(string name, Transform parent)
    {
        GameObject holder = new GameObject(name, typeof(ParticleSystem));
        holder.transform.parent = parent;
        ParticleSystem system = holder.GetComponent<ParticleSystem>();
        system.Stop(false);
        system.Clear(false);
        return system;
    }

    // A root with five child systems, each with a child system of its own;
    // the root first, as the walk collects them.
    public static ParticleSystem[] MakeEffect()
    {
        ParticleSystem[] systems = new ParticleSystem[11];
        systems[0] = System("root", null);
        for (int i = 0; i < 5; ++i)
        {
            systems[1 + 2 * i] = System("child", systems[0].transform);
            systems[2 + 2 * i] = System("grandchild", systems[1 + 2 * i].transform);
        }
        return systems;
    }

    public static int WithChildren(ParticleSystem root, int count)
    {
        int alive = 0;
        for (int i = 0; i < count; ++i)
            alive += root.IsAlive() ? 1 : 0;
        return alive;
    }

    public static int EachAlone(ParticleSystem[] systems, int count)
    {
        int alive = 0;
        for (int i = 0; i < count; ++i)
            for (int s = 0; s < systems.Length; ++s)
                alive += systems[s].IsAlive(false) ? 1 : 0;
        return alive;
    }
}
