namespace MirunEngine
{
    public struct Keyframe { public float time, value; }
    public sealed class AnimationCurve {}
    public sealed class AnimationEvent {}
    public class Animation : Behaviour {}
    public sealed class AnimationClip : Object {}
}
