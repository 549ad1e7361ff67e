namespace MirunEngine
{
    // How the forward loop uses a renderer's lightmaps.
    public enum LightmapsMode
    {
        Single = 0,
        Dual = 1,
        Directional = 2
    }
}
