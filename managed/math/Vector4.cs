namespace MirunEngine
{
    public struct Vector4
    {
        public float x, y, z, w;
    }
}
