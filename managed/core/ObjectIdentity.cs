using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // The engine-object comparisons that hot engine paths make, answered as
    // the operators answer them but without asking the engine where the
    // reference alone tells: a reference is the same object as itself, dead
    // or alive, and a null reference is dead.
    internal static class ObjectIdentity
    {
        // a == b.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static bool Same(Object a, Object b)
        {
            return ReferenceEquals(a, b) || a == b;
        }

        // o != null.
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static bool Exists(Object o)
        {
            return !ReferenceEquals(o, null) && o != null;
        }
    }
}
