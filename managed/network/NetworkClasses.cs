namespace MirunEngine
{
    // The twin of the network view; its members come with their own bindings.
    public class NetworkView : Behaviour {}
}
