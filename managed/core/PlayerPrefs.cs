using System;
using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // Raised when the preference store refuses a value.
    public sealed class PreferencesStoreException : Exception
    {
        public PreferencesStoreException(string message) : base(message) {}
    }

    // Small values kept between runs, in the store the application's own
    // settings share. A value reads back only through the getter of its own
    // kind: any other gives the default.
    public sealed class PlayerPrefs
    {
        const string StoreRefused = "Could not store the preference: the preference store refused it.";

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool TrySetInt(string key, int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool TrySetFloat(string key, float value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool TrySetSetString(string key, string value);

        public static void SetInt(string key, int value)
        {
            if (!TrySetInt(key, value))
                throw new PreferencesStoreException(StoreRefused);
        }

        public static void SetFloat(string key, float value)
        {
            if (!TrySetFloat(key, value))
                throw new PreferencesStoreException(StoreRefused);
        }

        public static void SetString(string key, string value)
        {
            if (!TrySetSetString(key, value))
                throw new PreferencesStoreException(StoreRefused);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetInt(string key, int defaultValue);

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static int GetInt(string key)
        {
            return GetInt(key, 0);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetFloat(string key, float defaultValue);

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static float GetFloat(string key)
        {
            return GetFloat(key, 0.0f);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GetString(string key, string defaultValue);

        [MethodImpl(MethodImplOptions.AggressiveInlining)]
        public static string GetString(string key)
        {
            return GetString(key, "");
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasKey(string key);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeleteKey(string key);
        // Every key of the store, the application's own settings included.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeleteAll();
        // Writes the store to disk now.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Save();
    }
}
