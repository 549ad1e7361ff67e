using System;
using MirunEngine;
using Object = MirunEngine.Object;

// Network views from C#, on a view the test makes with no connection.
static class NetworkViewCases
{
    public static void RefusalsKeepTheView(NetworkView view, NetworkPlayer unknown, NetworkViewID missing)
    {
        view.group = 3;
        view.group = 32;
        Check.Equal(3, view.group, "a group outside 0..31 is refused");
        Check.That(!view.SetScope(unknown, true), "an unknown player is out of reach");
        Check.That(NetworkView.Find(missing) == null, "no view has the ID");
        view.RPC("Hello", RPCMode.All, 1, "two");
    }

    public static void ObservedAndIDs(NetworkView view, NetworkViewID id)
    {
        Transform transform = view.GetComponent<Transform>();
        view.observed = transform;
        Check.That(view.observed == transform, "observed");
        view.observed = null;
        Check.That(view.observed == null, "null is allowed");
        GameObject other = new GameObject("gone");
        Transform dead = other.transform;
        Object.DestroyImmediate(other);
        view.observed = dead;
        Check.That(view.observed == null, "a destroyed component counts as null");

        view.stateSynchronization = NetworkStateSynchronization.Unreliable;
        Check.Equal(NetworkStateSynchronization.Unreliable, view.stateSynchronization, "synchronisation");
        view.viewID = id;
        Check.That(view.viewID == id, "view ID");
        Check.That(NetworkView.Find(id) == view, "found by its ID");
    }

    public static void DestroyedViewRaises(NetworkView view)
    {
        Check.Throws<NullReferenceException>(() => { int unused = view.group; }, "group");
        Check.Throws<NullReferenceException>(() => view.RPC("Hello", RPCMode.All), "RPC");
    }
}

// Takes a call from a network view's RPC.
public class RPCReceiver : MonoBehaviour
{
    public static int receivedNumber;
    public static string receivedText;

    [RPC]
    void Hello(int number, string text)
    {
        receivedNumber = number;
        receivedText = text;
    }
}

static class NetworkViewRPCCases
{
    public static void RPCReachesTheScript(NetworkView view)
    {
        RPCReceiver.receivedNumber = 0;
        RPCReceiver.receivedText = null;
        view.gameObject.AddComponent<RPCReceiver>();
        view.RPC("Hello", RPCMode.All, 5, "five");
        Check.Equal(5, RPCReceiver.receivedNumber, "the int");
        Check.Equal("five", RPCReceiver.receivedText, "the string");
    }
}
