namespace MirunEngine
{
    // How clips, states and curves continue past their ends. Curves keep only
    // Loop and PingPong; every other value clamps.
    public enum WrapMode
    {
        Default = 0,
        Once = 1,
        Clamp = 1,
        Loop = 2,
        PingPong = 4,
        ClampForever = 8
    }

    // Which other states a play or cross-fade stops: those of the named
    // state's layer, or those of every layer.
    public enum PlayMode
    {
        StopSameLayer = 0,
        StopAll = 4
    }

    // When a queued play starts: after the states it waits for have ended,
    // or at once (any value but 0).
    public enum QueueMode
    {
        CompleteOthers = 0,
        PlayNow = 2
    }

    // How Play starts a state: as a queued play behind the states of its
    // layer (1), or as the PlayMode of the same number.
    public enum AnimationPlayStyle
    {
        PlayNow = 0,
        Queued = 1
    }

    public enum AnimationBlendMode
    {
        Blend = 0,
        Additive = 1
    }

    public enum AnimationCullingType
    {
        AlwaysAnimate = 0,
        BasedOnRenderers = 1,
        BasedOnClipBounds = 2,
        BasedOnUserBounds = 3
    }
}
