using System;
using System.Runtime.CompilerServices;

namespace MirunEngine
{
    public class YieldInstruction {}

    // Native code reads the first fields of these; scripts never do.
#pragma warning disable 169, 414
    public sealed class WaitForSeconds : YieldInstruction
    {
        float m_Seconds;
        public WaitForSeconds(float seconds) { m_Seconds = seconds; }
    }
    public sealed class WaitForFixedUpdate : YieldInstruction {}
    public sealed class WaitForEndOfFrame : YieldInstruction {}

    // Its first field is the native coroutine record, which it gives back
    // when it is collected.
    public sealed class Coroutine : YieldInstruction
    {
        IntPtr m_Ptr;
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
#pragma warning restore 169, 414
}
