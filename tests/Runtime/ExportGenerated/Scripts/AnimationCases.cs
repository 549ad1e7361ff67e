using System;
using System.Collections.Generic;
using System.Reflection;
using MirunEngine;
using Object = MirunEngine.Object;

// The animation bindings from C#, on components the test made with clips on
// one layer: "idle", "talk" and "walk", each 2 seconds long.
static class AnimationCases
{
    const string OutOfBounds = "Animation State out of bounds!";
    const string CallbackEvent = "AnimationEvents sent by an Animation Event callback may not modify the AnimationEvent data";

    // Members scripts reach only through the public forms.
    static object Call(object self, string name, params object[] arguments)
    {
        MethodInfo method = self.GetType().GetMethod(name, BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance);
        Check.That(method != null, name + " is declared");
        try
        {
            return method.Invoke(self, arguments);
        }
        catch (TargetInvocationException thrown)
        {
            throw thrown.InnerException;
        }
    }

    static AnimationState StateAt(Animation animation, int index)
    {
        return (AnimationState)Call(animation, "GetStateAtIndex", index);
    }

    static int StateCount(Animation animation)
    {
        return (int)Call(animation, "GetStateCount");
    }

    static void Raises<T>(string message, Action action, string what) where T : Exception
    {
        Check.Equal(message, Check.Throws<T>(action, what), what + ": message");
    }

    // What the character script does.
    public static void CrossFade(Animation animation, string name)
    {
        animation.CrossFade(name, 0.3f, PlayMode.StopSameLayer);
    }

    public static void Stop(Animation animation)
    {
        animation.Stop();
    }

    public static void UnknownNamesOnlyLog(Animation animation)
    {
        Check.That(animation.Play("missing"), "Play is true for an unknown name");
        Check.That(animation.PlayQueued("missing", QueueMode.CompleteOthers, PlayMode.StopSameLayer) == null, "no queued clone");
        Check.That(animation.CrossFadeQueued("missing", 0.3f, QueueMode.PlayNow, PlayMode.StopAll) == null, "no cross-faded clone");
        animation.Blend("missing", 1f, 0.3f);
        animation.Stop("missing");
        animation.Rewind("missing");
        Check.That(!animation.IsPlaying("missing"), "nothing of that name plays");
        Check.That(animation["missing"] == null, "no state of that name");
    }

    public static void StatesByIndexAreBoundChecked(Animation animation)
    {
        int count = StateCount(animation);
        Check.Equal(3, count, "one state per clip");
        Raises<MirunException>(OutOfBounds, () => StateAt(animation, -1), "index -1");
        Raises<MirunException>(OutOfBounds, () => StateAt(animation, count), "index count");
        List<string> names = new List<string>();
        foreach (AnimationState state in animation)
            names.Add(state.name);
        Check.Equal("idle,talk,walk", string.Join(",", names.ToArray()), "the enumerator's walk");
    }

    public static void QueueWalk(Animation animation)
    {
        int before = StateCount(animation);
        AnimationState clone = animation.PlayQueued("walk", QueueMode.CompleteOthers, PlayMode.StopSameLayer);
        Check.Equal(before + 1, StateCount(animation), "the clone joins the states");
        Check.That(ReferenceEquals(clone, animation["walk - Queued Clone"]), "found under its clone name");
        Check.That(!animation.IsPlaying("walk"), "waits while idle plays");
        Check.That(animation.Play("walk", (PlayMode)1), "play mode 1 queues");
        Check.Equal(before + 2, StateCount(animation), "as another clone");
    }

    public static void WalkPlays(Animation animation)
    {
        Check.That(animation.IsPlaying("walk"), "the clone counts for its source's name");
        Check.That(!animation["walk"].enabled, "the source itself does not play");
    }

    public static void StateTwinsLiveAsLongAsTheirState(Animation animation)
    {
        AnimationState idle = animation["idle"];
        Check.That(ReferenceEquals(idle, animation["idle"]), "the same twin twice");
        Check.That(ReferenceEquals(idle, StateAt(animation, 0)), "and by index");
        AnimationClip clip = idle.clip;
        Check.Equal("idle", clip.name, "the state's clip");
        animation.RemoveClip(clip);
        Raises<NullReferenceException>("", () => GC.KeepAlive(idle.weight), "weight of a removed state");
        Raises<NullReferenceException>("", () => idle.enabled = true, "enabling a removed state");
        Check.That(idle == null, "a dead state compares equal to null");
        Check.That(animation["idle"] == null, "gone by name");
        Check.Equal(2, animation.GetClipCount(), "clips left");
    }

    public static void StateProperties(Animation animation)
    {
        AnimationState talk = animation["talk"];
        Check.Equal(2f, talk.length, "length");
        talk.time = 0.5f;
        Check.Equal(0.5f, talk.time, "time");
        Check.Equal(0.25f, talk.normalizedTime, "normalised time");
        talk.normalizedTime = 1f;
        Check.Equal(2f, talk.time, "time from the normalised time");
        talk.speed = 3f;
        Check.Equal(1.5f, talk.normalizedSpeed, "normalised speed");
        talk.normalizedSpeed = 0.5f;
        Check.Equal(1f, talk.speed, "speed from the normalised speed");
        talk.weight = 0.25f;
        Check.Equal(0.25f, talk.weight, "weight");
        talk.enabled = true;
        Check.That(talk.enabled, "enabled");
        talk.wrapMode = WrapMode.PingPong;
        Check.Equal(WrapMode.PingPong, talk.wrapMode, "wrap mode");
        talk.blendMode = AnimationBlendMode.Additive;
        Check.Equal(AnimationBlendMode.Additive, talk.blendMode, "blend mode");
        talk.layer = 3;
        Check.Equal(3, talk.layer, "layer");
        talk.name = "chat";
        Check.That(ReferenceEquals(talk, animation["chat"]), "found under its new name");
        Raises<NullReferenceException>("", () => talk.AddMixingTransform(null), "null mixing transform");
        talk.AddMixingTransform(animation.transform);
        talk.RemoveMixingTransform(animation.transform);
        talk.RemoveMixingTransform(animation.transform);
    }

    public static void ComponentSettings(Animation animation)
    {
        animation.wrapMode = WrapMode.Loop;
        Check.Equal(WrapMode.Loop, animation.wrapMode, "wrap mode");
        foreach (AnimationState state in animation)
            Check.Equal(WrapMode.Loop, state.wrapMode, "reaches " + state.name);
        animation.playAutomatically = false;
        Check.That(!animation.playAutomatically, "plays automatically");
        animation.animatePhysics = true;
        Check.That(animation.animatePhysics, "animates physics");
        animation.SyncLayer(1);
        animation.SyncLayer(1);
    }

    public static void CullingAndBounds(Animation animation)
    {
        Bounds box = new Bounds(new Vector3(1f, 2f, 3f), new Vector3(2f, 4f, 6f));
        animation.localBounds = box;
        Check.Equal(AnimationCullingType.BasedOnUserBounds, animation.cullingType, "bounds switch to user bounds");
        Check.Equal(box, animation.localBounds, "user bounds");
        foreach (AnimationCullingType type in new[] { AnimationCullingType.AlwaysAnimate, AnimationCullingType.BasedOnRenderers })
        {
            animation.cullingType = type;
            Check.Equal(new Bounds(), animation.localBounds, "no bounds under " + type);
        }
        animation.animateOnlyIfVisible = false;
        Check.Equal(AnimationCullingType.AlwaysAnimate, animation.cullingType, "not only if visible");
        animation.animateOnlyIfVisible = true;
        Check.Equal(AnimationCullingType.BasedOnRenderers, animation.cullingType, "only if visible");
        Check.That(animation.animateOnlyIfVisible, "reads back");
    }

    public static void DefaultClip(Animation animation, AnimationClip loose)
    {
        Check.That(animation.clip == null && !animation.Play(), "without a default clip: false");
        animation.clip = loose;
        Check.That(ReferenceEquals(loose, animation.clip), "stored");
        Check.That(!animation.Play(), "a default clip without a state: false");
        animation.clip = animation["talk"].clip;
        Check.That(animation.Play(), "the default clip's state plays");
        Check.That(animation.IsPlaying("talk") && animation.isPlaying, "talk plays");
    }

    public static void AddAndRemoveClips(Animation animation)
    {
        AnimationClip talk = animation["talk"].clip;
        Raises<NullReferenceException>("", () => animation.AddClip(null, "none"), "null clip");
        Raises<NullReferenceException>("", () => animation.RemoveClip((AnimationClip)null), "null clip to remove");
        animation.AddClip(talk, "chat");
        Check.Equal(4, animation.GetClipCount(), "added");
        Check.That(animation["chat"] != null && animation["chat"].clip != talk, "a copy under the new name");
        animation.AddClip(talk, "part", 0, 30, true);
        Check.Equal(5, animation.GetClipCount(), "a cut copy added");
        AnimationClip chat = animation["chat"].clip;
        animation.RemoveClip("chat");
        Check.That(animation["chat"] == null && animation.GetClipCount() == 4, "removed by name");
        // The copies are the script's to destroy.
        Object.DestroyImmediate(chat);
        Object.DestroyImmediate(animation["part"].clip);
    }

    // Neither asks for the states.
    public static void QuestionsThatDoNotBuild(Animation animation)
    {
        Check.That(!animation.isPlaying, "nothing plays");
        animation.Rewind("idle");
    }

    public static void DestroyedComponentsRaise(Animation animation)
    {
        Object.DestroyImmediate(animation);
        Raises<NullReferenceException>("", () => animation.Play("idle"), "play");
        Raises<NullReferenceException>("", () => animation.Stop(), "stop");
        Raises<NullReferenceException>("", () => GC.KeepAlive(animation.wrapMode), "wrap mode");
    }

    // Curves

    public static void CurveKeysByIndex()
    {
        AnimationCurve curve = new AnimationCurve();
        Check.Equal(0, curve.keys.Length, "a new curve has no keys");
        Check.Equal(0, curve.AddKey(1f, 0f), "first key");
        Check.Equal(-1, curve.AddKey(1f, 5f), "a second key at that time");
        Check.Equal(-1, curve.AddKey(new Keyframe(1f, 2f)), "nor as a whole key");
        Check.Equal(0, curve.AddKey(new Keyframe(0f, 3f, 1f, 2f)), "an earlier key goes first");
        Check.Equal(new Keyframe(0f, 3f, 1f, 2f), curve[0], "its slopes as given");
        Check.Equal(2, curve.length, "two keys");
        foreach (int bad in new int[] { -1, curve.length })
        {
            Raises<IndexOutOfRangeException>("", () => GC.KeepAlive(curve[bad]), "key " + bad);
            Raises<IndexOutOfRangeException>("", () => curve.RemoveKey(bad), "remove " + bad);
            Raises<IndexOutOfRangeException>("", () => curve.SmoothTangents(bad, 0f), "smooth " + bad);
            Raises<IndexOutOfRangeException>("", () => curve.MoveKey(bad, new Keyframe(5f, 5f)), "move " + bad);
        }
        Check.Equal(2, curve.length, "nothing changed");
        Check.Equal(1, curve.MoveKey(0, new Keyframe(4f, 1f)), "moved after the other key");
        curve.RemoveKey(0);
        Check.Equal(4f, curve[0].time, "the moved key is left");
    }

    public static void CurveKeysAsArrays()
    {
        AnimationCurve curve = new AnimationCurve(new Keyframe(2f, 1f), new Keyframe(0f, 0f), new Keyframe(1f, 7f));
        Keyframe[] keys = curve.keys;
        Check.Equal("0,1,2", keys[0].time + "," + keys[1].time + "," + keys[2].time, "sorted by time");
        Raises<NullReferenceException>("(null)", () => curve.keys = null, "null keys");
        Check.Equal(3, curve.length, "kept");
        Check.Equal(0, new AnimationCurve((Keyframe[])null).length, "a curve made from null");

        AnimationCurve linear = new AnimationCurve(new Keyframe(0f, 0f, 0f, 0.5f), new Keyframe(2f, 1f, 0.5f, 0f));
        Check.Near(0.5f, linear.Evaluate(1f), 1e-6f, "the middle");
        Check.Equal(0f, linear.Evaluate(-1f), "clamped before");
        Check.Equal(1f, linear.Evaluate(3f), "clamped after");
    }

    public static void CurveWrapModes()
    {
        AnimationCurve curve = new AnimationCurve();
        Check.Equal(WrapMode.ClampForever, curve.preWrapMode, "a new curve clamps before");
        Check.Equal(WrapMode.ClampForever, curve.postWrapMode, "and after");
        WrapMode[,] written = {
            { WrapMode.Default, WrapMode.ClampForever }, { WrapMode.Once, WrapMode.ClampForever },
            { WrapMode.Loop, WrapMode.Loop }, { WrapMode.PingPong, WrapMode.PingPong },
            { WrapMode.ClampForever, WrapMode.ClampForever }, { (WrapMode)3, WrapMode.ClampForever } };
        for (int i = 0; i < written.GetLength(0); ++i)
        {
            curve.preWrapMode = written[i, 0];
            curve.postWrapMode = written[i, 0];
            Check.Equal(written[i, 1], curve.preWrapMode, "pre " + written[i, 0]);
            Check.Equal(written[i, 1], curve.postWrapMode, "post " + written[i, 0]);
        }
    }

    // Clips

    public static void NewClips()
    {
        AnimationClip clip = new AnimationClip();
        Check.That(clip.ReadInstanceID() != 0 && clip, "bound to a native clip");
        Check.Equal(1f, clip.length, "without curves the range is 0 to 1");
        Check.Equal(60f, clip.frameRate, "frame rate");
        Check.Equal(new Bounds(), clip.localBounds, "no bounds");
        clip.ClearCurves();
        clip.EnsureQuaternionContinuity();
        clip.wrapMode = WrapMode.PingPong;
        Check.Equal(WrapMode.PingPong, clip.wrapMode, "wrap mode");
        Bounds box = new Bounds(Vector3.one, Vector3.one);
        clip.localBounds = box;
        Check.Equal(box, clip.localBounds, "bounds");

        AnimationCurve rising = new AnimationCurve(new Keyframe(0f, 0f), new Keyframe(3f, 1f));
        Raises<NullReferenceException>("(null)", () => clip.SetCurve("", null, "x", rising), "null type");
        clip.SetCurve("", typeof(Transform), "localPosition.y", rising);
        Check.Equal(3f, clip.length, "the curve's range");
        clip.SetCurve("", typeof(Transform), "localPosition", null);
        Check.Equal(1f, clip.length, "a null curve removes");
        Object.DestroyImmediate(clip);
        Raises<NullReferenceException>("", () => GC.KeepAlive(clip.length), "a destroyed clip");
    }

    public static float ScriptCurveLength()
    {
        AnimationClip clip = new AnimationClip();
        clip.SetCurve("", typeof(AnimationEventCatcher), "speed", new AnimationCurve(new Keyframe(0f, 0f), new Keyframe(5f, 1f)));
        float length = clip.length;
        Object.DestroyImmediate(clip);
        return length;
    }

    public static void SampleAnimationPosesTheHierarchy(GameObject gameObject)
    {
        AnimationClip clip = new AnimationClip();
        clip.SetCurve("", typeof(Transform), "localPosition.y", new AnimationCurve(new Keyframe(0f, 0f, 2f, 2f), new Keyframe(2f, 4f, 2f, 2f)));
        gameObject.SampleAnimation(clip, 1.5f);
        Check.Near(3f, gameObject.transform.localPosition.y, 1e-5f, "the curve's value at the time");
        Raises<NullReferenceException>("", () => gameObject.SampleAnimation(null, 0f), "null clip");
        Object.DestroyImmediate(clip);
        Raises<NullReferenceException>("", () => gameObject.SampleAnimation(clip, 0f), "destroyed clip");
    }

    // Events

    public static void ScriptEventsOwnTheirRecord()
    {
        AnimationEvent evt = new AnimationEvent();
        Check.Equal("", evt.functionName, "empty name");
        Check.Equal(0f, evt.time, "time 0");
        Check.That(evt.animationState == null && evt.objectReferenceParameter == null, "no state, no object");
        evt.data = "a";
        Check.Equal("a", evt.stringParameter, "data is the string parameter");
        evt.stringParameter = "b";
        Check.Equal("b", evt.data, "and the other way");
        evt.floatParameter = 1.5f;
        evt.intParameter = 7;
        evt.messageOptions = SendMessageOptions.DontRequireReceiver;
        evt.functionName = "OnEvent";
        evt.time = 0.25f;
        Check.Equal(1.5f, evt.floatParameter, "float");
        Check.Equal(7, evt.intParameter, "int");
        Check.Equal(SendMessageOptions.DontRequireReceiver, evt.messageOptions, "options");
        Check.Equal("OnEvent", evt.functionName, "name");
        Check.Equal(0.25f, evt.time, "time");

        AnimationClip clip = new AnimationClip();
        evt.objectReferenceParameter = clip;
        Check.That(ReferenceEquals(clip, evt.objectReferenceParameter), "an engine object by its twin");
        evt.objectReferenceParameter = new AnimationEventCatcher();
        Check.That((object)evt.objectReferenceParameter == null, "an object without a native side stores none");
        Object.DestroyImmediate(clip);
    }

    public static void ResetCatcher()
    {
        AnimationEventCatcher.Kept.Clear();
        AnimationEventCatcher.Seen = "";
    }

    // The clip keeps a copy: what the script changes afterwards does not fire.
    public static void AddCatcherEvent(AnimationClip clip, float time)
    {
        AnimationEvent evt = new AnimationEvent();
        evt.functionName = "OnEvent";
        evt.time = time;
        evt.intParameter = 7;
        clip.AddEvent(evt);
        evt.time = 100f;
        evt.functionName = "Elsewhere";
    }

    public static void DeliveredEventsAreBorrowed(Animation animation)
    {
        List<AnimationEvent> kept = AnimationEventCatcher.Kept;
        Check.Equal(2, kept.Count, "two deliveries");
        Check.That(!ReferenceEquals(kept[0], kept[1]), "a new event for each");
        Check.Equal("OnEvent 7 talk|" + CallbackEvent + "|OnEvent 7 talk|" + CallbackEvent + "|", AnimationEventCatcher.Seen,
                    "read during the callback, not written");
        Check.That(ReferenceEquals(AnimationEventCatcher.State, animation["talk"]), "the firing state's twin");
        Raises<NullReferenceException>("Animation Event is out of scope", () => GC.KeepAlive(kept[0].functionName), "kept and read");
        Raises<MirunException>(CallbackEvent, () => kept[0].time = 1f, "kept and written");
        AnimationClip clip = new AnimationClip();
        Raises<NullReferenceException>("Animation Event is out of scope", () => clip.AddEvent(kept[1]), "kept and added");
        Object.DestroyImmediate(clip);
    }

    // Records

    static IntPtr FirstField(object owner, string name)
    {
        return (IntPtr)owner.GetType().GetField(name, BindingFlags.NonPublic | BindingFlags.Instance).GetValue(owner);
    }

    // What the finalizers call: the record leaves its field at once and is
    // freed on the main thread later, so a second release gives back nothing.
    public static void ReleasesEmptyTheirField()
    {
        AnimationCurve curve = new AnimationCurve(new Keyframe(0f, 1f));
        AnimationEvent evt = new AnimationEvent();
        GC.SuppressFinalize(curve);
        GC.SuppressFinalize(evt);
        Call(curve, "Cleanup");
        Call(evt, "Destroy");
        Check.Equal(IntPtr.Zero, FirstField(curve, "nativeCurve"), "the curve's field");
        Check.Equal(IntPtr.Zero, FirstField(evt, "nativeEvent"), "the event's field");
        Call(curve, "Cleanup");
        Call(evt, "Destroy");
    }

    public static void DropCurvesAndEvents(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            new AnimationCurve(new Keyframe(i, 1f), new Keyframe(i + 1, 2f));
            new AnimationEvent().functionName = "dropped";
        }
    }

    public static void CollectAndFinalize()
    {
        GC.Collect();
        GC.WaitForPendingFinalizers();
    }

    // Script curve fields

    public static void FillCurveField(CurveFieldHolder holder)
    {
        holder.curve = new AnimationCurve(new Keyframe(0f, 1f), new Keyframe(2f, 3f, 0.5f, 0.25f));
        holder.curve.postWrapMode = WrapMode.Loop;
    }

    public static void CurveFieldWasRead(CurveFieldHolder holder)
    {
        Check.Equal(2, holder.curve.length, "both keys");
        Check.Equal(new Keyframe(2f, 3f, 0.5f, 0.25f), holder.curve[1], "the second key whole");
        Check.Equal(WrapMode.Loop, holder.curve.postWrapMode, "its wrap mode");
    }
}

// Receives a clip's events; what it saw is kept for the case that checks it.
public class AnimationEventCatcher : MonoBehaviour
{
    public static List<AnimationEvent> Kept = new List<AnimationEvent>();
    public static string Seen = "";
    public static AnimationState State;
    public float speed;

    void OnEvent(AnimationEvent evt)
    {
        Kept.Add(evt);
        State = evt.animationState;
        Seen += evt.functionName + " " + evt.intParameter + " " + State.name + "|";
        try
        {
            evt.time = 1f;
        }
        catch (MirunException thrown)
        {
            Seen += thrown.Message + "|";
        }
    }
}

public class CurveFieldHolder : MonoBehaviour
{
    public AnimationCurve curve;
    public int after = 5;
}
