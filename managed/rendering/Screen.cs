using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // The screen the player draws to.
    public sealed class Screen
    {
        // In pixels.
        public static extern int width { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern int height { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
