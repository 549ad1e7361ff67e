namespace MirunEngine
{
    // Where lines sit within their text block.
    public enum TextAlignment
    {
        Left = 0,
        Center = 1,
        Right = 2
    }
}
