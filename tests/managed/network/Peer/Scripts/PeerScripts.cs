using System;
using System.Globalization;
using MirunEngine;

// What the peers' scripts did, in order, each call with its behaviour's
// instance ID (its hash); the peer program prints it.
public static class CallLog
{
    public static string Calls = "";
    public static void Add(string call) { Calls += call + ";"; }
}

// The level's views carry this script: remote procedures with every kind of
// argument, and the view's state, through the scripts' own network API.
public class RPCReceiver : MonoBehaviour
{
    void Log(string call) { CallLog.Add(call + "@" + GetHashCode()); }

    static string Text(float value) { return value.ToString("R", CultureInfo.InvariantCulture); }
    static string Text(Vector3 v) { return Text(v.x) + "/" + Text(v.y) + "/" + Text(v.z); }
    static string Text(Quaternion q) { return Text(q.x) + "/" + Text(q.y) + "/" + Text(q.z) + "/" + Text(q.w); }

    // Asked of a client: it answers the server with every kind of argument.
    [RPC] void SendEverything()
    {
        networkView.RPC("Everything", RPCMode.Server, true, -42, 0.125f, "naïve", Network.player, networkView.viewID,
                        new Vector3(1.5f, -2f, 3.25f), new Quaternion(0.5f, 0f, 0f, 0.75f), new byte[] { 7, 8, 9 });
    }

    [RPC] void Everything(bool flag, int number, float ratio, string text, NetworkPlayer player, NetworkViewID id,
                          Vector3 position, Quaternion rotation, byte[] bytes, NetworkMessageInfo info)
    {
        Log("Everything(" + flag + "," + number + "," + Text(ratio) + "," + text + "," + player + "," + id + "," +
            Text(position) + "," + Text(rotation) + "," + string.Join("/", Array.ConvertAll(bytes, b => b.ToString())) +
            ",sender " + info.sender + ",view " + info.networkView.viewID + ")");
    }

    // Sent to every peer: the view sends this script's state from now on; a
    // stream that a script makes has no packer.
    [RPC] void Observe()
    {
        networkView.observed = this;
        try
        {
            int number = 0;
            new BitStream().Serialize(ref number);
        }
        catch (NullReferenceException)
        {
            Log("ScriptStreamRaises");
        }
    }

    // The writer sends fixed values; the reader starts from others and logs
    // what it read.
    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        bool reading = stream.isReading;
        bool flag = !reading;
        char letter = reading ? ' ' : 'Q';
        short small = reading ? (short)0 : (short)-12345;
        int number = reading ? 0 : 123456789;
        float ratio = reading ? 0f : 0.25f;
        Vector3 position = reading ? Vector3.zero : new Vector3(1.5f, -2f, 3.25f);
        Quaternion rotation = reading ? new Quaternion(0f, 0f, 0f, 0f) : new Quaternion(0.5f, 0.5f, -0.5f, 0.5f);
        NetworkPlayer player = reading ? NetworkPlayer.unassigned : Network.player;
        NetworkViewID id = reading ? NetworkViewID.unassigned : networkView.viewID;
        string text = reading ? null : "naïve";

        stream.Serialize(ref flag);
        stream.Serialize(ref letter);
        stream.Serialize(ref small);
        stream.Serialize(ref number);
        stream.Serialize(ref ratio);
        stream.Serialize(ref position);
        stream.Serialize(ref rotation);
        stream.Serialize(ref player);
        stream.Serialize(ref id);
        stream.Serialize(ref text);

        if (reading)
            Log("State(" + flag + "," + letter + "," + small + "," + number + "," + Text(ratio) + "," + Text(position) +
                "," + Text(rotation) + "," + player + "," + id + "," + text + ",sender " + info.sender + ")");
    }
}

// Calls a script makes from inside a call: counts down on every peer.
public class RPCReentrant : MonoBehaviour
{
    [RPC] void Echo(int value, NetworkMessageInfo info)
    {
        CallLog.Add("Echo(" + value + ",sender " + info.sender + ")@" + GetHashCode());
        if (value > 0)
            networkView.RPC("Echo", RPCMode.All, value - 1);
    }
}

// An instantiation's message names no view: asking for it gives none.
public class NetworkSpawned : MonoBehaviour
{
    void OnNetworkInstantiate(NetworkMessageInfo info)
    {
        NetworkView view = info.networkView;
        CallLog.Add("Spawned(sender " + info.sender + ",view " + (view == null ? "none" : view.viewID.ToString()) + ",own " +
                    networkView.viewID + ")@" + GetHashCode());
    }
}
