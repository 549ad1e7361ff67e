using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // Hands the wind to an ordinary tree object's shader; it keeps no data.
    public sealed class Tree : Component
    {
        public extern ScriptableObject data { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
