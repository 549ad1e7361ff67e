using System.Collections;
using System.Globalization;
using MirunEngine;

// Each call logs the method, the behaviour's instance ID and what arrived.
public class RPCReceiver : MonoBehaviour
{
    void Log(string call) { CallLog.Add(call + "@" + GetInstanceID()); }
    static string Text(float value) { return value.ToString(CultureInfo.InvariantCulture); }

    [RPC] void Score(int points, NetworkMessageInfo info)
    {
        Log("Score(" + points + ",sender " + info.sender.index + ",view " + info.networkViewID.id + ")");
    }

    [RPC] void Everything(bool flag, int number, float ratio, string text, NetworkPlayer player, NetworkViewID id,
                          Vector3 position, Quaternion rotation, byte[] bytes)
    {
        Log("Everything(" + flag + "," + number + "," + Text(ratio) + "," + text + "," + player.index + "," +
            id.type + "/" + id.id + "," + Text(position.x) + "/" + Text(position.y) + "/" + Text(position.z) + "," +
            Text(rotation.x) + "/" + Text(rotation.w) + "," + bytes.Length + ":" + (bytes.Length > 0 ? bytes[bytes.Length - 1] : 0) + ")");
    }

    [RPC] void Said(string text) { Log("Said(" + text.Length + ")"); }
    [RPC] void Pair(string first, string second) { Log("Pair(" + first + "," + second + ")"); }
    [RPC] void Bytes(byte[] data) { Log("Bytes(" + data.Length + ")"); }
    [RPC] void Moved(int id, float speed, Vector3 position, Quaternion rotation, string label) {}
    [RPC] void Painted(Color color) {}
    [RPC] void Throws() { throw new MirunException("thrown by an RPC"); }
    [RPC] IEnumerator Waits() { Log("Waits"); yield return null; }
    void Unmarked(int points) {}
}

// A second declaration of Score on the same game object.
public class SecondReceiver : MonoBehaviour
{
    [RPC] void Score(int points) { CallLog.Add("SecondScore(" + points + ")@" + GetInstanceID()); }
}

public class NetworkSpawned : MonoBehaviour
{
    void OnNetworkInstantiate(NetworkMessageInfo info)
    {
        CallLog.Add("Spawned(sender " + info.sender.index + ",view " + info.networkViewID.id + ")@" + GetInstanceID());
    }
}

// Calls that re-enter the network layer from inside an RPC, through the
// tests' internal calls until scripts have a NetworkView of their own.
public class RPCReentrant : MonoBehaviour
{
    [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
    static extern void SendFromScript(MonoBehaviour behaviour, string method, int mode, int value);
    [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
    static extern void DestroyOwnGameObject(MonoBehaviour behaviour);

    // Counts down, calling itself on every peer from inside each call.
    [RPC] void Echo(int value, NetworkMessageInfo info)
    {
        CallLog.Add("Echo(" + value + ",sender " + info.sender.index + ")@" + GetInstanceID());
        if (value > 0)
            SendFromScript(this, "Echo", 2, value - 1);
    }

    [RPC] void SelfDestruct()
    {
        CallLog.Add("SelfDestruct@" + GetInstanceID());
        DestroyOwnGameObject(this);
        CallLog.Add("AfterDestruct");
    }
}

// The connection events a script hears.
public class NetworkEventLog : MonoBehaviour
{
    void OnServerInitialized(NetworkPlayer player) { CallLog.Add("OnServerInitialized(" + player.index + ")"); }
    void OnFailedToConnect(int error) { CallLog.Add("OnFailedToConnect(" + error + ")"); }
    void OnPlayerDisconnected(NetworkPlayer player) { CallLog.Add("OnPlayerDisconnected(" + player.index + ")"); }
    void OnDisconnectedFromServer(int reason) { CallLog.Add("OnDisconnectedFromServer(" + reason + ")"); }
    void OnFailedToConnectToMasterServer(int error) { CallLog.Add("OnFailedToConnectToMasterServer(" + error + ")"); }
    void OnDisconnectedFromMasterServer(int reason) { CallLog.Add("OnDisconnectedFromMasterServer(" + reason + ")"); }
    void OnMasterServerEvent(int masterEvent) { CallLog.Add("OnMasterServerEvent(" + masterEvent + ")"); }
}
