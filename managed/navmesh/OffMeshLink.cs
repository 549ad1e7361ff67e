using System.Runtime.CompilerServices;

namespace MirunEngine
{
    public sealed class OffMeshLink : Component
    {
        public OffMeshLink()
        {
        }

        public extern bool activated { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Negative: the link's layer cost applies.
        public extern float costOverride { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        // Whether an agent is crossing the link.
        public extern bool occupied { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
