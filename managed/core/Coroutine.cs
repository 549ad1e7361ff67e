using System;
using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // Its first field is the native coroutine record, which it gives back
    // when it is collected.
    public sealed class Coroutine : YieldInstruction
    {
#pragma warning disable 169
        IntPtr m_Ptr;
#pragma warning restore 169
        Coroutine() {}

        // The compiler wraps the body in the protected block whose closing
        // clause runs the base finalizer, which does nothing.
        ~Coroutine()
        {
            ReleaseCoroutine();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void ReleaseCoroutine();
    }
}
