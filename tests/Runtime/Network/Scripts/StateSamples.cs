using MirunEngine;

// Observes itself: sends an int, a Vector3 and a string, and logs what it
// read with the sender.
public class StateWriter : MonoBehaviour
{
    public static BitStream kept;
    public int number = 42;
    public string text = "hello";

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        int n = number;
        Vector3 v;
        v.x = 1.5f; v.y = number; v.z = -3.0f;
        string s = text;
        stream.Serialize(ref n);
        stream.Serialize(ref v);
        stream.Serialize(ref s);
        if (!stream.isWriting)
            CallLog.Add("State(" + n + "," + v.y + "," + s + ",sender " + info.sender.index + ",view " +
                        info.networkViewID.id + ")@" + GetInstanceID());
        kept = stream;
    }

    // What using the kept stream after the engine is done with it does.
    public static string UseKept()
    {
        try { int n = 0; kept.Serialize(ref n); return "used"; }
        catch (System.NullReferenceException) { return "NullReferenceException"; }
    }
}

public class StateThrower : MonoBehaviour
{
    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        throw new MirunException("thrown while serializing");
    }
}

// Destroys its own game object, its network view with it, while serializing.
public class StateSelfDestroyer : MonoBehaviour
{
    [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
    static extern void DestroyOwnGameObject(MonoBehaviour behaviour);

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        CallLog.Add("Destroying");
        DestroyOwnGameObject(this);
    }
}

// Destroys the game object the test named, another view's, while serializing.
public class StateNeighbourDestroyer : MonoBehaviour
{
    [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
    static extern void DestroyNeighbour();

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        CallLog.Add("Destroying neighbour");
        DestroyNeighbour();
    }
}
