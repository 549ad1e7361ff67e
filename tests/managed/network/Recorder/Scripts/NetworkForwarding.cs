using System;
using System.Reflection;
using System.Runtime.Serialization;
using System.Threading;
using MirunEngine;

// Each case makes managed network calls with recording stand-ins behind
// them; the test reads what reached the native side.
static class NetworkForwarding
{
    static NetworkPlayer Player(int index)
    {
        object boxed = new NetworkPlayer();
        typeof(NetworkPlayer).GetField("index", BindingFlags.Instance | BindingFlags.NonPublic).SetValue(boxed, index);
        return (NetworkPlayer)boxed;
    }

    static NetworkViewID ViewID(uint levelPrefix, uint id, uint type)
    {
        object boxed = new NetworkViewID();
        foreach (var field in new[] { Tuple.Create("levelPrefix", levelPrefix), Tuple.Create("id", id), Tuple.Create("type", type) })
            typeof(NetworkViewID).GetField(field.Item1, BindingFlags.Instance | BindingFlags.NonPublic).SetValue(boxed, field.Item2);
        return (NetworkViewID)boxed;
    }

    static HostData Host(string guid, bool useNat)
    {
        HostData host = new HostData();
        host.guid = guid;
        host.useNat = useNat;
        host.ip = new[] { "10.0.0.7", "192.0.2.1" };
        host.port = 25001;
        return host;
    }

    public static string EmptyString() { return string.Empty; }

    // Identity types

    public static void UnassignedAddress() { Check.Equal(null, NetworkPlayer.unassigned.ipAddress, "the scripted answer"); }
    public static void AddressOfTwo() { Check.Equal(null, Player(2).ipAddress, "the scripted answer"); }
    public static void PortOfTwo() { Player(2).port.ToString(); }
    public static void GuidOfTwo() { Check.Equal(null, Player(2).guid, "the scripted answer"); }
    public static void LocalPort() { Player(-1).port.ToString(); }
    public static void LocalGuid() { Check.Equal(null, Player(-1).guid, "the scripted answer"); }
    public static void ExternalAddress() { Check.Equal(null, NetworkPlayer.externalIP, "the scripted answer"); }
    public static void ExternalPort() { NetworkPlayer.externalPort.ToString(); }

    public static void CompareTwoIDs() { Check.That(!(ViewID(1, 2, 3) == ViewID(4, 5, 6)), "the scripted false"); }
    public static void DifferTwoIDs() { Check.That(ViewID(1, 2, 3) != ViewID(4, 5, 6), "not the scripted false"); }
    public static void EqualsOfABoxedID() { Check.That(!ViewID(1, 2, 3).Equals(ViewID(7, 8, 9)), "the scripted false"); }
    public static void EqualsOfOtherObjects()
    {
        Check.That(!ViewID(1, 2, 3).Equals(Player(1)), "a player");
        Check.That(!ViewID(1, 2, 3).Equals(1), "an int");
        Check.That(!ViewID(1, 2, 3).Equals(null), "null");
    }
    public static void Owner() { Check.Equal(0, ViewID(1, 2, 0).owner.GetHashCode(), "the index the recorder left"); }
    public static void IsMine() { Check.That(!ViewID(1, 2, 0).isMine, "the scripted false"); }
    public static void IDText() { Check.Equal(null, ViewID(1, 2, 1).ToString(), "the scripted answer"); }

    // A default message: time 0, player 0, the unassigned ID.
    public static void MessageWithoutView()
    {
        NetworkMessageInfo info = new NetworkMessageInfo();
        Check.Equal(0.0, info.timestamp, "time stamp");
        Check.Equal(0, info.sender.GetHashCode(), "sender");
        Check.That(info.networkView == null, "no view");
    }

    public static void MessageWithView()
    {
        object boxed = new NetworkMessageInfo();
        typeof(NetworkMessageInfo).GetField("m_ViewID", BindingFlags.Instance | BindingFlags.NonPublic).SetValue(boxed, ViewID(0, 9, 0));
        Check.That(((NetworkMessageInfo)boxed).networkView == null, "the scripted answer");
    }

    // Network

    public static void ConnectAddress() { Network.Connect("1.2.3.4", 25000); }
    public static void ConnectAddressPassword() { Network.Connect("1.2.3.4", 25000, "pw"); }
    public static void ConnectAddresses() { Network.Connect(new[] { "1.2.3.4" }, 25000); }
    public static void ConnectGuid() { Network.Connect("123"); }
    public static void ConnectSingleWithoutPassword() { Network.Internal_ConnectToSingleIP("h", 1, 2); }
    public static void ConnectListWithoutPassword() { Network.Internal_ConnectToIPs(new[] { "h" }, 1, 2); }
    public static void ConnectNatHost() { Network.Connect(Host("123", true)); }
    public static void ConnectHostWithoutNat() { Network.Connect(Host("123", false), "pw"); }
    public static void ConnectNatHostWithoutGuid() { Network.Connect(Host("", true)); }
    public static void ConnectNullHost()
    {
        Check.Throws<NullReferenceException>(() => Network.Connect((HostData)null), "no record");
        Check.Throws<NullReferenceException>(() => Network.Connect(Host(null, true)), "no GUID");
    }
    public static void ConnectResultComesBack()
    {
        Check.Equal(NetworkConnectionError.InvalidPassword, Network.Connect("1.2.3.4", 25000), "the scripted code");
    }
    public static void Disconnect() { Network.Disconnect(); }
    public static void InitializeServerWithoutNat() { Network.InitializeServer(4, 25000); }
    public static void LocalPlayer() { Check.Equal(7, Network.player.GetHashCode(), "the scripted index"); }
    public static void AllocateViewID() { Network.AllocateViewID(); }
    public static void NetworkTime() { Check.Equal(0.0, Network.time, "nothing written"); }
    public static void RemovePlayerGroup33() { Network.RemoveRPCs(Player(4), 33); }
    public static void RemovePlayerGroupMinusOne() { Network.RemoveRPCs(Player(4), -1); }
    public static void RemovePlayer() { Network.RemoveRPCs(Player(4)); }
    public static void RemoveGroup0() { Network.RemoveRPCsInGroup(0); }
    public static void RemoveView() { Network.RemoveRPCs(ViewID(1, 2, 0)); }
    public static void SendingGlobal() { Network.SetSendingEnabled(3, true); }
    public static void SendingSpecific() { Network.SetSendingEnabled(Player(2), 3, false); }
    public static void TestConnection() { Network.TestConnection(); }
    public static void TestConnectionNAT() { Network.TestConnectionNAT(); }
    public static void DestroyView() { Network.Destroy(ViewID(1, 2, 0)); }
    public static void Instantiate(object prefab) { Network.Instantiate((MirunEngine.Object)prefab, new Vector3(1f, 2f, 3f), Quaternion.identity, 5); }

    public static void DestroyNothing()
    {
        Network.Destroy((GameObject)null);
    }

    public static void DestroyDeadObject(object deadGameObject) { Network.Destroy((GameObject)deadGameObject); }

    // A live game object with no network view; its instance ID (its hash).
    public static int DestroyObjectWithoutView()
    {
        GameObject made = new GameObject("no view");
        Network.Destroy(made);
        int id = made.GetHashCode();
        MirunEngine.Object.DestroyImmediate(made);
        return id;
    }

    // Network view and bit stream

    public static void SendToAll(object view) { ((NetworkView)view).RPC("Hit", RPCMode.All, 5, "x"); }
    public static void SendToPlayer(object view) { ((NetworkView)view).RPC("Hit", Player(3)); }
    public static void ReadViewID(object view) { ((NetworkView)view).viewID.ToString(); }
    public static void ViewOwner(object view) { ((NetworkView)view).owner.ToString(); }
    public static void FindView() { NetworkView.Find(ViewID(1, 2, 0)); }

    static BitStream Stream() { return new BitStream(); }

    // The fake answers 7 whatever it is given.
    public static void SerializeFlags()
    {
        bool on = true;
        Stream().Serialize(ref on);
        Check.That(on, "7 reads as true");
        bool off = false;
        Stream().Serialize(ref off);
        Check.That(off, "7 reads as true");
    }

    public static void SerializePlayer() { NetworkPlayer p = Player(-2); Stream().Serialize(ref p); }
    public static void SerializeInt() { int i = -2; Stream().Serialize(ref i); }
    public static void SerializeFloat() { float f = 0.5f; Stream().Serialize(ref f); }
    public static void SerializeFloatDelta() { float f = 0.5f; Stream().Serialize(ref f, 1e-05f); }
    public static void SerializeVector() { Vector3 v = new Vector3(1f, 2f, 3f); Stream().Serialize(ref v); }

    // Master server

    public static void RegisterWithoutComment() { MasterServer.RegisterHost("t", "n"); }

    // Pings dropped without their owner releasing them: the finalizer does.
    public static void Settle()
    {
        for (int i = 0; i < 3; ++i)
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
    }

    public static void DropPings(int count)
    {
        Thread maker = new Thread(() => {
            FieldInfo wrapper = typeof(Ping).GetField("pingWrapper", BindingFlags.Instance | BindingFlags.NonPublic);
            for (int i = 0; i < count; ++i)
                wrapper.SetValue(FormatterServices.GetUninitializedObject(typeof(Ping)), new IntPtr(0x1000));
        });
        maker.Start();
        maker.Join();
    }
}
