using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // A set of the 32 layers, one bit each. One int32 only: script fields
    // of this type are stored as a 4-byte bit field.
    public struct LayerMask
    {
        int mask;

        public int value
        {
            get { return mask; }
            set { mask = value; }
        }

        public static implicit operator int(LayerMask layers)
        {
            return layers.mask;
        }

        public static implicit operator LayerMask(int bits)
        {
            LayerMask layers;
            layers.mask = bits;
            return layers;
        }

        // Layers 0 to 31; any other number is logged and named "".
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string LayerToName(int layer);

        // -1 when no layer has exactly this name.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int NameToLayer(string layerName);
    }
}
