using System;
using System.Threading;
using MirunEngine;
using Object = MirunEngine.Object;

// The managed engine object's identity, liveness and internal calls.
static class ObjectCases
{
    public static void WrappingTwiceGivesOneTwin(int instanceID)
    {
        Object first = TestCalls.Wrap(instanceID);
        Object second = TestCalls.Wrap(instanceID);
        Check.That(ReferenceEquals(first, second), "the same twin");
        Check.That(first == second && first.Equals(second), "equal");
        Check.Equal(instanceID, first.GetHashCode(), "hash is the instance ID");
        Check.Equal(instanceID, first.ReadInstanceID(), "instance ID");
    }

    public static void TwoThreadsWrappingAtOnceGetOneTwin()
    {
        for (int round = 0; round < 1000; ++round)
        {
            int instanceID = TestCalls.NewTransform();
            Object[] wrapped = new Object[2];
            ManualResetEvent go = new ManualResetEvent(false);
            Thread[] threads = new Thread[2];
            for (int i = 0; i < 2; ++i)
            {
                int slot = i;
                threads[i] = new Thread(() => { go.WaitOne(); wrapped[slot] = TestCalls.Wrap(instanceID); });
                threads[i].Start();
            }
            go.Set();
            threads[0].Join();
            threads[1].Join();
            Check.That(wrapped[0] != null && ReferenceEquals(wrapped[0], wrapped[1]), "one twin in round " + round);
            Object.DestroyImmediate(wrapped[0]);
        }
    }

    public static void ADestroyedObjectReadsAsNull(Object victim)
    {
        int instanceID = victim.GetHashCode();
        Object.DestroyImmediate(victim);
        Check.That(victim == null, "== null");
        Check.That(!victim, "truth test");
        Check.That(!(victim != null), "!= null");
        Check.Equal("", Check.Throws<NullReferenceException>(() => GC.KeepAlive(victim.name), "name"), "message");
        Check.Equal("null", victim.ToString(), "ToString");
        Check.Equal(instanceID, victim.GetHashCode(), "hash keeps the ID");
        Check.That(victim.Equals("s") && victim.Equals(3) && victim.Equals(null), "Equals of a non-object");
    }

    public static void ALiveObjectEqualsNoNonObject(Object live)
    {
        Check.That(!live.Equals("s") && !live.Equals(null), "Equals of a non-object");
        Check.That(live && live != null, "alive");
        Check.That((Object)null == null, "null is null");
    }

    public static void ObjectsMadeByNewAreNull()
    {
        Transform made = new Transform();
        Check.That(made == null && !made, "reads as null");
        Check.Equal(0, made.GetHashCode(), "ID 0");
        Check.Throws<NullReferenceException>(() => GC.KeepAlive(made.name), "name");
        Check.Throws<NullReferenceException>(() => { made.hideFlags = HideFlags.None; }, "set_hideFlags");
        Check.Throws<NullReferenceException>(() => Object.Clone(made), "Clone");
    }

    public static void TwoTwinsOfOneObjectAreEqual(Object bound, Object unbound)
    {
        Check.That(!ReferenceEquals(bound, unbound), "two managed objects");
        Check.That(bound == unbound && bound.Equals(unbound), "equal");
        Check.Equal(bound.GetHashCode(), unbound.GetHashCode(), "hashes");
    }

    public static void NameOf(Object named, string expected)
    {
        Check.Equal(expected, named.name, "name");
    }

    public static void ALoadableObjectWorksUnbound(Object unbound)
    {
        Check.That(unbound != null, "alive");
        Check.Equal("Loaded", unbound.name, "name");
        Check.Equal("Loaded (MirunEngine.GameObject)", unbound.ToString(), "ToString");
    }

    public static void AnIDOfAnotherClassIsRefused(Camera wrongClass)
    {
        Check.Equal("", Check.Throws<NullReferenceException>(() => TestCalls.CameraName(wrongClass), "converter"),
                    "message");
    }

    public static void ANullReceiverNeverReachesNativeCode()
    {
        Counted none = null;
        Check.Throws<NullReferenceException>(() => none.Touch(), "null receiver");
    }

    public static void ALiveReceiverReachesNativeCode()
    {
        new Counted().Touch();
    }

    public static void DestroyOfNothingDoesNothing(Object destroyed)
    {
        Object.Destroy(null);
        Object.DestroyImmediate(null);
        Object.DestroyObject(null);
        Object.Destroy(destroyed);
        Object.DontDestroyOnLoad(null);
        Object.DontDestroyOnLoad(destroyed);
    }

    public static void Destroy(Object victim) { Object.Destroy(victim); }
    public static void DestroyObject(Object victim) { Object.DestroyObject(victim); }
    public static void DestroyImmediate(Object victim) { Object.DestroyImmediate(victim); }

    public static void CloneNamesAndPlaces(Object source)
    {
        Object copy = Object.CloneAt(source, new Vector3 { x = 4, y = 5, z = 6 }, new Quaternion { w = 1 });
        Check.Equal("X(Clone)", copy.name, "name");
        Check.Equal(4.0f, Bindings.Samples.AwakePosition.AwokeAtX, "position seen by Awake");
        Object plain = Object.Clone(source);
        Check.Equal("X(Clone)", plain.name, "plain copy's name");
        Object.DestroyImmediate(copy);
        Object.DestroyImmediate(plain);
    }

    public static void CloneRefusesNullAndDestroyed(Object destroyed)
    {
        Check.Throws<ArgumentException>(() => Object.Clone(null), "Clone(null)");
        Check.Throws<ArgumentException>(() => Object.CloneAt(null, new Vector3(), new Quaternion()), "CloneAt(null)");
        Check.Throws<NullReferenceException>(() => Object.Clone(destroyed), "Clone(destroyed)");
        Check.Throws<NullReferenceException>(() => Object.CloneAt(destroyed, new Vector3(), new Quaternion()),
                                             "CloneAt(destroyed)");
    }

    public static string Describe(Object described) { return described.ToString(); }

    public static void SetName(Object named, string name) { named.name = name; }

    public static int HideFlagsAfterSetting(Object flagged, int flags)
    {
        flagged.hideFlags = (HideFlags)flags;
        return (int)flagged.hideFlags;
    }

    public static void FindsOfAnInvalidType()
    {
        Check.That(Object.FindObjectsOfType(null) == null, "FindObjectsOfType(null)");
        Check.Throws<NullReferenceException>(() => Object.FindFirstObjectOfType(null), "FindFirstObjectOfType(null)");
        Check.That(Object.FindFirstObjectOfType(typeof(Camera)) == null, "no cameras");
    }

    public static Object[] FindSceneObjects(Type type)
    {
        Object[] found = Object.FindObjectsOfType(type);
        Check.Equal(found.Length, Object.FindSceneObjectsOfType(type).Length, "both scene finds");
        Check.That(found.Length == 0 || Object.FindFirstObjectOfType(type) == found[0], "first of the find");
        return found;
    }

    public static Object[] FindIncludingAssets(Type type) { return Object.FindObjectsOfTypeIncludingAssets(type); }
    public static Object[] FindEverywhere(Type type) { return Object.FindObjectsOfTypeEverywhere(type); }

    public static void LongFormattedMessagesAreCut()
    {
        string message = Check.Throws<ArgumentException>(() => TestCalls.RaiseFormatted(new string('m', 6000)),
                                                         "raise");
        Check.Equal(5119, message.Length, "message length");
    }

    // The runtime computes in single precision, as the engine's math expects.
    public static void FloatArithmeticIsSinglePrecision()
    {
        float big = 16777216f;
        float one = 1f;
        Check.Equal(0f, (big + one) - big, "the sum rounds to single");
    }
}
