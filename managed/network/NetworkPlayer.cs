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

        // The local player is asked of this machine, every other of the
        // network manager's record of that connection.
        bool IsLocal { get { return index == Internal_GetPlayerIndex(); } }

        public string ipAddress { get { return IsLocal ? Internal_GetLocalIP() : Internal_GetIPAddress(index); } }
        public int port { get { return IsLocal ? Internal_GetLocalPort() : Internal_GetPort(index); } }
        public string guid { get { return IsLocal ? Internal_GetLocalGUID() : Internal_GetGUID(index); } }

        public static string externalIP { get { return Internal_GetExternalIP(); } }
        public static int externalPort { get { return Internal_GetExternalPort(); } }

        public static NetworkPlayer unassigned
        {
            get
            {
                NetworkPlayer none;
                none.index = -1;
                return none;
            }
        }

        public static bool operator ==(NetworkPlayer a, NetworkPlayer b) { return a.index == b.index; }
        public static bool operator !=(NetworkPlayer a, NetworkPlayer b) { return a.index != b.index; }

        public override bool Equals(object other)
        {
            if (!(other is NetworkPlayer))
                return false;
            return ((NetworkPlayer)other).index == index;
        }

        public override int GetHashCode() { return index; }
        public override string ToString() { return index.ToString(); }
    }
}
