using System.Runtime.CompilerServices;
using MirunEngine;

// The app's messages as a character script hears them: each call goes to the
// call log with its argument spelled out.
public class AppMessageReceiver : MonoBehaviour
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void QueueFromScript(string methodName);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void StartThreadFromScript();

    void animateIdle(object argument) { CallLog.Add("animateIdle " + Describe(argument)); }
    void animateNothing(object argument) { CallLog.Add("animateNothing " + Describe(argument)); }
    void stopAllAnimations(object argument) { CallLog.Add("stopAllAnimations " + Describe(argument)); }
    // Queues another message while the queue is being delivered.
    void sendAgain(object argument) { CallLog.Add("sendAgain"); QueueFromScript("animateNothing"); }
    // Has another thread queue a message meanwhile.
    void startThread(object argument) { CallLog.Add("startThread"); StartThreadFromScript(); }

    static string Describe(object value)
    {
        if (value == null)
            return "null";
        if (value is string)
            return "'" + value + "'";
        if (value is int)
            return "int " + value;
        if (value is float)
            return "float " + (int)((float)value * 10);
        object[] items = value as object[];
        if (items == null)
            return value.GetType().Name;
        string text = "[";
        for (int i = 0; i < items.Length; ++i)
            text += (i > 0 ? " " : "") + Describe(items[i]);
        return text + "]";
    }
}
