using System;
using System.Threading;
using MirunEngine;
using Object = MirunEngine.Object;

// The managed navigation classes on the engine's navigation mesh; the test
// installs the mesh (or none) and checks the engine's side.
static class ManagedNavigationCases
{
    static readonly Vector3 Infinite = new Vector3(float.PositiveInfinity, float.PositiveInfinity, float.PositiveInfinity);

    static void NotFound(NavMeshHit hit, Vector3 position, float distance, string what)
    {
        Check.Equal(false, hit.hit, what + ": hit");
        Check.Equal(position, hit.position, what + ": position");
        Check.Equal(Vector3.zero, hit.normal, what + ": normal");
        Check.Equal(distance, hit.distance, what + ": distance");
    }

    public static void QueriesWithoutAMesh()
    {
        NavMeshHit hit;
        Vector3 target = new Vector3(3f, 4f, 12f);
        Check.Equal(false, NavMesh.Raycast(Vector3.zero, target, out hit, -1), "ray");
        NotFound(hit, target, 13f, "ray");
        Check.Equal(false, NavMesh.SamplePosition(Vector3.one, out hit, 100f, -1), "sample");
        NotFound(hit, Infinite, float.PositiveInfinity, "sample");
        Check.Equal(false, NavMesh.FindClosestEdge(Vector3.one, out hit, -1), "edge");
        NotFound(hit, Infinite, float.PositiveInfinity, "edge");

        NavMeshPath path = new NavMeshPath();
        Check.Equal(false, NavMesh.CalculatePath(Vector3.zero, target, -1, path), "path");
        Check.Equal(0, path.corners.Length, "no corners");
    }

    // From the middle of the first cell of the L to the middle of its last.
    public static NavMeshPath PathAroundTheCorner()
    {
        NavMeshPath path = new NavMeshPath();
        Check.Equal(true, NavMesh.CalculatePath(new Vector3(0.5f, 0f, 0.5f), new Vector3(2.5f, 0f, 2.5f), -1, path), "calculated");
        Check.Equal(NavMeshPathStatus.PathComplete, path.status, "complete");
        Check.That(ReferenceEquals(path.corners, path.corners), "the same corners until calculated again");
        return path;
    }

    // An agent on a game object that stands far from every polygon.
    public static void AnAgentOffTheMesh()
    {
        GameObject gameObject = new GameObject("agent");
        try
        {
            gameObject.transform.position = new Vector3(50f, 0f, 50f);
            NavMeshAgent agent = gameObject.AddComponent<NavMeshAgent>();
            Check.Equal(false, agent.SetDestination(new Vector3(2.5f, 0f, 2.5f)), "not placed");
            OffMeshLinkData link = agent.currentOffMeshLinkData;
            Check.Equal(false, link.valid, "on no link");
            Check.That(link.offMeshLink == null, "no link component");
            NavMeshPath path = agent.path;
            Check.Equal(0, path.corners.Length, "an empty copy");
            Check.That(path != agent.path, "a new path each read");
        }
        finally
        {
            Object.DestroyImmediate(gameObject);
        }
    }

    // Paths dropped on another thread, collected in batches, while this
    // thread keeps querying the mesh with a path of its own.
    public static void DropPathsWhileQuerying(int count)
    {
        NavMeshPath kept = new NavMeshPath();
        const int batch = 1000;
        for (int done = 0; done < count; done += batch)
        {
            Thread dropping = new Thread(() =>
            {
                for (int i = 0; i < batch; ++i)
                    new NavMeshPath();
            });
            dropping.Start();
            Check.Equal(true, NavMesh.CalculatePath(new Vector3(0.5f, 0f, 0.5f), new Vector3(2.5f, 0f, 2.5f), -1, kept), "query");
            Check.Equal(3, kept.corners.Length, "corners");
            dropping.Join();
            GC.Collect();
        }
        GC.KeepAlive(kept);
    }

    public static void CollectAndFinalize()
    {
        GC.Collect();
        GC.WaitForPendingFinalizers();
    }
}

// What the scripted-component fixture clears before each test.
static class CallLog
{
    public static string Calls = "";
}
