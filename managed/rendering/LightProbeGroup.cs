using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // The player keeps no probe positions: they read back empty.
    public class LightProbeGroup : Component
    {
        public extern Vector3[] probePositions { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
