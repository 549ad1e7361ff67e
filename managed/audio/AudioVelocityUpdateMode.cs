namespace MirunEngine
{
    // When a source's or listener's velocity is worked out: Auto follows a
    // rigid body on the object or above it (fixed steps), else every frame.
    public enum AudioVelocityUpdateMode
    {
        Auto = 0,
        Fixed = 1,
        Dynamic = 2
    }
}
