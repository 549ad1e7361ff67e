using System;
using System.Collections.Generic;
using MirunEngine;
using Object = MirunEngine.Object;

// The managed physics classes on the engine, on game objects each case makes
// and destroys.
static class ManagedPhysicsCases
{
    static List<Object> made = new List<Object>();

    static T Made<T>(T thing) where T : Object
    {
        made.Add(thing);
        return thing;
    }

    static T Make<T>(string name, Vector3 position) where T : Component
    {
        GameObject gameObject = Made(new GameObject(name));
        gameObject.transform.position = position;
        return gameObject.AddComponent<T>();
    }

    static BoxCollider Box(string name, Vector3 position, Vector3 size)
    {
        BoxCollider box = Make<BoxCollider>(name, position);
        box.size = size;
        return box;
    }

    static void Run(Action body)
    {
        try
        {
            body();
        }
        finally
        {
            foreach (Object thing in made)
                Object.DestroyImmediate(thing);
            made.Clear();
        }
    }

    static readonly Vector3 wallAt = new Vector3(0f, 0f, 10f);

    public static void LayerTwoIsLeftToTheSphereOverlap()
    {
        Run(() => {
            BoxCollider box = Box("ignored", wallAt, new Vector3(2f, 2f, 2f));
            box.gameObject.layer = 2;
            RaycastHit hit;
            Check.That(!Physics.Raycast(Vector3.zero, Vector3.forwardUnit), "the default ray passes layer 2");
            Check.That(!Physics.Raycast(new Ray(Vector3.zero, Vector3.forwardUnit), out hit), "and so does the ray with a record");
            Check.That((object)hit.collider == null, "which names nothing");
            Check.That(Physics.Raycast(Vector3.zero, Vector3.forwardUnit, float.PositiveInfinity, -1), "every layer finds it");
            Collider[] found = Physics.OverlapSphere(wallAt, 1f);
            Check.Equal(1, found.Length, "the overlap takes every layer");
            Check.That(found[0] == box, "the box");
            Check.That(!Physics.CheckSphere(wallAt, 1f), "the check leaves layer 2 out");
            Check.That(Physics.CheckSphere(wallAt, 1f, -1), "unless told");
        });
    }

    // The wall's near face is at z = 9.
    public static void ASegmentEndsWhereItEnds()
    {
        Run(() => {
            BoxCollider box = Box("wall", wallAt, new Vector3(2f, 2f, 2f));
            RaycastHit hit;
            Check.That(!Physics.Linecast(Vector3.zero, new Vector3(0f, 0f, 8.9f)), "short of the wall");
            Check.That(!Physics.Linecast(Vector3.zero, new Vector3(0f, 0f, 8.9f), out hit), "short of the wall, with a record");
            Check.That(Physics.Linecast(Vector3.zero, new Vector3(0f, 0f, 9.5f), out hit), "into the wall");
            Check.That(hit.collider == box, "the wall");
            Check.Near(9f, hit.distance, 1e-4f, "the distance from the start");
            Check.That(Physics.Linecast(new Vector3(0f, 0f, 20f), new Vector3(0f, 0f, 10.5f)), "backwards into the wall");
            Check.That(!Physics.Linecast(new Vector3(0f, 0f, 5f), new Vector3(0f, 0f, 5f)), "a point hits nothing");
        });
    }

    // A collider on a body answers for the body: its rigidbody and its transform.
    public static void HitsNameTheBodyBehindTheCollider()
    {
        Run(() => {
            Rigidbody body = Make<Rigidbody>("body", wallAt);
            body.isKinematic = true;
            // Destroyed with the body's game object.
            GameObject part = new GameObject("part");
            part.transform.parent = body.transform;
            part.transform.position = wallAt;
            BoxCollider box = part.AddComponent<BoxCollider>();
            BoxCollider loose = Box("loose", new Vector3(5f, 0f, 10f), Vector3.one);

            RaycastHit hit;
            Check.That(Physics.Raycast(Vector3.zero, Vector3.forwardUnit, out hit), "the part is hit");
            Check.That(hit.collider == box, "the part's collider");
            Check.That(hit.rigidbody == body, "the body behind it");
            Check.That(hit.transform == body.transform, "the body's transform, not the part's");
            Check.Equal(Vector2.zero, hit.textureCoord, "a box has no texture coordinates");
            Check.Equal(hit.textureCoord2, hit.textureCoord2Alias, "the alias");

            Check.That(Physics.Raycast(new Vector3(5f, 0f, 0f), Vector3.forwardUnit, out hit), "the loose box is hit");
            Check.That((object)hit.rigidbody == null, "no body");
            Check.That(hit.transform == loose.transform, "its own transform");
        });
    }

    // One triangle facing the origin; a ray along z through its local point
    // (-0.5, -0.5) meets it inside. The first coordinate set is never the answer.
    static MeshCollider Triangle(string name, Vector3 position, Vector2[] secondSet)
    {
        Mesh mesh = Made(new Mesh());
        mesh.vertices = new Vector3[] { new Vector3(-1f, -1f, 0f), new Vector3(1f, -1f, 0f), new Vector3(-1f, 1f, 0f) };
        mesh.uv = new Vector2[] { new Vector2(9f, 9f), new Vector2(9f, 9f), new Vector2(9f, 9f) };
        mesh.uv2 = secondSet;
        mesh.triangles = new int[] { 0, 2, 1 };
        MeshCollider collider = Make<MeshCollider>(name, position);
        collider.sharedMesh = mesh;
        return collider;
    }

    public static void LightmapCoordinatesFollowTheRenderersTiling()
    {
        Run(() => {
            Vector2 second = new Vector2(0.1f, 0.2f);
            MeshCollider lit = Triangle("lit", wallAt, new Vector2[] { second, second, second });
            Renderer renderer = (Renderer)lit.gameObject.AddComponent("MeshRenderer");
            renderer.lightmapTilingOffset = new Vector4(2f, 3f, 0.5f, 0.25f);
            Triangle("bare", new Vector3(5f, 0f, 10f),
                     new Vector2[] { new Vector2(0f, 0f), new Vector2(1f, 0f), new Vector2(0f, 1f) });

            RaycastHit hit;
            Check.That(Physics.Raycast(new Vector3(-0.5f, -0.5f, 0f), Vector3.forwardUnit, out hit), "the lit triangle is hit");
            Check.That(hit.collider == lit, "the lit triangle");
            Check.Near(0.7f, hit.lightmapCoord.x, 1e-5f, "x tiled twice, offset by a half");
            Check.Near(0.85f, hit.lightmapCoord.y, 1e-5f, "y tiled three times, offset by a quarter");

            Check.That(Physics.Raycast(new Vector3(4.5f, -0.5f, 0f), Vector3.forwardUnit, out hit), "the bare triangle is hit");
            Check.Near(0.25f, hit.textureCoord2.x, 1e-5f, "the second set interpolated at the hit");
            Check.Near(0.25f, hit.textureCoord2.y, 1e-5f, "in both directions");
            Check.Equal(hit.textureCoord2, hit.lightmapCoord, "without a renderer, no tiling");
        });
    }

    public static void ColliderMembers()
    {
        Run(() => {
            BoxCollider box = Box("box", wallAt, new Vector3(1f, 2f, 3f));
            Check.Equal(new Vector3(0.5f, 1f, 1.5f), box.extents, "half the size");
            box.extents = Vector3.one;
            Check.Equal(new Vector3(2f, 2f, 2f), box.size, "twice the extents");
            Check.Equal(wallAt, box.bounds.center, "the bounds' centre");
            Vector3 nearest = box.ClosestPointOnBounds(Vector3.zero);
            Check.Equal(0f, nearest.x, "the nearest point is straight ahead");
            Check.Near(9f, nearest.z, 0.05f, "on the near face of the bounds");

            RaycastHit hit = new RaycastHit();
            hit.distance = 5f;
            Check.That(!box.Raycast(new Ray(Vector3.zero, Vector3.upUnit), out hit, 100f), "a ray past the box");
            Check.That((object)hit.collider == null, "a miss names nothing");
            Check.Equal(5f, hit.distance, "and leaves the rest");
            Check.That(box.Raycast(new Ray(Vector3.zero, Vector3.forwardUnit), out hit, float.PositiveInfinity), "a ray into it");
            Check.That(hit.collider == box, "names it");

            box.enabled = false;
            Check.That(!box.Raycast(new Ray(Vector3.zero, Vector3.forwardUnit), out hit, 100f), "a disabled box has no shape");
            Check.Equal(wallAt, box.bounds.center, "its bounds sit at its transform");
            Check.Equal(Vector3.zero, box.bounds.extents, "with no extent");
        });
    }

    public static void BodiesAndTheirConstraints()
    {
        Run(() => {
            Rigidbody body = Make<Rigidbody>("body", Vector3.zero);
            body.constraints = RigidbodyConstraints.FreezePositionX | RigidbodyConstraints.FreezeRotationX;
            body.freezeRotation = true;
            Check.Equal(114, (int)body.constraints, "every rotation frozen, the position bit kept");
            Check.That(body.freezeRotation, "reads frozen");
            body.freezeRotation = false;
            Check.Equal(2, (int)body.constraints, "the position bit alone");
            body.SetMaxAngularVelocity(9f);
            Check.Equal(9f, body.maxAngularVelocity, "the cap set");
            body.velocity = new Vector3(1f, 2f, 3f);
            Check.Equal(new Vector3(0f, 2f, 3f), body.velocity, "the velocity, but along the frozen x");

            RaycastHit hit;
            Check.That(!body.SweepTest(Vector3.zero, out hit), "a zero sweep");
            Check.That((object)hit.collider == null, "names nothing");

            Object.DestroyImmediate(body);
            string message = Check.Throws<NullReferenceException>(() => body.velocity.ToString(), "a destroyed body");
            Check.Equal("", message, "an empty message");
        });
    }

    public static void CollidersOwnTheirMaterials()
    {
        Run(() => {
            BoxCollider box = Box("box", Vector3.zero, Vector3.one);
            PhysicMaterial ice = Made(new PhysicMaterial("ice"));
            box.sharedMaterial = ice;
            PhysicMaterial own = box.material;
            made.Add(own);
            Check.Equal("ice (Instance)", own.name, "a copy named after the shared one");
            Check.That(box.material == own, "later reads give the same copy");
            Check.That(box.sharedMaterial == own, "which is now the shared one");
            box.material = null;
            Check.That(box.sharedMaterial == null, "cleared");

            BoxCollider bare = Box("bare", Vector3.zero, Vector3.one);
            PhysicMaterial fallback = bare.material;
            made.Add(fallback);
            Check.Equal("Default (Instance)", fallback.name, "a copy of the default");
        });
    }

    public static void MaterialValues()
    {
        Run(() => {
            PhysicMaterial unnamed = Made(new PhysicMaterial());
            Check.Equal("", unnamed.name, "no name");
            PhysicMaterial ice = Made(new PhysicMaterial("ice"));
            Check.Equal("ice", ice.name, "the name given");
            ice.bouncyness = 0.3f;
            Check.Equal(0.3f, ice.bounciness, "one value, two names");
            ice.bounciness = 0.7f;
            Check.Equal(0.7f, ice.bouncyness, "and back");
            ice.frictionCombine = PhysicMaterialCombine.Maximum;
            Check.Equal(PhysicMaterialCombine.Maximum, ice.frictionCombine, "the combine number");
        });
    }

    // Made for the test to look at its kit material; the test destroys it.
    public static int DirectedMaterial(float x, float z)
    {
        PhysicMaterial material = new PhysicMaterial("directed");
        material.frictionDirection = new Vector3(x, 0f, z);
        Check.Equal(new Vector3(x, 0f, z), material.frictionDirection2, "the direction as given");
        return material.ReadInstanceID();
    }

    // Made for the test to look at its kit material; the test destroys it.
    public static int CombinedMaterial()
    {
        PhysicMaterial material = new PhysicMaterial("combined");
        material.frictionCombine = PhysicMaterialCombine.Minimum;
        material.bounceCombine = PhysicMaterialCombine.Multiply;
        return material.ReadInstanceID();
    }

    public static void Settings()
    {
        Physics.penetrationPenaltyForce = 5f;
        Check.Equal(0f, Physics.penetrationPenaltyForce, "an inert setting");
        Physics.bounceThresholdAlias = 3f;
        Check.Equal(3f, Physics.bounceThreshold, "the alias writes");
        Physics.bounceThreshold = 4f;
        Check.Equal(4f, Physics.bounceThresholdAlias, "and reads");
        Physics.gravity = new Vector3(0f, -5f, 0f);
        Check.Equal(new Vector3(0f, -5f, 0f), Physics.gravity, "gravity");
        Physics.IgnoreLayerCollision(8, 9);
        Check.That(Physics.GetIgnoreLayerCollision(8, 9), "ignored");
        Check.That(Physics.GetIgnoreLayerCollision(9, 8), "both ways");
        Physics.IgnoreLayerCollision(8, 9, false);
        Check.That(!Physics.GetIgnoreLayerCollision(8, 9), "colliding again");
        Physics.IgnoreLayerCollision(40, 1);
        Check.That(!Physics.GetIgnoreLayerCollision(40, 1), "no such layer");
    }
}

// Tells what the first collision it hears of looks like through the public members.
public class CollisionWitness : MonoBehaviour
{
    public static string Seen = "";

    void OnCollisionEnter(Collision collision)
    {
        if (Seen.Contains(name + ":"))
            return;
        Collider own = GetComponent<Collider>();
        bool namesBoth = collision.contacts.Length > 0;
        int walked = 0;
        foreach (ContactPoint contact in collision)
        {
            namesBoth &= contact.thisCollider == own && contact.otherCollider == collision.collider;
            namesBoth &= contact.point == collision.contacts[walked].point;
            ++walked;
        }
        Component other = collision.otherComponent;
        Seen += name + ": other " + other.GetType().Name + " of " + collision.gameObject.name +
                ", transform " + collision.transform.name + ", contacts walked " + (walked == collision.contacts.Length) +
                ", naming both " + namesBoth + "; ";
    }
}

// The behaviour fixture reads what scripts logged here; these scripts log nothing.
static class CallLog
{
    public static string Calls = "";
}

static class ManagedMeshColliderCases
{
    public static void MeshIsSharedMesh(MeshCollider collider, Mesh cube)
    {
        collider.mesh = cube;
        Check.That(collider.sharedMesh == cube, "set as mesh, read as shared mesh");
        collider.sharedMesh = null;
        Check.That(collider.mesh == null, "cleared as shared mesh, read as mesh");
        collider.sharedMesh = cube;
        Check.That(collider.mesh == cube, "and back");
        collider.convex = true;
        Check.That(collider.convex, "convex");
    }
}
