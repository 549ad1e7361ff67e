namespace MirunEngine
{
    public struct Rect
    {
        public float x, y, width, height;
    }
}
