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

static class MasterServerListCases
{
    public static void HostsInListOrder()
    {
        HostData[] hosts = MasterServer.PollHostList();
        Check.Equal(2, hosts.Length, "two hosts");
        Check.Equal("Second", hosts[0].gameName, "list order");
        HostData first = hosts[1];
        Check.Equal("game", first.gameType, "type");
        Check.Equal("First", first.gameName, "name");
        Check.That(!first.useNat, "no NAT");
        Check.Equal(1, first.connectedPlayers, "players");
        Check.Equal(4, first.playerLimit, "limit");
        Check.Equal(1, first.ip.Length, "one address");
        Check.Equal("10.0.0.1", first.ip[0], "address");
        Check.Equal(20001, first.port, "port");
        Check.That(!first.passwordProtected, "no password");
        Check.Equal("hi", first.comment, "comment");
        Check.Equal("1001", first.guid, "GUID");
        first.gameName = "changed";
        Check.Equal("First", MasterServer.PollHostList()[1].gameName, "records are copies");
    }
}
