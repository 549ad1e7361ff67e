using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // A connected player, by its index.
    public struct NetworkPlayer
    {
        internal int index;

        // Players come from the connection, never from an address.
        public NetworkPlayer(string ip, int port)
        {
            Debug.LogLevel2("A NetworkPlayer cannot be made from an address and port; use the players the network reports");
            index = 0;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string Internal_GetIPAddress(int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Internal_GetPort(int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string Internal_GetExternalIP();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Internal_GetExternalPort();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string Internal_GetLocalIP();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Internal_GetLocalPort();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Internal_GetPlayerIndex();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string Internal_GetGUID(int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string Internal_GetLocalGUID();
    }
}
