namespace MirunEngine
{
    public struct Vector2
    {
        public float x, y;
    }
}
