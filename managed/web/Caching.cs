using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // The disk cache of downloaded asset bundles, by URL and version.
    public sealed class Caching
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool CleanCache();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool CleanNamedCache(string name);

        // Always false: single entries are not deleted.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool DeleteFromCache(string url);

        // Always -1.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetVersionFromCache(string url);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsVersionCached(string url, int version);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool MarkAsUsed(string url, int version);

        // Every unexpired cache.
        public static extern CacheIndex[] index { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern long spaceFree { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern long maximumAvailableDiskSpace
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern long spaceOccupied { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Negative when the cache holds more than its maximum.
        public static extern long spaceAvailable { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern long spaceUsed { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // In seconds; at most 150 days.
        public static extern int expirationDelay
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The current cache has learned its size.
        public static extern bool ready { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Keeps the entry's files out of device backups, or lets them in again.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetNoBackupFlag(string url, int version);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ResetNoBackupFlag(string url, int version);
    }
}
