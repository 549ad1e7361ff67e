using System.Runtime.CompilerServices;

namespace MirunEngine
{
    public class TextAsset : Object
    {
        // Up to the first 0 byte.
        public extern string text { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern byte[] bytes { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
