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
        // The managed side touches the path first, before the engine is asked.
        Check.Throws<NullReferenceException>(() => NavMesh.CalculatePath(Vector3.zero, Vector3.one, -1, null), "no path");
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

// Navigation agents from C#, on game objects each case makes and destroys.
static class NavMeshAgentCases
{
    static void Raises<T>(string message, Action action, string what) where T : Exception
    {
        Check.Equal(message, Check.Throws<T>(action, what), what + ": message");
    }

    static void WithAgent(Vector3 position, Action<NavMeshAgent> body)
    {
        GameObject gameObject = new GameObject("agent");
        try
        {
            gameObject.transform.position = position;
            body(gameObject.AddComponent<NavMeshAgent>());
        }
        finally
        {
            Object.DestroyImmediate(gameObject);
        }
    }

    public static void SettingsOfAnAgentOffTheMesh()
    {
        WithAgent(Vector3.zero, agent => {
            agent.speed = 6f;
            agent.radius = 0.25f;
            agent.stoppingDistance = 0.75f;
            agent.walkableMask = 5;
            agent.obstacleAvoidanceType = ObstacleAvoidanceType.LowQualityObstacleAvoidance;
            agent.autoRepath = false;
            agent.updatePosition = false;
            agent.updateRotation = false;
            Check.Equal(6f, agent.speed, "speed");
            Check.Equal(0.25f, agent.radius, "radius");
            Check.Equal(0.75f, agent.stoppingDistance, "stopping distance");
            Check.Equal(5, agent.walkableMask, "walkable mask");
            Check.Equal(ObstacleAvoidanceType.LowQualityObstacleAvoidance, agent.obstacleAvoidanceType, "avoidance");
            Check.Equal(false, agent.autoRepath, "auto repath");
            Check.Equal(false, agent.updatePosition, "update position");
            Check.Equal(false, agent.updateRotation, "update rotation");
            agent.updateRotation = true;
            Check.Equal(false, agent.updatePosition, "the flags are apart");
            Check.Equal(true, agent.updateRotation, "rotation back on");
        });
    }

    public static void OperationsOfAnAgentOffTheMesh()
    {
        WithAgent(Vector3.zero, agent => {
            Check.Equal(false, agent.SetDestination(Vector3.one), "set destination");
            agent.destination = Vector3.one;
            Check.Equal(float.PositiveInfinity, agent.remainingDistance, "remaining distance");
            Check.Equal(false, agent.hasPath, "no path");
            Check.Equal(NavMeshPathStatus.PathInvalid, agent.pathStatus, "path status");
            agent.SetLayerCost(3, 1f);
            Check.Equal(0f, agent.GetLayerCost(3), "layer cost without a slot");

            NavMeshPath path = new NavMeshPath();
            Check.Equal(false, agent.CalculatePath(Vector3.one, path), "calculate path");
            agent.CopyPathTo(path);
            Check.Equal(0, path.corners.Length, "a copied empty path");
            Raises<NullReferenceException>("(null)", () => agent.SetPath(null), "set a null path");
            Check.Throws<NullReferenceException>(() => agent.CalculatePath(Vector3.one, null), "calculate into null");

            Object.DestroyImmediate(agent);
            Raises<NullReferenceException>("(null)", () => agent.CopyPathTo(null), "the path is checked first");
            Raises<NullReferenceException>("", () => agent.CopyPathTo(path), "then the agent");
            Raises<NullReferenceException>("", () => GC.KeepAlive(agent.speed), "a destroyed agent");
        });
    }

    static int NonZeroWords(OffMeshLinkData data)
    {
        int count = 0;
        foreach (System.Reflection.FieldInfo field in typeof(OffMeshLinkData).GetFields(System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance))
        {
            object value = field.GetValue(data);
            if (value is Vector3)
                count += (Vector3)value == Vector3.zero ? 0 : 1;
            else
                count += (int)value == 0 ? 0 : 1;
        }
        return count;
    }

    // At the middle of cell 0 of the strip along x.
    public static void AnAgentOnOrdinaryPolygons()
    {
        WithAgent(new Vector3(0.5f, 0f, 0.5f), agent => {
            Check.Equal(0, NonZeroWords(agent.currentOffMeshLinkData), "the link record");
            Check.Equal(false, agent.isOnOffMeshLink, "not on a link");
            Check.Equal(true, agent.SetDestination(new Vector3(5.5f, 0f, 0.5f)), "set destination");
            NavMeshPath path = new NavMeshPath();
            Check.Equal(true, agent.CalculatePath(new Vector3(3.5f, 0f, 0.5f), path), "calculate path");
            Check.Equal(NavMeshPathStatus.PathComplete, path.status, "complete");
            Vector3[] corners = path.corners;
            Check.Equal(2, corners.Length, "a straight strip");
            Check.Equal(new Vector3(3.5f, 0f, 0.5f), corners[1], "the last corner");
            Raises<NullReferenceException>("(null)", () => agent.SetPath(null), "set a null path");
            Check.Equal(true, agent.SetPath(path), "set a computed path");

            agent.SetLayerCost(3, 4f);
            Check.Equal(4f, agent.GetLayerCost(3), "the agent's own cost");
            agent.SetLayerCost(32, 1f);
            Check.Equal(0f, agent.GetLayerCost(-1), "before the layers");
        });
    }
}
