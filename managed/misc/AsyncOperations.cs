using System;
using System.Runtime.CompilerServices;

namespace MirunEngine
{
#pragma warning disable 169
    // A script's handle of an engine operation running in the background. Its
    // first field is the operation, of which it holds one reference until it
    // is collected.
    public class AsyncOperation : YieldInstruction
    {
        IntPtr m_Ptr;

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalDestroy();

        ~AsyncOperation()
        {
            InternalDestroy();
        }

        public extern bool isDone { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // From 0 to 1.
        public extern float progress { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Higher runs first among background loads; other operations ignore it.
        public extern int priority
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
#pragma warning restore 169
}
