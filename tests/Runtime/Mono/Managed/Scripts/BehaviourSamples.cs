using System.Collections;
using MirunEngine;

// What the behaviour tests' scripts did, in order.
public static class CallLog
{
    public static string Calls = "";
    public static void Add(string call) { Calls += call + ";"; }
}

public class LifeRecorder : MonoBehaviour
{
    void Awake() { CallLog.Add("Awake"); }
    void OnEnable() { CallLog.Add("OnEnable"); }
    void Start() { CallLog.Add("Start"); }
    void Update() { CallLog.Add("Update"); }
    void OnDisable() { CallLog.Add("OnDisable"); }
    void OnDisableINTERNAL() { CallLog.Add("OnDisableINTERNAL"); }
    void OnDestroy() { CallLog.Add("OnDestroy"); }
}

// No OnEnable: its Awake waits for the pending calls when it is loaded.
public class QuietStarter : MonoBehaviour
{
    void Awake() { CallLog.Add("Awake"); }
    void Start() { CallLog.Add("Start"); }
}

public class UpdateFirst : MonoBehaviour { void Update() { CallLog.Add("First"); } }
public class UpdateSecond : MonoBehaviour { void Update() { CallLog.Add("Second"); } }
public class UpdateThird : MonoBehaviour { void Update() { CallLog.Add("Third"); } }

public class ThrowingUpdate : MonoBehaviour
{
    void Update()
    {
        CallLog.Add("Throwing");
        throw new MirunException("update failed");
    }
}

public class ThrowingAwake : MonoBehaviour
{
    void Awake() { throw new MirunException("awake failed"); }
    void OnEnable() { CallLog.Add("OnEnable"); }
    void Start() { CallLog.Add("Start"); }
}

public class ScriptedAsset : ScriptableObject
{
    void Awake() { CallLog.Add("Awake"); }
    void OnEnable() { CallLog.Add("OnEnable"); }
}

// Methods called by name with one argument.
public class NamedCalls : MonoBehaviour
{
    void TakeInt(int value) { CallLog.Add("int " + value); }
    void TakeFloat(float value) { CallLog.Add("float " + (int)(value * 10)); }
    void TakeDouble(double value) { CallLog.Add("double " + (int)(value * 10)); }
    void TakeTwo(int first, int second) { CallLog.Add("two"); }
    void TakeNothing() { CallLog.Add("nothing"); }
}

public class MessageReceiver : MonoBehaviour
{
    void OnLevelWasLoaded(int level) { CallLog.Add("level " + level); }
    void OnApplicationPause(bool paused) { CallLog.Add("paused " + paused); }
    void OnJointBreak(float force) { CallLog.Add("force " + (int)force); }
    void OnBecameVisible() { CallLog.Add("visible"); }
    void OnWillRenderObject() { CallLog.Add("render"); }
    void OnParticleCollision(GameObject other) { CallLog.Add("particle " + (other != null)); }
    void OnCollisionStay() {}
}

public class CollisionEnterer : MonoBehaviour { void OnCollisionEnter() {} }

// For the benchmarks: the cheapest per-frame call and the cheapest coroutine.
public class EmptyUpdate : MonoBehaviour { void Update() {} }

public class Spinner : MonoBehaviour
{
    IEnumerator Spin() { while (true) yield return null; }
}

public class GUIScript : MonoBehaviour
{
    void OnGUI() { CallLog.Add("OnGUI"); }
    void OnRenderObject() { CallLog.Add("render object"); }
    void TakesDepth(int depth) {}
}

// Uses mouse downs; reports every event it sees.
public class ClickableGUI : MonoBehaviour
{
    void OnGUI()
    {
        Event e = Event.current;
        // Whole numbers: this class library cannot format floats.
        CallLog.Add("OnGUI " + e.type + " " + (int)e.mousePosition.x + "," + (int)e.mousePosition.y);
        if (e.type == 0)
            e.Use();
    }
}

public class ThrowingGUI : MonoBehaviour
{
    void OnGUI() { throw new MirunException("gui failed"); }
}

public class OpaqueEffect : MonoBehaviour
{
    [ImageEffectOpaque] void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        CallLog.Add("image " + (source != null) + " " + (destination != null));
    }
}

public class CollisionListener : MonoBehaviour
{
    void OnCollisionEnter(Collision collision) { CallLog.Add("collision " + (collision != null)); }
}

public class ControllerHitListener : MonoBehaviour
{
    void OnControllerColliderHit(ControllerColliderHit hit) { CallLog.Add("hit " + (hit != null)); }
}

// Messages by name reach these; each says who it is.
public class GreeterA : MonoBehaviour { void Hello() { CallLog.Add("A"); } }
public class GreeterB : MonoBehaviour { void Hello() { CallLog.Add("B"); } }
public class GreeterC : MonoBehaviour { void Hello() { CallLog.Add("C"); } }
public class GreeterD : MonoBehaviour { void Hello() { CallLog.Add("D"); } }
public class ThrowingGreeter : MonoBehaviour
{
    void Hello() { CallLog.Add("T"); throw new MirunException("greeting failed"); }
}

public class InvokeTarget : MonoBehaviour
{
    void Tick() { CallLog.Add("tick"); }
    void A() { CallLog.Add("A"); }
    void AB() { CallLog.Add("AB"); }
}

public class DerivedGreeter : GreeterA {}
public class SampleSettings : ScriptableObject
{
    void Awake() { CallLog.Add("settings awake"); }
}

// For the benchmarks: a message by name with one Int32.
public class IntReceiver : MonoBehaviour { void Take(int value) {} }

// Doubles each sample and adds the channel count.
public class AudioDoubler : MonoBehaviour
{
    void OnAudioFilterRead(float[] data, int channels)
    {
        for (int i = 0; i < data.Length; ++i)
            data[i] = data[i] * 2 + channels;
    }
}

public class ThrowingAudioFilter : MonoBehaviour
{
    void OnAudioFilterRead(float[] data, int channels)
    {
        data[0] = 100;
        throw new MirunException("filter failed");
    }
}

// Stands in for a script-made clip's managed side: the reader counts up from
// the position last set, which the base class keeps.
public class PCMSourceBase : MonoBehaviour
{
    protected int position;
    void InvokePCMSetPositionCallback_Internal(int newPosition) { position = newPosition; }
}

public class PCMSource : PCMSourceBase
{
    void InvokePCMReaderCallback_Internal(float[] data)
    {
        for (int i = 0; i < data.Length; ++i)
            data[i] = position + i;
    }
}

// Destroys its own game object at once from OnDisable, as a careless script does.
public class DestroysItsGameObjectWhenDisabled : MonoBehaviour
{
    [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
    static extern void DestroyGameObjectImmediate(MonoBehaviour behaviour);

    void OnDisable()
    {
        CallLog.Add("OnDisable");
        DestroyGameObjectImmediate(this);
    }
    void OnDisableINTERNAL() { CallLog.Add("OnDisableINTERNAL"); }
    void OnDestroy() { CallLog.Add("OnDestroy"); }
}

// Keeps the first array it is given; each block reports in its first two
// samples whether it is that same array and its length.
public class ArrayKeepingFilter : MonoBehaviour
{
    float[] first;
    void OnAudioFilterRead(float[] data, int channels)
    {
        if (first == null)
            first = data;
        data[0] = object.ReferenceEquals(data, first) ? 1 : 0;
        data[1] = data.Length;
    }
}

// The same for a script clip's reader: every sample is the length, negated
// when the array is not the first one.
public class ArrayKeepingReader : MonoBehaviour
{
    float[] first;
    void InvokePCMReaderCallback_Internal(float[] data)
    {
        if (first == null)
            first = data;
        float report = object.ReferenceEquals(data, first) ? data.Length : -data.Length;
        for (int i = 0; i < data.Length; ++i)
            data[i] = report;
    }
}
