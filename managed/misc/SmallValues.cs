namespace MirunEngine
{
    public struct Resolution { public int width, height, refreshRate; }
    public struct LayerMask { public int value; }
}
