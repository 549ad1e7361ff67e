using System.Runtime.CompilerServices;

namespace MirunEngine
{
    public sealed class Time
    {
        // The seconds the current frame advanced the clock by.
        public static extern float deltaTime
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }
    }
}
