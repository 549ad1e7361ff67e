using System.Collections;
using MirunEngine;

// Coroutines that log each step, for the coroutine tests.
public class CoroutineRunner : MonoBehaviour
{
    IEnumerator YieldNull() { CallLog.Add("a"); yield return null; CallLog.Add("b"); }
    IEnumerator Seconds() { yield return new WaitForSeconds(0.5f); CallLog.Add("waited"); }
    IEnumerator Fixed() { yield return new WaitForFixedUpdate(); CallLog.Add("fixed"); }
    IEnumerator EndOfFrame() { yield return new WaitForEndOfFrame(); CallLog.Add("end"); }
    IEnumerator Instant() { CallLog.Add("instant"); yield break; }
    IEnumerator Throws() { CallLog.Add("throws"); throw new MirunException("step failed"); }
    IEnumerator Forever() { while (true) { CallLog.Add("tick"); yield return null; } }
    IEnumerator WaitFor(Coroutine other) { yield return other; CallLog.Add("after"); }
    IEnumerator WaitOp(AsyncOperation operation) { yield return operation; CallLog.Add("operation"); }
    IEnumerator WaitWWW(WWW download) { yield return download; CallLog.Add("downloaded"); }
}

public class ResumingStart : MonoBehaviour
{
    IEnumerator Start() { CallLog.Add("start"); yield return null; CallLog.Add("resumed"); }
}

// Has no MoveNext, so it cannot be stepped.
public class NotAnEnumerator {}
