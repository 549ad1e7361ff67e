using System;
using System.Collections;
using System.Globalization;
using System.Runtime.CompilerServices;
using MirunEngine;

public enum EventKind { Walk, Jump }

// What the native side of an animation test does when a handler asks.
public static class AnimationEventProbe
{
    // Runs the test's action for the event being handled.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void Act();
    // Records the state that sends the event behind record.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void ObserveSender(IntPtr record);
}

// Records in CallLog, in call order, every animation event it receives.
public class EventRecorder : MonoBehaviour
{
    public static AnimationEvent keptEvent;

    void A() { CallLog.Add("A"); }
    void B() { CallLog.Add("B"); }
    void C() { CallLog.Add("C"); }
    void Hit() { CallLog.Add("Hit"); }
    void Act() { CallLog.Add("Act"); AnimationEventProbe.Act(); }
    void OnInt(int value) { CallLog.Add("int " + value); }
    void OnFloat(float value) { CallLog.Add("float " + value.ToString(CultureInfo.InvariantCulture)); }
    void OnString(string value) { CallLog.Add("string " + value); }
    void OnEnum(EventKind value) { CallLog.Add("enum " + value); }
    void OnObject(MirunEngine.Object value) { CallLog.Add(value == null ? "object null" : "object " + value.GetType().Name); }
    void OnEvent(AnimationEvent value)
    {
        keptEvent = value;
        AnimationEventProbe.ObserveSender(value.Record);
        CallLog.Add("event");
    }
    void TwoParameters(int first, int second) { CallLog.Add("two"); }
    void OnDouble(double value) { CallLog.Add("double"); }
    void Throws() { CallLog.Add("Throws"); throw new InvalidOperationException("handler failed"); }
    IEnumerator Routine()
    {
        CallLog.Add("routine started");
        yield return null;
        CallLog.Add("routine resumed");
    }
}

// A second script on the same object, to show the order of receivers.
public class SecondEventRecorder : MonoBehaviour
{
    void A() { CallLog.Add("second A"); }
}
