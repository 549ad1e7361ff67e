namespace MirunEngine
{
    public sealed class Flare : Object {}
}
