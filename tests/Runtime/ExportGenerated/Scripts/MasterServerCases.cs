using MirunEngine;

// The master server's settings and refusals from C#, with no master running.
static class MasterServerCases
{
    public static void Settings()
    {
        Check.Equal(10, MasterServer.updateRate, "default update rate");
        MasterServer.port = 70000;
        Check.Equal(4464, MasterServer.port, "ports keep 16 bits");
        MasterServer.ipAddress = "127.0.0.1";
        Check.Equal("127.0.0.1", MasterServer.ipAddress, "address");
        MasterServer.dedicatedServer = true;
        Check.That(MasterServer.dedicatedServer, "dedicated");
        MasterServer.updateRate = 3;
        Check.Equal(3, MasterServer.updateRate, "update rate");
    }

    public static void EmptyListsAreFreshArrays()
    {
        HostData[] first = MasterServer.PollHostList();
        Check.That(first != null && first.Length == 0, "empty before any list");
        Check.That(first != MasterServer.PollHostList(), "a new array each call");
        MasterServer.ClearHostList();
        Check.Equal(0, MasterServer.PollHostList().Length, "cleared");
    }

    public static void RefusedRequests()
    {
        MasterServer.RequestHostList("");
        MasterServer.RegisterHost("type", "name");
        MasterServer.UnregisterHost();
    }

    public static void HostDataBools()
    {
        HostData host = new HostData();
        host.useNat = true;
        host.passwordProtected = false;
        Check.That(host.useNat && !host.passwordProtected, "bools stored as 1 and 0");
    }
}
