using System.Collections;
using MirunEngine;

// Script classes whose kinds and message methods the method cache is tested on.
public class PlainBehaviour : MonoBehaviour
{
    void Update() {}
    void OnJointBreak(float force) {}
}

public class SampleAsset : ScriptableObject {}
public abstract class AbstractBehaviour : MonoBehaviour {}

namespace Samples
{
    public class NamespacedBehaviour : MonoBehaviour {}
}

public class UpdateWithParameter : MonoBehaviour
{
    void Update(int frame) {}
}

public class CoroutineAwake : MonoBehaviour
{
    IEnumerator Awake() { yield break; }
}

public class CoroutineStart : MonoBehaviour
{
    IEnumerator Start() { yield break; }
}

public class OneImageRenderer : MonoBehaviour
{
    void OnRenderImage(RenderTexture source) {}
}

public class NetworkViewSerializer : MonoBehaviour
{
    void OnSerializeNetworkView(BitStream stream) {}
    void OnNetworkInstantiate(NetworkMessageInfo info) {}
}

public class NetworkViewSerializerWithInt : MonoBehaviour
{
    void OnSerializeNetworkView(BitStream stream, int info) {}
}

public class AudioFilter : MonoBehaviour
{
    void OnAudioFilterRead(float[] data, int channels) {}
}

// One method per way a message method can fit its message or not.
public class MessageListener : MonoBehaviour
{
    void OnLevelWasLoaded(int level) {}
    void OnBecameVisible(int unexpected) {}
    void OnApplicationQuit(int first, int second) {}
    void OnTriggerEnter(string wrong) {}
    void OnTriggerExit(Component other) {}
    void OnApplicationPause(object paused) {}
    void OnServerInitialized(NetworkPlayer player) {}
    void OnTransformChanged(int flags) {}
}

public class GUIBase : MonoBehaviour
{
    void OnGUI(int depth) {}
}

public class GUIDerived : GUIBase
{
    void OnGUI() {}
}

public class RemoteProcedures : MonoBehaviour
{
    [RPC] void Zeta() {}
    [RPC] void Alpha() {}
    void NotRemote() {}
}

[RequireComponent(typeof(Camera))]
public class NeedsCamera : MonoBehaviour {}

[RequireComponent(typeof(Transform), typeof(Collider))]
public class NeedsTwo : NeedsCamera {}
