using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // The module-based particle system. Playback can act on the systems below
    // this one too: the walk is managed, each system's step is native.
    public class ParticleSystem : Component
    {
        // One particle exactly as the native storage holds it, 80 bytes; the
        // fields without accessors still travel whole through Get/SetParticles.
        public struct Particle
        {
            // The single-precision values of 180/pi and pi/180: one
            // multiplication each way, as the stored bits expect.
            const float DegreesPerRadian = 57.29578f;
            const float RadiansPerDegree = 0.017453292f;

            Vector3 m_Position;
            Vector3 m_Velocity;
#pragma warning disable 169 // carried for the native side, never read here
            Vector3 m_AnimatedVelocity;
            Vector3 m_AxisOfRotation;
#pragma warning restore 169
            float m_Rotation;
            float m_AngularVelocity;
            float m_Size;
            Color32 m_Color;
            float m_RandomValue;
            float m_Lifetime;
            float m_StartLifetime;
#pragma warning disable 169
            float m_SubEmitterValue;
#pragma warning restore 169

            public Vector3 position { get { return m_Position; } set { m_Position = value; } }
            public Vector3 velocity { get { return m_Velocity; } set { m_Velocity = value; } }
            public float lifetime { get { return m_Lifetime; } set { m_Lifetime = value; } }
            public float startLifetime { get { return m_StartLifetime; } set { m_StartLifetime = value; } }
            public float size { get { return m_Size; } set { m_Size = value; } }

            // Degrees outside, radians stored.
            public float rotation
            {
                get { return m_Rotation * DegreesPerRadian; }
                set { m_Rotation = value * RadiansPerDegree; }
            }

            // Degrees per second outside, radians per second stored.
            public float angularVelocity
            {
                get { return m_AngularVelocity * DegreesPerRadian; }
                set { m_AngularVelocity = value * RadiansPerDegree; }
            }

            public Color32 color { get { return m_Color; } set { m_Color = value; } }
            public float randomValue { get { return m_RandomValue; } set { m_RandomValue = value; } }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_Play();
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_Stop();
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_Pause();
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_Clear();
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_Simulate(float t);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern bool Internal_IsAlive();
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Emit(ParticleSystem self, int count);

        // One system's step for the walk; true stops the walk there.
        static readonly Predicate<ParticleSystem> PlayStep = delegate(ParticleSystem system) { system.Internal_Play(); return false; };
        static readonly Predicate<ParticleSystem> StopStep = delegate(ParticleSystem system) { system.Internal_Stop(); return false; };
        static readonly Predicate<ParticleSystem> PauseStep = delegate(ParticleSystem system) { system.Internal_Pause(); return false; };
        static readonly Predicate<ParticleSystem> ClearStep = delegate(ParticleSystem system) { system.Internal_Clear(); return false; };
        static readonly Predicate<ParticleSystem> IsAliveStep = delegate(ParticleSystem system) { return system.Internal_IsAlive(); };

        public void Simulate(float t) { Simulate(t, true); }

        public void Simulate(float t, bool withChildren)
        {
            Walk(withChildren, delegate(ParticleSystem system) { system.Internal_Simulate(t); return false; });
        }

        public void Play() { Play(true); }
        public void Play(bool withChildren) { Walk(withChildren, PlayStep); }
        public void Stop() { Stop(true); }
        public void Stop(bool withChildren) { Walk(withChildren, StopStep); }
        public void Pause() { Pause(true); }
        public void Pause(bool withChildren) { Walk(withChildren, PauseStep); }
        public void Clear() { Clear(true); }
        public void Clear(bool withChildren) { Walk(withChildren, ClearStep); }
        public bool IsAlive() { return IsAlive(true); }
        // With children: true at the first alive system; the rest are not asked.
        public bool IsAlive(bool withChildren) { return Walk(withChildren, IsAliveStep); }

        public void Emit(int count) { INTERNAL_CALL_Emit(this, count); }

        // Runs the step on this system alone, or on the systems that
        // CollectParticleSystems finds, in its order, until a step returns
        // true. A dead root has no array, and reading its length raises the
        // null-reference error; a system that dies during the walk raises it
        // at its turn, after those before it were acted on.
        bool Walk(bool withChildren, Predicate<ParticleSystem> step)
        {
            if (!withChildren)
                return step(this);
            ParticleSystem[] systems = CollectParticleSystems(this);
            for (int i = 0; i < systems.Length; ++i)
                if (step(systems[i]))
                    return true;
            return false;
        }

        // The list a thread gathers into, kept from walk to walk. Gathering
        // runs no script, so no other walk can start on the thread while it
        // is in use; each walk still gets an array of its own, since a step
        // may run scripts that walk again.
        [ThreadStatic]
        static List<ParticleSystem> s_Gathered;

        // The root, then its descendant systems depth first in child order;
        // null for a dead root.
        static ParticleSystem[] CollectParticleSystems(ParticleSystem root)
        {
            if (!root)
                return null;
            List<ParticleSystem> systems = s_Gathered;
            if (systems == null)
                s_Gathered = systems = new List<ParticleSystem>();
            try
            {
                systems.Add(root);
                CollectChildParticleSystems(root.transform, systems);
                return systems.ToArray();
            }
            finally
            {
                systems.Clear();
            }
        }

        // A child without a system ends its branch: systems below it belong
        // to no effect of this root. The child count is read again each step,
        // as the hierarchy may change under the walk.
        static void CollectChildParticleSystems(Transform transform, List<ParticleSystem> systems)
        {
            for (int i = 0; i < transform.childCount; ++i)
            {
                Transform child = transform.GetChild(i);
                // What the generic lookup on the child's game object finds,
                // through the component's own particle-system getter: no
                // game object twin, no type object, no class lookup, and the
                // walk runs per frame.
                ParticleSystem system = child.particleSystem;
                if (system != null)
                {
                    systems.Add(system);
                    CollectChildParticleSystems(child, systems);
                }
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int GetParticles(Particle[] particles);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetParticles(Particle[] particles, int size);

        public extern int particleCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isPlaying { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float duration { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float time { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float playbackSpeed { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool loop { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool playOnAwake { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float startDelay { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float gravityModifier { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern bool enableEmission { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float emissionRate { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float startSpeed { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float startSize { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float startRotation { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float startLifetime { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_startColor(out Color value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_startColor(ref Color value);

        public Color startColor
        {
            get { Color value = new Color(); INTERNAL_get_startColor(out value); return value; }
            set { INTERNAL_set_startColor(ref value); }
        }
    }
}
