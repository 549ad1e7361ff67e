using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Threading;
using MirunEngine;

// Each case makes managed navigation calls on objects without a native side;
// the recorder standing in for the native side shows what reached it. Paths
// made here are kept, so no finalizer records anything during other cases.
static class NavigationForwarding
{
    static readonly List<NavMeshPath> kept = new List<NavMeshPath>();
    static NavMeshPath path;

    static NavMeshAgent Agent(object self) { return (NavMeshAgent)self; }

    static NavMeshPath Keep(NavMeshPath made)
    {
        kept.Add(made);
        return made;
    }

    public static void StopDefault(object a) { Agent(a).Stop(); }
    public static void StopUpdates(object a) { Agent(a).Stop(true); }
    public static void SetDestination(object a) { Agent(a).SetDestination(new Vector3(1f, 2f, 3f)); }
    // Whatever the script asks for reaches the engine as it is.
    public static void SetOddDestination(object a)
    {
        float nan = BitConverter.ToSingle(BitConverter.GetBytes(0x7FC00123), 0);
        Agent(a).SetDestination(new Vector3(nan, 3e38f, -3e38f));
    }

    public static void AssignDestination(object a) { Agent(a).destination = new Vector3(1f, 2f, 3f); }
    public static void ReadDestination(object a) { Agent(a).destination.ToString(); }
    public static void ReadVelocity(object a) { Agent(a).velocity.ToString(); }
    public static void WriteNextPosition(object a) { Agent(a).nextPosition = new Vector3(1f, 2f, 3f); }
    public static void ReadSteeringTarget(object a) { Agent(a).steeringTarget.ToString(); }
    public static void MoveBy(object a) { Agent(a).Move(new Vector3(1f, 2f, 3f)); }

    public static void RaycastTo(object a)
    {
        NavMeshHit hit;
        Agent(a).Raycast(new Vector3(1f, 2f, 3f), out hit);
    }

    public static void NavMeshRaycastFromAMarkedHit()
    {
        NavMeshHit hit = new NavMeshHit();
        hit.mask = 5;
        hit.hit = true;
        NavMesh.Raycast(new Vector3(1f, 2f, 3f), new Vector3(4f, 5f, 6f), out hit, 9);
    }

    public static void ReadPathTwice(object a)
    {
        NavMeshAgent agent = Agent(a);
        NavMeshPath first = Keep(agent.path);
        NavMeshPath second = Keep(agent.path);
        Check.That(first != second, "a new path each read");
    }

    public static void AssignPath(object a) { Agent(a).path = Keep(new NavMeshPath()); }

    public static void CalculateIntoNull(object a)
    {
        Check.Throws<NullReferenceException>(() => Agent(a).CalculatePath(Vector3.one, null), "agent");
        Check.Throws<NullReferenceException>(() => NavMesh.CalculatePath(Vector3.zero, Vector3.one, -1, null), "mesh");
    }

    // The test scripts ten zero words, or valid 1 and activated 7.
    public static void LinkData(object a, bool scripted)
    {
        OffMeshLinkData data = Agent(a).currentOffMeshLinkData;
        Check.Equal(scripted, data.valid, "valid");
        Check.Equal(scripted, data.activated, "activated");
        Check.Equal(Vector3.zero, data.startPos, "start");
        Check.Equal(Vector3.zero, data.endPos, "end");
        Check.Equal((OffMeshLinkType)0, data.linkType, "type");
        Check.That(data.offMeshLink == null, "no component scripted");
    }

    // The test scripts a result that writes 7 into the hit word.
    public static void AnyNonzeroHitWord()
    {
        NavMeshHit hit;
        NavMesh.SamplePosition(Vector3.zero, out hit, 1f, -1);
        Check.Equal(true, hit.hit, "7 reads as a hit");
        hit.hit = false;
        Check.Equal(false, hit.hit, "cleared");
    }

    public static void RecordLayouts()
    {
        Check.Equal(36, Marshal.SizeOf(typeof(NavMeshHit)), "hit record");
        Check.Equal(24, (int)Marshal.OffsetOf(typeof(NavMeshHit), "m_Distance"), "distance");
        Check.Equal(28, (int)Marshal.OffsetOf(typeof(NavMeshHit), "m_Mask"), "mask");
        Check.Equal(32, (int)Marshal.OffsetOf(typeof(NavMeshHit), "m_Hit"), "hit word");
        Check.Equal(40, Marshal.SizeOf(typeof(OffMeshLinkData)), "link data");
        Check.Equal(8, (int)Marshal.OffsetOf(typeof(OffMeshLinkData), "m_InstanceID"), "instance ID");
        Check.Equal(16, (int)Marshal.OffsetOf(typeof(OffMeshLinkData), "m_StartPos"), "start");
        Check.Equal(28, (int)Marshal.OffsetOf(typeof(OffMeshLinkData), "m_EndPos"), "end");
    }

    // The corner cache of one kept path, read step by step while the test
    // changes the array the engine answers with.
    public static void NewPath() { path = Keep(new NavMeshPath()); }

    public static void ReadCorners(Vector3[] expected)
    {
        Check.That(ReferenceEquals(expected, path.corners), "the array answered or cached");
        Check.That(ReferenceEquals(expected, path.corners), "read again");
    }

    public static void CalculateThroughTheMesh() { NavMesh.CalculatePath(Vector3.zero, Vector3.one, 3, path); }
    public static void CalculateThroughTheAgent(object a) { Agent(a).CalculatePath(Vector3.one, path); }
    public static void Clear() { path.ClearCorners(); }

    public static void HandToTheAgent(object a)
    {
        NavMeshAgent agent = Agent(a);
        agent.SetPath(path);
        agent.CopyPathTo(path);
        agent.path = path;
    }

    // On a thread of its own, whose stack is gone once it ends: a stale slot
    // of a scanned stack cannot keep the last path alive.
    public static void DropPaths(int count)
    {
        Thread dropping = new Thread(() =>
        {
            for (int i = 0; i < count; ++i)
                new NavMeshPath();
        });
        dropping.Start();
        dropping.Join();
    }

    public static void Settle()
    {
        GC.Collect();
        GC.WaitForPendingFinalizers();
    }
}
