using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // The name all peers give one network view; the native view ID word for word.
    public struct NetworkViewID
    {
        internal uint levelPrefix;
        internal uint id;
        internal uint type;

        public static extern NetworkViewID unassigned { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_IsMine(ref NetworkViewID value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_GetOwner(ref NetworkViewID value, out NetworkPlayer player);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string INTERNAL_CALL_Internal_GetString(ref NetworkViewID value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_Compare(ref NetworkViewID a, ref NetworkViewID b);

        internal static bool Internal_IsMine(NetworkViewID value) { return INTERNAL_CALL_Internal_IsMine(ref value); }
        internal static void Internal_GetOwner(NetworkViewID value, out NetworkPlayer player)
        {
            INTERNAL_CALL_Internal_GetOwner(ref value, out player);
        }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        internal static string Internal_GetString(NetworkViewID value) { return INTERNAL_CALL_Internal_GetString(ref value); }
        internal static bool Internal_Compare(NetworkViewID a, NetworkViewID b)
        {
            return INTERNAL_CALL_Internal_Compare(ref a, ref b);
        }

        public bool isMine { get { return Internal_IsMine(this); } }

        public NetworkPlayer owner
        {
            get
            {
                NetworkPlayer player;
                player.index = 0;
                Internal_GetOwner(this, out player);
                return player;
            }
        }

        public static bool operator ==(NetworkViewID a, NetworkViewID b) { return Internal_Compare(a, b); }
        public static bool operator !=(NetworkViewID a, NetworkViewID b) { return !Internal_Compare(a, b); }

        public override bool Equals(object other)
        {
            if (!(other is NetworkViewID))
                return false;
            return Internal_Compare(this, (NetworkViewID)other);
        }

        public override int GetHashCode() { return (int)(levelPrefix ^ id ^ type); }
        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public override string ToString() { return Internal_GetString(this); }
    }
}
