using System.Threading;
using MirunEngine;

// A ping of loopback from C#, through the network manager's worker.
static class PingCases
{
    public static void LoopbackThenRelease()
    {
        Ping ping = new Ping("127.0.0.1");
        Check.Equal("127.0.0.1", ping.ip, "the address given");
        for (int waited = 0; waited < 10000 && !ping.isDone; ++waited)
            Thread.Sleep(1);
        Check.That(ping.isDone, "done");
        Check.That(ping.time >= 0, "a measured time");
        ping.DestroyPing();
        Check.That(!ping.isDone, "no record, not done");
        Check.Equal(-1, ping.time, "no record, no time");
        Check.Equal("", ping.ip, "no record, no address");
        ping.DestroyPing();
    }
}
