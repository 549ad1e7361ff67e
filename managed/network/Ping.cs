using System;
using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // One echo time measurement, run in the background; scripts poll it.
    public sealed class Ping
    {
#pragma warning disable 169
        IntPtr pingWrapper;
#pragma warning restore 169

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Ping(string address);

        // Drops this object's share of the native ping; a second call does nothing.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void DestroyPing();

        ~Ping() { DestroyPing(); }

        public extern bool isDone { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // Milliseconds; -1 until done, and after DestroyPing.
        public extern int time { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        // "" after DestroyPing.
        public extern string ip { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
