namespace MirunEngine
{
    // The engine writes sRGB only for Linear.
    public enum ColorSpace
    {
        Gamma = 0,
        Linear = 1
    }
}
