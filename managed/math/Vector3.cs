namespace MirunEngine
{
    public struct Vector3
    {
        public float x, y, z;
    }
}
