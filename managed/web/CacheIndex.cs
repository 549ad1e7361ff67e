namespace MirunEngine
{
    public struct CacheIndex { public string name; }
}
