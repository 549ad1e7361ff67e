namespace MirunEngine
{
    // How a source's volume falls off with distance.
    public enum AudioRolloffMode
    {
        Logarithmic = 0,
        Linear = 1,
        Custom = 2
    }
}
