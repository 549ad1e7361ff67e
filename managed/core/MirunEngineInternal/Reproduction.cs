using System.Runtime.CompilerServices;

namespace MirunEngineInternal
{
    // Capture for internal development builds; this player raises.
    public sealed class Reproduction
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CaptureScreenshot();
    }
}
