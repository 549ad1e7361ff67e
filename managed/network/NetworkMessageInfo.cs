using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // What a script learns of an incoming call; the native side fills it.
    public struct NetworkMessageInfo
    {
        internal double m_TimeStamp;
        internal NetworkPlayer m_Sender;
        internal NetworkViewID m_ViewID;

        public double timestamp { get { return m_TimeStamp; } }
        public NetworkPlayer sender { get { return m_Sender; } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern NetworkView NullNetworkView();
    }
}
