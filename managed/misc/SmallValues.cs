namespace MirunEngine
{
    public struct Resolution { public int width, height, refreshRate; }
}
