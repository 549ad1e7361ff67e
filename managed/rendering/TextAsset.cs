using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // A text or raw-byte file imported as an asset.
    public class TextAsset : Object
    {
        // Up to the first 0 byte; empty when the data is not UTF-8.
        public extern string text { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Every stored byte, 0 bytes included.
        public extern byte[] bytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public override string ToString()
        {
            return text;
        }
    }
}
