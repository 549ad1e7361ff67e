namespace MirunEngine
{
    public struct Plane
    {
        public Vector3 normal;
        public float distance;
    }
}
