using System;
using System.Reflection;
using MirunEngine;

// The network value types and the host record on the real engine assembly.
static class NetworkValueCases
{
    const BindingFlags kPrivate = BindingFlags.Instance | BindingFlags.NonPublic;

    static NetworkPlayer Player(int index)
    {
        object boxed = new NetworkPlayer();
        typeof(NetworkPlayer).GetField("index", kPrivate).SetValue(boxed, index);
        return (NetworkPlayer)boxed;
    }

    static NetworkViewID ViewID(uint levelPrefix, uint id, uint type)
    {
        object boxed = new NetworkViewID();
        typeof(NetworkViewID).GetField("levelPrefix", kPrivate).SetValue(boxed, levelPrefix);
        typeof(NetworkViewID).GetField("id", kPrivate).SetValue(boxed, id);
        typeof(NetworkViewID).GetField("type", kPrivate).SetValue(boxed, type);
        return (NetworkViewID)boxed;
    }

    public static void PlayersAreTheirIndex()
    {
        Check.Equal("-1", NetworkPlayer.unassigned.ToString(), "unassigned text");
        Check.Equal(-1, NetworkPlayer.unassigned.GetHashCode(), "unassigned hash");
        Check.Equal("2147483647", Player(int.MaxValue).ToString(), "largest text");

        NetworkPlayer a = Player(3), b = Player(3), c = Player(4);
        Check.That(a == b && !(a != b) && a.Equals(b) && a.Equals((object)b), "same index");
        Check.That(a != c && !(a == c) && !a.Equals(c), "other index");
        Check.That(!a.Equals(ViewID(3, 0, 0)), "a boxed view ID");
        Check.That(!a.Equals(3), "a boxed int");
        Check.That(!a.Equals(null), "null");
    }

    public static void ViewIDsHashByTheirWords()
    {
        Check.Equal(0, ViewID(5, 5, 0).GetHashCode(), "words that cancel");
        Check.Equal(0, NetworkViewID.unassigned.GetHashCode(), "unassigned");
        Check.Equal(7, ViewID(1, 2, 4).GetHashCode(), "1 ^ 2 ^ 4");
        Check.Equal(unchecked((int)0xFFFFFFFE), ViewID(0xFFFFFFFF, 1, 0).GetHashCode(), "high bit");
        Check.Equal("AllocatedID: 0", NetworkViewID.unassigned.ToString(), "unassigned text");
        Check.That(ViewID(1, 2, 1) == ViewID(1, 2, 1) && ViewID(1, 2, 1) != ViewID(1, 2, 0), "all three words compare");
        Check.That(!ViewID(1, 2, 3).Equals(Player(1)) && !ViewID(1, 2, 3).Equals(1) && !ViewID(1, 2, 3).Equals(null),
                   "other objects");
    }

    public static void ADefaultMessageIsAllZero()
    {
        NetworkMessageInfo info = new NetworkMessageInfo();
        Check.Equal(0.0, info.timestamp, "time stamp");
        Check.Equal(0, info.sender.GetHashCode(), "sender");
        object viewID = typeof(NetworkMessageInfo).GetField("m_ViewID", kPrivate).GetValue(info);
        Check.That((NetworkViewID)viewID == NetworkViewID.unassigned, "view ID");
    }

    // Any nonzero stored flag reads true; writing stores 1 or 0.
    public static void HostFlagsAreStoredAsIntegers()
    {
        foreach (string[] flag in new[] { new[] { "m_Nat", "useNat" }, new[] { "m_PasswordProtected", "passwordProtected" } })
        {
            HostData host = new HostData();
            FieldInfo stored = typeof(HostData).GetField(flag[0], kPrivate);
            PropertyInfo property = typeof(HostData).GetProperty(flag[1]);
            Check.Equal(false, property.GetValue(host, null), flag[1] + " of a new record");
            stored.SetValue(host, 5);
            Check.Equal(true, property.GetValue(host, null), flag[1] + " stored as 5");
            property.SetValue(host, true, null);
            Check.Equal(1, stored.GetValue(host), flag[1] + " written true");
            property.SetValue(host, false, null);
            Check.Equal(0, stored.GetValue(host), flag[1] + " written false");
        }
    }
}
