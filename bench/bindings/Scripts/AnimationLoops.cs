using System.Runtime.CompilerServices;
using MirunEngine;
using Object = MirunEngine.Object;

// The character's cross-fade and a state's time from C#, each against a loop
// of an empty internal call of the same shape.
static class AnimationLoops
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void EmptyCrossFade(Object target, string name, float fadeLength, int mode);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern float EmptyStateRead(object state);

    public static int CrossFadeTalk(Animation animation, int count)
    {
        for (int i = 0; i < count; ++i)
            animation.CrossFade("talk", 0.3f, PlayMode.StopSameLayer);
        return count;
    }

    public static int CrossFadeEmpty(Animation animation, int count)
    {
        for (int i = 0; i < count; ++i)
            EmptyCrossFade(animation, "talk", 0.3f, 0);
        return count;
    }

    public static float ReadTime(Animation animation, int count)
    {
        AnimationState state = animation["talk"];
        float sum = 0f;
        for (int i = 0; i < count; ++i)
            sum += state.time;
        return sum;
    }

    public static float ReadEmptyState(Animation animation, int count)
    {
        AnimationState state = animation["talk"];
        float sum = 0f;
        for (int i = 0; i < count; ++i)
            sum += EmptyStateRead(state);
        return sum;
    }
}
