namespace MirunEngine
{
    // The kinds of audio file a clip can be made from; Unknown asks the
    // engine to tell the kind from a download's file extension.
    public enum AudioType
    {
        Unknown = 0,
        Tracker = 10,
        Module = 12,
        Mpeg = 13,
        ScreamTracker = 17,
        Wave = 20,
        ExtendedModule = 21
    }
}
