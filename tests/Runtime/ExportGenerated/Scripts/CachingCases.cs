using System;
using MirunEngine;

static class CachingCases
{
    public static void TheExpirationDelayIsAtMost150Days()
    {
        Caching.expirationDelay = 3600;
        Check.Equal(3600, Caching.expirationDelay, "kept");
        Caching.expirationDelay = 20000000;
        Check.Equal(12960000, Caching.expirationDelay, "clamped");
    }

    public static void SingleEntriesAreNeitherDeletedNorVersioned()
    {
        foreach (string url in new string[] {"", "http://127.0.0.1/bundle.mirun3d", "not a url"})
        {
            Check.That(!Caching.DeleteFromCache(url), "deleted: " + url);
            Check.Equal(-1, Caching.GetVersionFromCache(url), "version: " + url);
            Check.That(!Caching.IsVersionCached(url, 1), "cached: " + url);
            Check.That(!Caching.MarkAsUsed(url, 1), "marked: " + url);
        }
    }

    public static void SpaceIsCountedIn64Bits()
    {
        Check.That(Caching.ready, "the empty cache has learned its size");
        Caching.maximumAvailableDiskSpace = 5000000000L;
        Check.Equal(5000000000L, Caching.maximumAvailableDiskSpace, "maximum");
        Check.Equal(Caching.spaceUsed, Caching.spaceOccupied, "occupied");
        Check.Equal(5000000000L - Caching.spaceUsed, Caching.spaceAvailable, "available");
        Check.Equal(Caching.spaceAvailable, Caching.spaceFree, "free");
        Caching.maximumAvailableDiskSpace = -1;
        Check.That(Caching.spaceAvailable < 0, "over the maximum");
        Caching.enabled = false;
        Check.That(!Caching.enabled, "switched off");
        Caching.enabled = true;
    }

    public static string IndexNames()
    {
        CacheIndex[] index = Caching.index;
        string[] names = new string[index.Length];
        for (int i = 0; i < index.Length; ++i)
        {
            Check.That(index[i].expirationTime > 0, "expiry of " + index[i].cacheName);
            names[i] = index[i].cacheName;
        }
        Array.Sort(names, StringComparer.Ordinal);
        return string.Join(",", names);
    }
}
