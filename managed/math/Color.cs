namespace MirunEngine
{
    public struct Color
    {
        public float r, g, b, a;
    }
}
