namespace MirunEngine
{
    // The twin of the network view; its members come with their own bindings.
    public class NetworkView : Behaviour {}

    // A connected player, by its index; only the constructor so far.
    public struct NetworkPlayer
    {
        internal int index;

        // Players come from the connection, never from an address.
        public NetworkPlayer(string ip, int port)
        {
            Debug.LogLevel2("A NetworkPlayer cannot be made from an address and port; use the players the network reports");
            index = 0;
        }
    }
}
