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

// Declares RPCs of argument types the packer refuses, and a method that is no RPC.
public class RPCRefusalReceiver : MonoBehaviour
{
    public static int calls;

    [RPC]
    void TakesDouble(double value) { calls++; }

    [RPC]
    void TakesColor(Color value) { calls++; }

    [RPC]
    void TakesVector(Vector3 value) { calls++; }

    [RPC]
    void TakesInts(int[] values) { calls++; }

    [RPC]
    void TakesInfoFirst(NetworkMessageInfo info, int number) { calls++; }

    void NotMarked(int number) { calls++; }
}

static class NetworkViewRefusedRPCCases
{
    // Each call is refused before anything runs or goes out; the test reads the texts.
    public static void RefusedArgumentsRunNothing(NetworkView view)
    {
        RPCReceiver.receivedNumber = 0;
        RPCRefusalReceiver.calls = 0;
        view.gameObject.AddComponent<RPCReceiver>();
        view.gameObject.AddComponent<RPCRefusalReceiver>();
        view.RPC("Hello", RPCMode.All);
        view.RPC("Hello", RPCMode.All, (object[])null);
        view.RPC("Hello", RPCMode.All, new object[10000]);
        view.RPC("Hello", RPCMode.All, 5);
        view.RPC("Hello", RPCMode.All, 5, null);
        view.RPC("Hello", RPCMode.All, "five", 5);
        view.RPC("Hello", RPCMode.All, 5L, "five");
        view.RPC("TakesDouble", RPCMode.All, 0.5);
        view.RPC("TakesColor", RPCMode.All, new Color(1f, 0f, 0f, 1f));
        view.RPC("TakesVector", RPCMode.All, Quaternion.identity);
        view.RPC("TakesInts", RPCMode.All, new int[] { 1 });
        view.RPC("TakesInfoFirst", RPCMode.All, new NetworkMessageInfo(), 3);
        view.RPC("NotMarked", RPCMode.All, 1);
        view.RPC("Missing", RPCMode.All);
        view.RPC(null, RPCMode.All);
        Check.Equal(0, RPCReceiver.receivedNumber, "Hello never ran");
        Check.Equal(0, RPCRefusalReceiver.calls, "nothing refused ran");
        view.RPC("Hello", RPCMode.All, 7, "seven");
        Check.Equal(7, RPCReceiver.receivedNumber, "a call that fits still runs");
    }
}

static class NetworkViewScopeCases
{
    public static void SetScopeAnswers(NetworkView view, NetworkPlayer player, bool relevant)
    {
        Check.That(view.SetScope(player, relevant), "a connected player");
    }
}
