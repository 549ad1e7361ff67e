namespace MirunEngine
{
    // Colour formats of render textures; Default is the device's own. The
    // engine defines the numbers.
    public enum RenderTextureFormat
    {
        ARGB32 = 0,
        Depth = 1,
        ARGBHalf = 2,
        RGB565 = 4,
        ARGB4444 = 5,
        ARGB1555 = 6,
        Default = 7
    }
}
