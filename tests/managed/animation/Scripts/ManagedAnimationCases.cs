using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using System.Threading;
using MirunEngine;
using Object = MirunEngine.Object;

// The managed animation classes on the engine: components the test made with
// clips "idle" and "talk" (and "walk" where named), each 2 seconds long.
static class ManagedAnimationCases
{
    const string OutOfScope = "Animation Event is out of scope";
    const string CallbackEvent = "AnimationEvents sent by an Animation Event callback may not modify the AnimationEvent data";

    static void Raises<T>(string message, Action action, string what) where T : Exception
    {
        Check.Equal(message, Check.Throws<T>(action, what), what + ": message");
    }

    // A member scripts cannot name, with the exception it raised unwrapped.
    static object CallHidden(object self, string name, params object[] arguments)
    {
        MethodInfo method = self.GetType().GetMethod(name, BindingFlags.NonPublic | BindingFlags.Instance);
        try
        {
            return method.Invoke(self, arguments);
        }
        catch (TargetInvocationException thrown)
        {
            throw thrown.InnerException;
        }
    }

    // Each play by an unknown name logs once and changes nothing; the
    // questions and the stops are silent.
    public static void UnknownNames(Animation animation, string name)
    {
        Check.That(animation.Play(name), "Play is true for any name");
        animation.CrossFade(name);
        animation.Blend(name);
        Check.That(animation.CrossFadeQueued(name) == null, "no queued cross-fade");
        Check.That(animation.PlayQueued(name) == null, "no queued play");
        Check.That(animation[name] == null, "no state");
        Check.That(animation.FindClip(name) == null, "no clip");
        animation.Stop(name);
        animation.Rewind(name);
        Check.That(!animation.IsPlaying(name), "not playing");
    }

    public static void DefaultAndQueuedPlays(Animation animation, AnimationClip loose)
    {
        animation.clip = null;
        Check.That(!animation.Play(), "no default clip");
        animation.clip = loose;
        Check.That(!animation.Play(), "a default clip without a state");
        Check.Equal("talk - Queued Clone", animation.PlayQueued("talk").name, "the queued copy");
    }

    static List<string> Walk(IEnumerator states)
    {
        List<string> names = new List<string>();
        while (states.MoveNext())
            names.Add(((AnimationState)states.Current).name);
        return names;
    }

    public static void StatesInOrder(Animation three, Animation none, AnimationClip extra)
    {
        IEnumerator states = three.GetEnumerator();
        Check.Equal("idle talk walk", string.Join(" ", Walk(states).ToArray()), "three states");
        Check.That(!states.MoveNext(), "and no more");
        states.Reset();
        Check.Equal("idle talk walk", string.Join(" ", Walk(states).ToArray()), "the same after a reset");
        int index = 0;
        foreach (AnimationState state in three)
            Check.That(ReferenceEquals(state, CallHidden(three, "GetStateAtIndex", index++)), "the state at its index");
        Check.That(!none.GetEnumerator().MoveNext(), "a component without states yields nothing");

        List<string> walked = new List<string>();
        foreach (AnimationState state in three)
        {
            if (walked.Count == 0)
                three.AddClip(extra, "extra");
            walked.Add(state.name);
        }
        Check.Equal("idle talk walk extra", string.Join(" ", walked.ToArray()), "a state added during the walk");

        int count = (int)CallHidden(three, "GetStateCount");
        Raises<MirunException>("Animation State out of bounds!", () => CallHidden(three, "GetStateAtIndex", count), "past the end");
    }

    public static void StatesAreTheirNativeState(Animation animation)
    {
        AnimationState first = animation["talk"];
        AnimationState second = animation["talk"];
        Check.That(ReferenceEquals(first, second) && first == second && first.Equals(second), "one twin");
        Check.That(first != animation["idle"], "another state");
        Check.That(new AnimationState() == null, "a state without a native one is null");
        Check.That(animation.FindClip("talk") == first.clip && animation.FindClip("talk") != null, "the state's clip");
    }

    public static void CullingTypes(Animation animation)
    {
        for (int type = 0; type < 4; ++type)
        {
            animation.cullingType = (AnimationCullingType)type;
            Check.Equal(type == 1, animation.animateOnlyIfVisible, "only if visible, type " + type);
        }
        animation.cullingType = AnimationCullingType.AlwaysAnimate;
        Bounds bounds = new Bounds(new Vector3(1f, 2f, 3f), new Vector3(2f, 4f, 6f));
        animation.localBounds = bounds;
        Check.Equal(AnimationCullingType.BasedOnUserBounds, animation.cullingType, "bounds select their culling");
        Check.Equal(bounds, animation.localBounds, "and read back");
    }

    // Events

    // Added in this order; events of one time fire the later-added first.
    public static void AddHandlerEvents(AnimationClip clip, Object target)
    {
        AnimationEvent withInt = Made(0.5f, "OnInt");
        withInt.intParameter = 7;
        clip.AddEvent(withInt);
        // The clip took a copy: the script's event stays its own.
        withInt.intParameter = 8;
        withInt.functionName = "Elsewhere";

        AnimationEvent withFloat = Made(0.5f, "OnFloat");
        withFloat.floatParameter = 1.5f;
        clip.AddEvent(withFloat);
        AnimationEvent withText = Made(0.5f, "OnText");
        withText.stringParameter = "s";
        clip.AddEvent(withText);
        AnimationEvent withEnum = Made(0.5f, "OnMode");
        withEnum.intParameter = (int)SendMessageOptions.DontRequireReceiver;
        clip.AddEvent(withEnum);
        AnimationEvent withObject = Made(0.5f, "OnObject");
        withObject.objectReferenceParameter = target;
        clip.AddEvent(withObject);
        AnimationEvent withEvent = Made(0.5f, "OnEvent");
        withEvent.intParameter = 9;
        clip.AddEvent(withEvent);
        clip.AddEvent(Made(0.5f, "OnTwo"));
        clip.AddEvent(Made(1.0f, "First"));
        clip.AddEvent(Made(1.0f, "Second"));
    }

    static AnimationEvent Made(float time, string function)
    {
        AnimationEvent made = new AnimationEvent();
        made.time = time;
        made.functionName = function;
        return made;
    }

    public static void KeptEventsAreOutOfScope()
    {
        AnimationEvent kept = EventHandlers.Kept;
        Check.That(kept != null, "an event was kept");
        Raises<NullReferenceException>(OutOfScope, () => kept.functionName.ToString(), "a getter after the callback");
        Raises<NullReferenceException>(OutOfScope, () => kept.animationState.ToString(), "the state after the callback");
        AnimationClip clip = new AnimationClip();
        Raises<NullReferenceException>(OutOfScope, () => clip.AddEvent(kept), "adding it");
        Object.DestroyImmediate(clip);
    }

    public static void AddVanishingEvents(AnimationClip clip)
    {
        clip.AddEvent(Made(0.5f, "After"));
        clip.AddEvent(Made(0.5f, "Vanish"));
        clip.AddEvent(Made(1.0f, "After"));
    }

    public static void EventData()
    {
        AnimationEvent made = new AnimationEvent();
        made.data = "a";
        Check.Equal("a", made.stringParameter, "data is the string parameter");
        made.stringParameter = "b";
        Check.Equal("b", made.data, "and the other way");
    }

    // Clips

    public static AnimationClip NewClip()
    {
        AnimationClip clip = new AnimationClip();
        Check.Equal(new Bounds(), clip.localBounds, "no bounds");
        clip.ClearCurves();
        Check.Throws<NullReferenceException>(() => clip.SetCurve("", null, "m_Enabled", new AnimationCurve()), "no type");
        return clip;
    }

    public static void CurvesAreCopiedIntoTheClip(AnimationClip clip)
    {
        AnimationCurve curve = AnimationCurve.MakeLinear(0f, 0f, 2f, 1f);
        clip.SetCurve("", typeof(Transform), "localPosition.x", curve);
        Check.Equal(2f, clip.length, "the curve's length");
        curve.AddKey(5f, 1f);
        Check.Equal(2f, clip.length, "the clip kept its copy");
        clip.SetCurve("", typeof(EventHandlers), "weight", curve);
    }

    public static void DestroyedObjectsRaise(Animation animation)
    {
        AnimationClip clip = new AnimationClip();
        Object.DestroyImmediate(clip);
        Raises<NullReferenceException>("", () => clip.ClearCurves(), "a destroyed clip");
        Raises<NullReferenceException>("", () => clip.length.ToString(), "a destroyed clip's length");
        Object.DestroyImmediate(animation);
        Raises<NullReferenceException>("", () => animation.CrossFade("talk"), "a destroyed component");
        Raises<NullReferenceException>("", () => animation.Stop(), "a destroyed component's Stop");
        Raises<NullReferenceException>("", () => animation.localBounds.ToString(), "a destroyed component's bounds");
    }

    // Curves

    static string Key(Keyframe key)
    {
        return key.time + " " + key.value + " " + key.inSlope + " " + key.outSlope;
    }

    public static void ReadyMadeCurves()
    {
        AnimationCurve linear = AnimationCurve.MakeLinear(0f, 0f, 2f, 1f);
        Check.Equal("0 0 0 0.5|2 1 0.5 0", Key(linear[0]) + "|" + Key(linear[1]), "linear keys");
        Check.Equal(0.5f, linear.Evaluate(1f), "halfway");
        AnimationCurve easy = AnimationCurve.MakeEaseInOut(0f, 0f, 1f, 1f);
        Check.Equal("0 0 0 0|1 1 0 0", Key(easy[0]) + "|" + Key(easy[1]), "ease-in-out keys");
        AnimationCurve upright = AnimationCurve.MakeLinear(1f, 0f, 1f, 1f);
        Check.That(float.IsInfinity(upright[0].outSlope), "equal times give an infinite slope");
        Check.That(float.IsNaN(AnimationCurve.MakeLinear(1f, 1f, 1f, 1f)[0].outSlope), "and no change none at all");
    }

    public static void CurveKeys()
    {
        AnimationCurve curve = new AnimationCurve();
        Check.Equal(0, curve.keys.Length, "a new curve has no keys");
        Check.Equal(WrapMode.ClampForever, curve.preWrapMode, "clamps before");
        Check.Equal(WrapMode.ClampForever, curve.postWrapMode, "and after");
        int[,] wraps = { { 0, 8 }, { 1, 8 }, { 2, 2 }, { 4, 4 }, { 8, 8 } };
        for (int i = 0; i < wraps.GetLength(0); ++i)
        {
            curve.preWrapMode = (WrapMode)wraps[i, 0];
            Check.Equal(wraps[i, 1], (int)curve.preWrapMode, "pre-wrap " + wraps[i, 0]);
        }

        curve.keys = new Keyframe[] { new Keyframe(2f, 1f), new Keyframe(0f, 3f), new Keyframe(1f, 2f) };
        Check.Equal("0 3 0 0|1 2 0 0|2 1 0 0", Key(curve[0]) + "|" + Key(curve[1]) + "|" + Key(curve[2]), "sorted by time");
        Check.Equal(-1, curve.AddKey(1f, 9f), "a taken time");
        Check.Equal(-1, curve.AddKey(new Keyframe(2f, 9f)), "a taken time, as a key");
        Check.Equal(3, curve.length, "nothing added");
        Check.Equal(2f, curve[1].value, "nothing changed");
        Check.Equal(1, curve.MoveKey(0, new Keyframe(1.5f, 4f)), "moved behind the key at 1");

        Keyframe plain = new Keyframe(1f, 2f);
        Check.That(plain.inSlope == 0f && plain.outSlope == 0f, "a key from time and value is flat");
        plain.slopeMode = 3;
        Check.Equal(0, plain.slopeMode, "no slope mode");

        foreach (int index in new int[] { -1, 3 })
        {
            Raises<IndexOutOfRangeException>("", () => curve[index].ToString(), "index " + index);
            Raises<IndexOutOfRangeException>("", () => curve.RemoveKey(index), "removing " + index);
            Raises<IndexOutOfRangeException>("", () => curve.MoveKey(index, plain), "moving " + index);
            Raises<IndexOutOfRangeException>("", () => curve.SmoothTangents(index, 0f), "smoothing " + index);
        }
    }

    // Lifetime

    // Dropped on a thread of their own, whose stack keeps none alive.
    public static void DropCurvesAndEvents(int count)
    {
        Thread maker = new Thread(() => {
            for (int i = 0; i < count; ++i)
            {
                new AnimationCurve(new Keyframe(i, 1f), new Keyframe(i + 1, 2f));
                new AnimationEvent().functionName = "dropped";
            }
        });
        maker.Start();
        maker.Join();
    }

    public static void CollectAndFinalize()
    {
        for (int i = 0; i < 3; ++i)
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
    }
}

// Destroys the component whose clip event called it, then finds it gone.
public class SelfDestroyer : MonoBehaviour
{
    public static string Seen = "";

    void Vanish()
    {
        Animation own = animation;
        Object.DestroyImmediate(own);
        try
        {
            own.Stop();
            Seen += "still there|";
        }
        catch (NullReferenceException thrown)
        {
            Seen += "gone " + thrown.Message + "|";
        }
    }

    void After() { Seen += "after|"; }
}

// The character script's way to its animation.
public class AnimatedCharacter : MonoBehaviour
{
    public void Say(string name) { animation.CrossFade(name); }
    public void Quiet() { animation.Stop(); }
}

// Handlers of clip events, one per parameter kind; what they saw, in order.
public class EventHandlers : MonoBehaviour
{
    public static string Seen = "";
    public static AnimationEvent Kept;
    public float weight;

    void OnInt(int value) { Seen += "int " + value + "|"; }
    void OnFloat(float value) { Seen += "float " + value + "|"; }
    void OnText(string value) { Seen += "string " + value + "|"; }
    void OnMode(SendMessageOptions value) { Seen += "enum " + value + "|"; }
    void OnObject(Object value) { Seen += "object " + value.name + "|"; }
    void OnTwo(int a, int b) { Seen += "two|"; }
    void First() { Seen += "first|"; }
    void Second() { Seen += "second|"; }

    void OnEvent(AnimationEvent received)
    {
        Kept = received;
        Seen += "event " + received.functionName + " " + received.intParameter + " " + received.animationState.name + "|";
        try
        {
            received.intParameter = 1;
            Seen += "written|";
        }
        catch (MirunException thrown)
        {
            Seen += thrown.Message + "|";
        }
    }
}

// What the scripted-component fixture clears before each test.
static class CallLog
{
    public static string Calls = "";
}
