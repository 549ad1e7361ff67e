using System;

namespace MirunEngine
{
    // A managed handle whose identity is the native object it points at; a
    // null handle and one whose pointer is zero both stand for no object.
    public class NativePointerReference
    {
        IntPtr nativePointer;

        public override bool Equals(object other)
        {
            return this == (other as NativePointerReference);
        }

        // The low 32 bits: a 64-bit pointer above the int range must hash, not throw.
        public override int GetHashCode()
        {
            return unchecked((int)nativePointer.ToInt64());
        }

        public static bool operator==(NativePointerReference a, NativePointerReference b)
        {
            object left = a;
            object right = b;
            if (left == null && right == null)
                return true;
            return PointerOf(a) == PointerOf(b);
        }

        public static bool operator!=(NativePointerReference a, NativePointerReference b)
        {
            return !(a == b);
        }

        public static implicit operator bool(NativePointerReference reference)
        {
            return reference != null;
        }

        static IntPtr PointerOf(NativePointerReference reference)
        {
            object plain = reference;
            return plain != null ? reference.nativePointer : IntPtr.Zero;
        }
    }
}
