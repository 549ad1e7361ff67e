using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // A material whose textures are generated; made by script, it is a
    // material of empty shader text.
    public class ProceduralMaterial : Material
    {
        public ProceduralMaterial() : base("") {}

        // Nothing rebuilds on this platform.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopRebuilds();
    }
}
