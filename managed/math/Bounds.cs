namespace MirunEngine
{
    public struct Bounds
    {
        public Vector3 center, extents;
    }
}
