using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // A set of the 32 layers, one bit each.
    public struct LayerMask
    {
        public int value;

        // Layers 0 to 31; any other number is logged and named "".
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string LayerToName(int layer);

        // -1 when no layer has exactly this name.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int NameToLayer(string layerName);
    }
}
