using System;
using System.Collections.Generic;
using MirunEngine;
using Object = MirunEngine.Object;

// Transforms from C#, on game objects each case makes and destroys.
static class TransformCases
{
    static List<GameObject> made = new List<GameObject>();

    static Transform Make(string name, Transform parent)
    {
        GameObject gameObject = new GameObject(name);
        made.Add(gameObject);
        gameObject.transform.parent = parent;
        return gameObject.transform;
    }

    static void Near(Vector3 expected, Vector3 actual, string what)
    {
        Check.That(Vector3.Distance(expected, actual) < 1e-5f, what);
    }

    static void Near(Quaternion expected, Quaternion actual, string what)
    {
        for (int i = 0; i < 4; ++i)
            Check.That(Math.Abs(expected[i] - actual[i]) <= 1e-6f, what + " [" + i + "]");
    }

    static void Run(Action body)
    {
        try
        {
            body();
        }
        finally
        {
            foreach (GameObject gameObject in made)
                Object.DestroyImmediate(gameObject);
            made.Clear();
        }
    }

    public static void Hierarchy()
    {
        Run(() => {
            Transform root = Make("root", null);
            Transform a = Make("a", root);
            Transform b = Make("b", a);
            root.position = new Vector3(1f, 2f, 3f);
            Check.That(root.Find("a/b") == b && a.Find("b") == b, "a path below");
            Check.That(b.Find("a") == null && a.Find("root") == null, "never above");
            Check.That(b.root == root && root.root == root && root.parent == null, "root and parent");
            Check.That(b.IsChildOf(root) && b.IsChildOf(b) && !root.IsChildOf(b), "IsChildOf");
            Check.Throws<NullReferenceException>(() => b.IsChildOf(null), "IsChildOf null");

            root.parent = b;
            Check.That(root.parent == null && b.parent == a, "a transform under its own child is refused");
            Near(new Vector3(1f, 2f, 3f), b.position, "child follows its parent");
            b.parent = null;
            Near(new Vector3(1f, 2f, 3f), b.position, "unparenting keeps the world position");
            Check.That(b.parent == null && a.childCount == 0, "a root now");

            Transform[] children = { Make("c0", root), Make("c1", root), Make("c2", root) };
            children[1].localPosition = new Vector3(0f, 5f, 0f);
            root.DetachChildren();
            Check.Equal(0, root.childCount, "no children left");
            foreach (Transform child in children)
                Check.That(child.parent == null, "each a root");
            Near(new Vector3(1f, 7f, 3f), children[1].position, "world position kept");
            root.DetachChildren();

            Transform[] walked = { Make("w0", root), Make("w1", root), Make("w2", root) };
            int steps = 0;
            foreach (Transform child in root)
            {
                ++steps;
                root.DetachChildren();
            }
            Check.Equal(1, steps, "detaching during the walk stops it");
            Check.That(walked[2].parent == null, "all detached");
        });
    }

    public static void LookingAndTurning()
    {
        Run(() => {
            Transform looker = Make("looker", null);
            looker.rotation = Quaternion.Euler(0f, 40f, 0f);
            Quaternion before = looker.rotation;
            looker.LookAt(looker.position);
            Check.That(looker.rotation.Equals(before), "looking at its own position");
            looker.LookAt(new Vector3(0f, 5f, 0f));
            Near(new Quaternion(-0.70710677f, 0f, 0f, 0.70710677f), looker.rotation, "straight up");
            Transform dead = Make("dead", null);
            Object.DestroyImmediate(dead.gameObject);
            before = looker.rotation;
            looker.LookAt(dead);
            Check.That(looker.rotation.Equals(before), "a dead target");
            looker.forwardAxis = new Vector3(0f, 0f, 1f);
            Check.That(looker.rotation.Equals(Quaternion.identity), "forwardAxis along z");

            Transform mover = Make("mover", null);
            mover.rotation = Quaternion.Euler(0f, 90f, 0f);
            mover.MoveBy(new Vector3(0f, 0f, 1f));
            Near(new Vector3(1f, 0f, 0f), mover.position, "own axes");
            mover.MoveBy(new Vector3(0f, 0f, 1f), RelativeSpace.World);
            Near(new Vector3(1f, 0f, 1f), mover.position, "world axes");
            mover.MoveBy(new Vector3(0f, 0f, 1f), dead);
            Near(new Vector3(1f, 0f, 2f), mover.position, "a dead relativeTo means world axes");

            Transform parent = Make("parent", null);
            parent.rotation = Quaternion.Euler(0f, 0f, 90f);
            Transform child = Make("child", parent);
            child.localRotation = Quaternion.Euler(30f, 0f, 0f);
            Quaternion local = child.localRotation;
            child.RotateBy(0f, 90f, 0f);
            Near(local * Quaternion.Euler(0f, 90f, 0f), child.localRotation, "self composes locally");
            Quaternion world = child.rotation;
            child.RotateBy(0f, 90f, 0f, RelativeSpace.World);
            Near(Quaternion.Euler(0f, 90f, 0f) * world, child.rotation, "world turns about world up");

            Transform turned = Make("turned", null), reference = Make("reference", null);
            turned.RotateBy(new Vector3(0f, 1f, 0f), 90f);
            reference.RotateAround(new Vector3(0f, 1f, 0f), 1.5707964f);
            Check.That(turned.rotation.Equals(reference.rotation), "90 degrees are 1.5707964 radians");

            Transform orbiting = Make("orbiting", null);
            orbiting.position = new Vector3(2f, 0f, 0f);
            orbiting.RotateAroundPoint(new Vector3(1f, 0f, 0f), Vector3.upUnit, 90f);
            Near(new Vector3(1f, 0f, -1f), orbiting.position, "about a point");
        });
    }

    public static void PlacesAndMatrices()
    {
        Run(() => {
            Transform parent = Make("parent", null);
            parent.localScale = new Vector3(2f, 2f, 2f);
            parent.position = new Vector3(0f, 1f, 0f);
            Transform child = Make("child", parent);
            child.localPosition = new Vector3(1f, 0f, 0f);
            Near(new Vector3(2f, 1f, 0f), child.position, "scaled position");
            Near(Vector3.one, child.lossyScale, "parenting keeps the world scale");
            Check.That(child.localScale.Equals(new Vector3(0.5f, 0.5f, 0.5f)), "by halving the local scale");
            Near(child.position, child.localToWorldMatrix.MultiplyPoint(Vector3.zero), "local to world");
            Near(Vector3.zero, child.worldToLocalMatrix.MultiplyPoint(child.position), "world to local");
            Near(new Vector3(2f, 1f, 0f), parent.TransformPoint(1f, 0f, 0f), "TransformPoint");
            Near(new Vector3(1f, 0f, 0f), parent.InverseTransformPoint(2f, 1f, 0f), "InverseTransformPoint");
            child.localEulerAngles = new Vector3(0f, 90f, 0f);
            Near(new Vector3(0f, 90f, 0f), child.localEulerAngles, "local Euler angles");
            Near(new Vector3(1f, 0f, 0f), child.TransformDirection(0f, 0f, 1f), "TransformDirection");
            Near(new Vector3(0f, 0f, 1f), child.InverseTransformDirection(1f, 0f, 0f), "InverseTransformDirection");
            Near(new Vector3(0f, 90f, 0f), child.worldEulerAngles, "world Euler angles");
            child.upAxis = new Vector3(1f, 0f, 0f);
            Near(new Vector3(1f, 0f, 0f), child.upAxis, "upAxis");
        });
    }

    public static void DestroyedReceiversRaise(Transform destroyed)
    {
        Check.Throws<NullReferenceException>(() => GC.KeepAlive(destroyed.position), "position");
        Check.Throws<NullReferenceException>(() => destroyed.LookAt(Vector3.zero), "LookAt");
        Check.Throws<NullReferenceException>(() => destroyed.DetachChildren(), "DetachChildren");
    }
}
