namespace MirunEngine
{
    // Whether a render texture converts to and from sRGB; any other value
    // reads as Linear.
    public enum RenderTextureReadWrite
    {
        // Follow the project's colour space.
        Default = 0,
        Linear = 1,
        sRGB = 2
    }
}
