namespace MirunEngine
{
    public struct Ray
    {
        public Vector3 origin, direction;
    }
}
