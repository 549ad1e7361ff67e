namespace MirunEngine
{
    // One cache of downloaded bundles, as Caching.index lists it.
    public struct CacheIndex
    {
        public string cacheName;
        // The low 32 bits of the bytes the cache holds.
        public int usedBytes;
        // Seconds since 1970 at which the cache expires.
        public int expirationTime;
    }
}
