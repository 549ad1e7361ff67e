using System;
using System.Reflection;
using MirunEngine;
using Object = MirunEngine.Object;

// Navigation queries, layers, off-mesh links and paths from C#.
static class NavMeshCases
{
    static void Raises<T>(string message, Action action, string what) where T : Exception
    {
        Check.Equal(message, Check.Throws<T>(action, what), what + ": message");
    }

    static void NotFound(NavMeshHit hit, Vector3 position, float distance, string what)
    {
        Check.Equal(position, hit.position, what + ": position");
        Check.Equal(Vector3.zero, hit.normal, what + ": normal");
        Check.Equal(distance, hit.distance, what + ": distance");
        Check.Equal(false, hit.hit, what + ": hit");
        Check.Equal(0x5a, hit.mask, what + ": the mask is left as it was");
    }

    static NavMeshHit MarkedHit()
    {
        NavMeshHit hit = new NavMeshHit();
        hit.mask = 0x5a;
        hit.hit = true;
        hit.normal = Vector3.one;
        return hit;
    }

    public static void QueriesWithoutANavigationMesh()
    {
        Vector3 infinite = new Vector3(float.PositiveInfinity, float.PositiveInfinity, float.PositiveInfinity);
        NavMeshHit hit = MarkedHit();
        Check.Equal(false, NavMesh.SamplePosition(Vector3.one, out hit, 10f, -1), "sample");
        NotFound(hit, infinite, float.PositiveInfinity, "sample");

        hit = MarkedHit();
        Check.Equal(false, NavMesh.FindClosestEdge(Vector3.one, out hit, -1), "closest edge");
        NotFound(hit, infinite, float.PositiveInfinity, "closest edge");

        hit = MarkedHit();
        Check.Equal(false, NavMesh.Raycast(Vector3.zero, new Vector3(3f, 4f, 0f), out hit, -1), "ray");
        NotFound(hit, new Vector3(3f, 4f, 0f), 5f, "ray");

        NavMeshPath path = new NavMeshPath();
        Check.Equal(false, NavMesh.CalculatePath(Vector3.zero, Vector3.one, -1, path), "path");
        Check.Equal(NavMeshPathStatus.PathInvalid, path.status, "a new path");
        Check.Equal(0, path.corners.Length, "corners");
        Raises<NullReferenceException>("(null)", () => NavMesh.CalculatePath(Vector3.zero, Vector3.one, -1, null), "no path");
    }

    public static void Layers()
    {
        Check.Equal(-1, NavMesh.GetNavMeshLayerFromName("no such layer"), "unknown name");
        Check.Equal(2, NavMesh.GetNavMeshLayerFromName("Jump"), "built-in name");
        Check.Equal(3, NavMesh.GetNavMeshLayerFromName(""), "the name every unnamed user layer shares");
        NavMesh.SetLayerCost(31, 7.5f);
        Check.Equal(7.5f, NavMesh.GetLayerCost(31), "last layer");
        NavMesh.SetLayerCost(32, 1f);
        Check.Equal(0f, NavMesh.GetLayerCost(32), "past the layers");
        Check.Equal(0f, NavMesh.GetLayerCost(-1), "before the layers");
    }

    // The link data names its component by instance ID.
    static OffMeshLink LinkOfID(int instanceID)
    {
        object data = new OffMeshLinkData();
        typeof(OffMeshLinkData).GetField("m_InstanceID", BindingFlags.NonPublic | BindingFlags.Instance).SetValue(data, instanceID);
        return ((OffMeshLinkData)data).offMeshLink;
    }

    public static void OffMeshLinks()
    {
        GameObject gameObject = new GameObject("link");
        try
        {
            OffMeshLink link = gameObject.AddComponent<OffMeshLink>();
            Check.Equal(true, link.activated, "activated by default");
            link.activated = false;
            Check.Equal(false, link.activated, "kept without a mesh");
            link.costOverride = 2.5f;
            Check.Equal(2.5f, link.costOverride, "cost override");
            Check.Equal(false, link.occupied, "nobody crossing");

            Check.That(LinkOfID(link.ReadInstanceID()) == link, "the link by its ID");
            Check.That(LinkOfID(gameObject.transform.ReadInstanceID()) == null, "a transform is no link");
            Check.That(LinkOfID(0) == null, "a link baked without a component");
            Check.That(((object)new OffMeshLinkData().offMeshLink) == null, "the empty record");

            Object.DestroyImmediate(link);
            Raises<NullReferenceException>("", () => GC.KeepAlive(link.activated), "a destroyed link");
            Check.That(LinkOfID(link.ReadInstanceID()) == null, "a destroyed link by its ID");
        }
        finally
        {
            Object.DestroyImmediate(gameObject);
        }
    }

    static void DestroyNativePath(NavMeshPath path)
    {
        typeof(NavMeshPath).GetMethod("DestroyNavMeshPath", BindingFlags.NonPublic | BindingFlags.Instance).Invoke(path, null);
    }

    public static void PathDestroyedTwice()
    {
        NavMeshPath path = new NavMeshPath();
        DestroyNativePath(path);
        DestroyNativePath(path);
        Raises<NullReferenceException>("", () => GC.KeepAlive(path.status), "a released path");
        Raises<NullReferenceException>("", () => NavMesh.CalculatePath(Vector3.zero, Vector3.one, -1, path), "calculating into it");
        GC.SuppressFinalize(path);
    }

    // The corners of a path from the middle of cell 0 to the middle of cell
    // last of the strip of unit cells along x.
    public static Vector3[] StripPathCorners(int last)
    {
        NavMeshPath path = new NavMeshPath();
        Check.Equal(true, NavMesh.CalculatePath(new Vector3(0.5f, 0f, 0.5f), new Vector3(last + 0.5f, 0f, 0.5f), -1, path), "path");
        Check.Equal(NavMeshPathStatus.PathComplete, path.status, "complete");
        return path.corners;
    }
}
