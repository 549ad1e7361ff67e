using MirunEngine;

// The character's cross-fade from C#: the short form against the full form
// with the values the short form passes.
static class CrossFadeLoops
{
    public static int ShortForm(Animation animation, int count)
    {
        for (int i = 0; i < count; ++i)
            animation.CrossFade("talk");
        return count;
    }

    public static int FullForm(Animation animation, int count)
    {
        for (int i = 0; i < count; ++i)
            animation.CrossFade("talk", 0.3f, PlayMode.StopSameLayer);
        return count;
    }
}
