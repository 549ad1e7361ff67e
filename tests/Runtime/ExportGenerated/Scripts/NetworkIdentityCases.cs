using MirunEngine;

// View IDs, players and message infos from C#, on the network manager the
// test installs.
static class NetworkIdentityCases
{
    public static void UnassignedIsAllZero(NetworkViewID zeros)
    {
        Check.That(NetworkViewID.unassigned == zeros, "unassigned equals three zero words");
        Check.That(NetworkViewID.unassigned.Equals(zeros), "and Equals agrees");
        Check.Equal("AllocatedID: 0", NetworkViewID.unassigned.ToString(), "unassigned text");
    }

    // The pairs differ in exactly one word each: the compare reads all three.
    public static void CompareAndText(NetworkViewID scene, NetworkViewID otherPrefix, NetworkViewID otherType)
    {
        Check.Equal("SceneID: 5 Level Prefix: 2", scene.ToString(), "scene text: ID first, then prefix");
        Check.That(scene != otherPrefix, "prefix compared");
        Check.That(scene != otherType, "kind compared");
        Check.Equal("AllocatedID: 5", otherType.ToString(), "a kind other than 1 reads as allocated");
    }

    public static void Owner(NetworkViewID given, NetworkPlayer expectedOwner, bool expectedMine)
    {
        Check.That(given.owner.Equals(expectedOwner), "owner");
        Check.Equal(expectedMine, given.isMine, "isMine");
    }

    public static void PlayerTexts()
    {
        Check.Equal(-1, NetworkPlayer.Internal_GetPlayerIndex(), "no player before a connection");
        Check.Equal("0", NetworkPlayer.Internal_GetGUID(7), "an unknown player's GUID");
        Check.Equal("", NetworkPlayer.Internal_GetIPAddress(7), "has no address");
        Check.Equal(0, NetworkPlayer.Internal_GetPort(7), "nor a port");
        Check.Equal(0, NetworkPlayer.Internal_GetLocalPort(), "no port before the peer starts");
        Check.That(NetworkPlayer.Internal_GetLocalIP() != null, "the local address is always a text");
        Check.That(NetworkPlayer.Internal_GetLocalGUID().Length > 0, "own GUID");
        Check.That(NetworkMessageInfo.NullNetworkView() == null, "the null view");
    }
}
