using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // A door of the baked occlusion data: while closed, what lies behind it is hidden.
    public sealed class OcclusionPortal : Component
    {
        public extern bool open { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
