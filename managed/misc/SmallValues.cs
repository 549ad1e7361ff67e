namespace MirunEngine
{
    public struct LayerMask { public int value; }
}
