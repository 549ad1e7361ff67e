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

        // Null, with one line in the log, for a message that names no view.
        public NetworkView networkView
        {
            get
            {
                if (m_ViewID == NetworkViewID.unassigned)
                {
                    Debug.LogLevel2("The message's view ID is unassigned, so it has no network view.");
                    return NullNetworkView();
                }
                return NetworkView.Find(m_ViewID);
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern NetworkView NullNetworkView();
    }
}
