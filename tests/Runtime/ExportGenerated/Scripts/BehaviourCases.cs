using System;
using System.Collections;
using MirunEngine;

// Behaviours and scripted components: invokes and coroutines by name, from C#.
static class BehaviourCases
{
    public static void Invoke(Invoker target, string method, float time, float repeatRate)
    {
        if (repeatRate == 0f)
            target.Invoke(method, time);
        else
            target.InvokeRepeating(method, time, repeatRate);
    }

    public static void RepeatRatesAtTheLimitRaise(Invoker target)
    {
        string message = Check.Throws<MirunException>(() => target.InvokeRepeating("A", 0f, 0.00001f), "0.00001");
        Check.Equal("Invoke repeat rate has to be larger than 0.00001F)", message, "message");
        Check.Throws<MirunException>(() => target.InvokeRepeating("A", 0f, -1f), "negative");
        Check.That(!target.IsInvoking(), "nothing scheduled");
    }

    public static void CancelOneName(Invoker target)
    {
        target.Invoke("A", 5f);
        target.Invoke("AB", 5f);
        target.Invoke("Missing", 5f);
        Check.That(target.IsInvoking("Missing") && target.IsInvoking(), "a missing method is still pending");
        target.CancelInvoke("A");
        Check.That(!target.IsInvoking("A") && target.IsInvoking("AB"), "only the exact name goes");
        target.CancelInvoke();
        Check.That(!target.IsInvoking(), "all names go");
    }

    public static void NullNamesRaise(Invoker target)
    {
        foreach (Action call in new Action[] {
                     () => target.Invoke(null, 0f), () => target.InvokeRepeating(null, 0f, 1f),
                     () => target.CancelInvoke(null), () => target.IsInvoking(null),
                     () => target.StartCoroutine(null, null) })
            Check.Equal("(null)", Check.Throws<NullReferenceException>(call, "null name"), "message");
        Check.That(!target.IsInvoking(), "nothing scheduled");
        target.StopCoroutine(null);
        Check.Equal("(null)", Check.Throws<NullReferenceException>(() => target.StartCoroutine_Auto(null), "null routine"),
                    "routine");
    }

    public static Coroutine StartByName(Invoker target, string method)
    {
        return target.StartCoroutine(method);
    }

    public static void StartBoth(Invoker target)
    {
        Check.That(target.StartCoroutine("Ticks", "named") != null, "by name, still running");
        Check.That(target.StartCoroutine(target.Ticks("enumerator")) != null, "from an enumerator");
        Check.That(target.StartCoroutine("Done") == null, "finished in its first step");
    }

    public static void StopByName(Invoker target, string method)
    {
        target.StopCoroutine(method);
    }

    public static void CancelAllInvokes(Invoker target)
    {
        target.CancelInvoke();
    }

    public static void EnablingAndGuiLayout(Invoker target)
    {
        target.enabled = false;
        Check.That(!target.enabled, "disabled");
        target.enabled = true;
        Check.That(target.enabled, "enabled");
        target.useGUILayout = false;
        Check.That(!target.useGUILayout, "layout off");
        target.useGUILayout = true;
        Check.That(target.useGUILayout, "layout on");
    }

    public static void ScriptsMadeByNewAreUnbound()
    {
        Invoker made = new Invoker();
        Check.That(made == null, "reads as null");
        Check.Equal("", Check.Throws<NullReferenceException>(() => GC.KeepAlive(made.enabled), "enabled"), "message");
        Check.Throws<NullReferenceException>(() => made.Invoke("A", 0f), "Invoke");
    }

    public static void DestroyLater(Invoker target, float delay)
    {
        MirunEngine.Object.Destroy(target, delay);
    }

    public static void PrintMessage(object message)
    {
        MonoBehaviour.PrintMessage(message);
    }
}

public class Invoker : MonoBehaviour
{
    void A() { CallLog.Calls += "A;"; }
    void AB() { CallLog.Calls += "AB;"; }
    void WithParameter(int value) { CallLog.Calls += "with parameter;"; }

    public IEnumerator Ticks(string label)
    {
        while (true)
        {
            CallLog.Calls += label + ";";
            yield return null;
        }
    }

    IEnumerator Done()
    {
        CallLog.Calls += "done;";
        yield break;
    }

    IEnumerator Returned()
    {
        CallLog.Calls += "returned;";
        yield return null;
        CallLog.Calls += "resumed;";
    }
}
