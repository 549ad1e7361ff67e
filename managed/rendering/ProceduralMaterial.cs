using System.Runtime.CompilerServices;

namespace MirunEngine
{
    public class ProceduralMaterial : Material
    {
        ProceduralMaterial() {}

        // Nothing rebuilds on this platform.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopRebuilds();
    }
}
