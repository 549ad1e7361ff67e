using System;
using MirunEngine;
using Object = MirunEngine.Object;

// The Network class from C#, on the network manager the test installs.
static class NetworkCases
{
    public static void SettingsRoundTrip()
    {
        Network.proxyPort = 70000;
        Check.Equal(4464, Network.proxyPort, "proxy port keeps 16 bits");
        Network.proxyIP = "10.1.2.3";
        Check.Equal("10.1.2.3", Network.proxyIP, "proxy address");
        Network.proxyIP = "not an address";
        Check.Equal("10.1.2.3", Network.proxyIP, "a text that is no address changes nothing");
        Network.proxyPassword = "secret";
        Check.Equal("secret", Network.proxyPassword, "proxy password");
        Network.useProxy = true;
        Check.That(Network.useProxy, "use proxy");

        Network.connectionTesterIP = "10.0.0.9";
        Network.connectionTesterPort = 1234;
        Check.Equal("10.0.0.9", Network.connectionTesterIP, "the port setter keeps the address");
        Network.connectionTesterIP = "10.0.0.8";
        Check.Equal(1234, Network.connectionTesterPort, "the address setter keeps the port");
        Network.natFacilitatorIP = "10.0.0.7";
        Network.natFacilitatorPort = 65537;
        Check.Equal("10.0.0.7", Network.natFacilitatorIP, "facilitator address");
        Check.Equal(1, Network.natFacilitatorPort, "facilitator port keeps 16 bits");

        Network.incomingPassword = "door";
        Check.Equal("door", Network.incomingPassword, "incoming password");
        Network.sendRate = 20f;
        Check.Equal(20f, Network.sendRate, "send rate");
        Network.isMessageQueueRunning = false;
        Check.That(!Network.isMessageQueueRunning, "queue stopped");
        Network.logLevel = NetworkLogLevel.Full;
        Check.Equal(NetworkLogLevel.Full, Network.logLevel, "log level");
        Network.maxConnections = 6;
        Check.Equal(6, Network.maxConnections, "max connections");
        Network.minimumAllocatableViewIDs = 7;
        Check.Equal(7, Network.minimumAllocatableViewIDs, "view-ID reserve");
        Network.useNat = true;
        Check.That(Network.useNat, "use NAT");
        Network.useNat = false;
        Check.Equal(NetworkPeerType.Disconnected, Network.peerType, "not started");
        Check.That(!Network.isServer && !Network.isClient, "neither");
    }

    public static void RefusalsWhileDisconnected(NetworkPlayer unknown)
    {
        Check.Equal(NetworkConnectionError.EmptyConnectTarget, Network.Internal_ConnectToIPs(new string[0], 25000, 0, ""),
                    "an empty address list");
        Network.CloseConnection(unknown, true);
        NetworkViewID id;
        Network.Internal_AllocateViewID(out id);
        Check.That(id == NetworkViewID.unassigned, "nothing to allocate from");
        Check.Throws<NullReferenceException>(() => Network.Instantiate(null, Vector3.zero, Quaternion.identity, 0),
                                             "a null prefab");
        GameObject prefab = new GameObject("prefab");
        try
        {
            Check.That(Network.Instantiate(prefab, Vector3.zero, Quaternion.identity, 0) == null, "not connected");
        }
        finally
        {
            Object.DestroyImmediate(prefab);
        }
        Check.Throws<NullReferenceException>(() => Network.Instantiate(prefab, Vector3.zero, Quaternion.identity, 0),
                                             "a destroyed prefab");
        Check.Equal(0, Network.connections.Length, "no connections");
        Check.That(Network.time >= 0.0, "a network time");
    }

    public static void StartServer(int port)
    {
        Network.incomingPassword = "door";
        Check.Equal(NetworkConnectionError.NoError, Network.InitializeServer(4, port, false), "started");
        Check.That(Network.isServer && !Network.isClient, "a server");
        Check.Equal(NetworkPeerType.Server, Network.peerType, "peer type");
    }

    public static void StartSecondServer(int port)
    {
        Check.That(Network.InitializeServer(4, port, false) != NetworkConnectionError.NoError, "the port is taken");
    }

    public static void OneClient(NetworkPlayer client)
    {
        NetworkPlayer[] connections = Network.connections;
        Check.Equal(1, connections.Length, "one connection");
        Check.That(connections[0].Equals(client), "the client");
    }

    public static void SecureThenDisconnect()
    {
        Network.InitializeSecurity();
        Network.Disconnect();
    }

    public static void DisconnectClearsThePassword()
    {
        Network.Disconnect(100);
        Check.Equal("", Network.incomingPassword, "password cleared");
        Check.Equal(NetworkPeerType.Disconnected, Network.peerType, "stopped");
    }
}

static class NetworkInstantiateCases
{
    public static NetworkViewID instantiated;

    public static void InstantiateOnServer(GameObject prefab)
    {
        Object clone = Network.Instantiate(prefab, new Vector3(1f, 2f, 3f), Quaternion.identity, 0);
        Check.That(clone is GameObject, "the clone, wrapped");
        NetworkView view = ((GameObject)clone).GetComponent<NetworkView>();
        instantiated = view.viewID;
        Check.That(NetworkView.Find(instantiated) == view, "known to the server");
    }

    public static void DestroyOnServer()
    {
        Network.Destroy(instantiated);
    }
}
