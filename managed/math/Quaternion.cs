namespace MirunEngine
{
    public struct Quaternion
    {
        public float x, y, z, w;
    }
}
