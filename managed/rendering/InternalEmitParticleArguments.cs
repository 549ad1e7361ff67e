namespace MirunEngine
{
    // One explicit emission, 56 bytes in the order the native side reads;
    // angles in degrees.
    struct InternalEmitParticleArguments
    {
        public Vector3 position;
        public Vector3 velocity;
        public float size;
        public float energy;
        public Color color;
        public float rotation;
        public float angularVelocity;
    }
}
