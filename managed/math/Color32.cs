namespace MirunEngine
{
    // One 32-bit word, red in the lowest-addressed byte.
    public struct Color32
    {
        public byte r, g, b, a;
    }
}
