using System;
using System.Collections;
using System.Reflection;
using System.Runtime.Serialization;
using System.Threading;
using MirunEngine;

// Each case makes one managed call on objects without a native side; the
// recorder standing in for the native side shows what reached it.
static class AnimationForwarding
{
    static Animation Component(object self) { return (Animation)self; }

    public static void Play(object a) { Component(a).Play(); }
    public static void PlayMode(object a) { Component(a).Play(MirunEngine.PlayMode.StopAll); }
    public static void PlayStyle(object a) { Component(a).Play(AnimationPlayStyle.Queued); }
    public static void PlayUnnamedStyle(object a) { Component(a).Play((AnimationPlayStyle)7); }
    public static void PlayName(object a) { Component(a).Play("x"); }
    public static void PlayNameStyle(object a) { Component(a).Play("x", AnimationPlayStyle.Queued); }
    public static void CrossFadeName(object a) { Component(a).CrossFade("x"); }
    public static void CrossFadeNameFade(object a) { Component(a).CrossFade("x", 1.5f); }
    public static void CrossFadeNull(object a) { Component(a).CrossFade(null); }
    // A not-a-number with a payload, which must arrive bit for bit.
    public static void CrossFadeNaN(object a) { Component(a).CrossFade("x", BitConverter.ToSingle(BitConverter.GetBytes(0x7FC00123), 0)); }
    public static void BlendHugeNegative(object a) { Component(a).Blend("x", -3e38f); }
    public static void BlendName(object a) { Component(a).Blend("x"); }
    public static void BlendNameWeight(object a) { Component(a).Blend("x", 0.5f); }
    public static void CrossFadeQueuedName(object a) { Component(a).CrossFadeQueued("x"); }
    public static void CrossFadeQueuedNameFade(object a) { Component(a).CrossFadeQueued("x", 1f); }
    public static void CrossFadeQueuedNameFadeQueue(object a) { Component(a).CrossFadeQueued("x", 1f, (QueueMode)4); }
    public static void PlayQueuedName(object a) { Component(a).PlayQueued("x"); }
    public static void PlayQueuedNameQueue(object a) { Component(a).PlayQueued("x", QueueMode.PlayNow); }
    public static void AddClip(object a, object c) { Component(a).AddClip((AnimationClip)c, "n"); }
    public static void AddClipFrames(object a, object c) { Component(a).AddClip((AnimationClip)c, "n", 1, 4); }
    public static void RemoveClipName(object a) { Component(a).RemoveClip("n"); }
    public static void Stop(object a) { Component(a).Stop(); }
    public static void StopName(object a) { Component(a).Stop("x"); }
    public static void Rewind(object a) { Component(a).Rewind(); }
    public static void RewindName(object a) { Component(a).Rewind("x"); }
    public static void Sample(object a) { Component(a).Sample(); }
    public static void SyncLayer(object a) { Component(a).SyncLayer(3); }
    public static void Index(object a) { Check.That(Component(a)["x"] == null, "no state"); }
    public static void ReadBounds(object a) { Component(a).localBounds.ToString(); }
    public static void WriteBounds(object a) { Component(a).localBounds = new Bounds(new Vector3(1f, 2f, 3f), new Vector3(8f, 10f, 12f)); }

    // The scripted state has no native side: it counts as null, and its clip
    // is never asked for.
    public static void FindClipOfADeadState(object a)
    {
        Check.That(Component(a).FindClip("x") == null, "no clip");
    }

    public static void Enumerate(object a)
    {
        int count = 0;
        foreach (object state in Component(a))
            ++count;
        Check.Equal(2, count, "the scripted count");
    }

    public static void MixAlongTheHierarchy(object s, object t) { ((AnimationState)s).AddMixingTransform((Transform)t); }
    public static void EnsureQuaternionContinuity(object c) { ((AnimationClip)c).EnsureQuaternionContinuity(); }
    public static void ClearCurves(object c) { ((AnimationClip)c).ClearCurves(); }
    public static void ReadClipBounds(object c) { ((AnimationClip)c).localBounds.ToString(); }

    // The recorder gets a copy: what it writes back leaves the key alone.
    public static void AddKey(object curve)
    {
        Keyframe key = new Keyframe(1f, 2f, 3f, 4f);
        ((AnimationCurve)curve).AddKey(key);
        Check.Equal(1f, key.time, "the key is passed as a copy");
    }

    public static void MoveKey(object curve) { ((AnimationCurve)curve).MoveKey(2, new Keyframe(5f, 6f)); }
    public static void ReadKeys(object curve) { Check.That(((AnimationCurve)curve).keys == null, "the scripted array"); }
    public static void NewCurve() { GC.SuppressFinalize(new AnimationCurve()); }

    // Finalizers

    static object WithFields(Type type, string pointerField, long pointer, string sourceField, int source)
    {
        object made = FormatterServices.GetUninitializedObject(type);
        type.GetField(pointerField, BindingFlags.Instance | BindingFlags.NonPublic).SetValue(made, new IntPtr(pointer));
        if (sourceField != null)
            type.GetField(sourceField, BindingFlags.Instance | BindingFlags.NonPublic).SetValue(made, source);
        return made;
    }

    public static void Settle()
    {
        for (int i = 0; i < 3; ++i)
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
    }

    // Script events (source 1), engine events (source 0) and curves, each
    // pointing at a record that is not there: only the recorder sees them.
    // Made on a thread of their own, whose stack keeps none of them alive.
    public static void DropRecords(int count)
    {
        Thread maker = new Thread(() => MakeRecords(count));
        maker.Start();
        maker.Join();
    }

    static void MakeRecords(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            WithFields(typeof(AnimationEvent), "nativeEvent", 0x1000, "source", 1);
            WithFields(typeof(AnimationEvent), "nativeEvent", 0x2000, "source", 0);
            WithFields(typeof(AnimationCurve), "nativeCurve", 0x3000, null, 0);
        }
    }
}
