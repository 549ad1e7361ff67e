using System;
using System.Collections;
using MirunEngine;
using Object = MirunEngine.Object;

// Components, game objects and their searches, tags and messages, from C#.
static class SceneCases
{
    const string NotAttached = "The component is not attached to any game object!";

    public static void TheAnimationShortcut(Component component, Component detached)
    {
        Animation first = component.animation;
        Check.That(first != null, "found by class");
        Check.That(ReferenceEquals(first, component.animation), "the same twin twice");
        Check.That(ReferenceEquals(first, component.gameObject.animation), "the game object's getter agrees");
        Check.That(detached.gameObject == null, "a detached component has no game object");
        Check.That(!detached.active, "nor is it active");
        Check.Equal(NotAttached, Check.Throws<MirunException>(() => GC.KeepAlive(detached.animation), "animation"),
                    "animation of a detached component");
        Check.Equal(NotAttached, Check.Throws<MirunException>(() => GC.KeepAlive(detached.tag), "tag"),
                    "tag of a detached component");
        Check.Throws<MirunException>(() => detached.SendMessage("M"), "messages of a detached component");
    }

    public static void ShortcutsMatchExactlyOrByDerivation(GameObject derivedLight, GameObject meshRendered)
    {
        Check.That(derivedLight.light == null, "light takes only its own class");
        Check.That(derivedLight.transform.light == null, "also from a component");
        Check.That(meshRendered.renderer != null, "renderer takes a derived class");
        Check.That(meshRendered.transform.renderer == meshRendered.renderer, "from a component too");
        Check.That(meshRendered.rigidbody == null && meshRendered.transform.particleSystem == null, "none");
        // Types asked in turn, again and again, each find their own component.
        for (int i = 0; i < 3; ++i)
        {
            Check.That(meshRendered.GetComponent(typeof(Renderer)) == meshRendered.renderer, "a renderer by type");
            Check.That(meshRendered.GetComponent(typeof(Transform)) == meshRendered.transform, "a transform by type");
            Check.That(derivedLight.GetComponent(typeof(Light)) != null, "a class derived from Light by type");
            Check.That(meshRendered.GetComponent(typeof(Light)) == null, "no light by type");
        }
    }

    public static void ConstructorsMakeAndBindTheObject()
    {
        GameObject plain = new GameObject();
        Check.Equal("New Game Object", plain.name, "default name");
        Check.That(plain.transform != null && plain.active, "an active object with a Transform");
        GameObject empty = new GameObject("");
        Check.Equal("", empty.name, "an empty name stays empty");
        GameObject named = new GameObject("Found By Its Constructor");
        Check.That(ReferenceEquals(named, GameObject.Find("Found By Its Constructor")), "Find gives the bound twin");
        Check.Throws<NullReferenceException>(() => new GameObject("Without Types", null), "a null type array");
        GameObject typeless = GameObject.Find("Without Types");
        Check.That(typeless != null, "the object exists before the raise");
        Object.DestroyImmediate(plain);
        Object.DestroyImmediate(empty);
        Object.DestroyImmediate(named);
        Object.DestroyImmediate(typeless);
    }

    public static GameObject MakeWithTypes()
    {
        return new GameObject("Typed", typeof(Rigidbody), typeof(Material));
    }

    public static void AddingComponents(GameObject first, GameObject second)
    {
        Check.That(first.AddComponent("MirunEngine.Nope") == null, "an unknown class");
        Check.That(first.AddComponent("Material") == null, "not a component");
        Check.That(first.AddComponent((Type)null) == null, "a null type");
        Check.That(first.AddComponent("Rigidbody") is Rigidbody, "by name");
        Check.That(second.AddComponent("MirunEngine.Rigidbody") is Rigidbody, "by prefixed name");
        Bindings.Samples.SceneScript script = first.AddComponent<Bindings.Samples.SceneScript>();
        Check.That(script != null && script.gameObject == first, "a script class as its script");
        Check.That(first.GetComponentNamed("SceneScript") == script, "found by script name");
        Check.That(first.GetComponentNamed("Rigidbody") == first.rigidbody, "found by native name");
        Check.That(first.GetComponentNamed("Nope") == null, "no such name");
    }

    public static void Tags(GameObject tagged, Component destroyed, GameObject unnamedTag, GameObject destroyedObject,
                            Component detached)
    {
        const string Undefined = "Tag: Nope is not defined!";
        Check.Equal(Undefined, Check.Throws<MirunException>(() => tagged.CompareTag("Nope"), "compare"), "compare");
        Check.Equal(Undefined, Check.Throws<MirunException>(() => destroyed.CompareTag("Nope"), "destroyed"),
                    "the name is converted before the receiver");
        Check.Throws<MirunException>(() => { tagged.tag = "Nope"; }, "set");
        // Setting checks the receiver first.
        Check.Throws<NullReferenceException>(() => { destroyedObject.tag = "Nope"; }, "set on a destroyed object");
        Check.Throws<NullReferenceException>(() => { destroyed.tag = "Nope"; }, "set on a destroyed component");
        Check.Equal("The component is not attached to any game object!",
                    Check.Throws<MirunException>(() => { detached.tag = "Nope"; }, "detached"), "set on a detached component");
        Check.Equal("Untagged", tagged.tag, "an unknown tag changes nothing");
        tagged.transform.tag = "Finish";
        Check.That(tagged.CompareTag("Finish") && tagged.transform.CompareTag("Finish"), "compare both ways");
        Check.That(!tagged.CompareTag("Untagged"), "other tag");
        Check.That(GameObject.FindGameObjectWithTag("Finish") == tagged, "find one");
        Check.That(GameObject.FindFirstWithTag("Finish") == tagged, "find first");
        GameObject[] all = GameObject.FindGameObjectsWithTag("Finish");
        Check.That(all.Length == 1 && all[0] == tagged, "find all");
        Check.That(GameObject.FindGameObjectWithTag("Untagged") == null, "untagged is never found");
        Check.Equal(0, GameObject.FindGameObjectsWithTag("Untagged").Length, "nor all of it");
        Check.Equal("GameObject has undefined tag!",
                    Check.Throws<MirunException>(() => GC.KeepAlive(unnamedTag.tag), "unnamed"), "unnamed");
    }

    public static void LayersActivityAndStaticFlags(GameObject target)
    {
        target.layer = 3;
        target.layer = 32;
        target.layer = -1;
        Check.Equal(3, target.layer, "out of range keeps the layer");
        target.isStatic = true;
        Check.That(!target.isStatic, "never static");
        target.transform.active = false;
        Check.That(!target.active && !target.transform.active, "deactivated through a component");
        target.active = true;
        Check.That(target.transform.active, "activated");
        target.SetActiveRecursively(false);
        Check.That(!target.active, "recursively");
    }

    // parent is inactive and has a Rigidbody; its active child has one too.
    public static void SearchesAndInactiveObjects(GameObject parent)
    {
        Check.That(parent.GetComponent(typeof(Rigidbody)) != null, "an inactive object's own component");
        Check.That(parent.GetComponent<Rigidbody>() == parent.rigidbody, "generic");
        Check.That(parent.transform.GetComponent<Collider>() == null, "none of the type");
        Component[] active = parent.GetComponentsInHierarchy(typeof(Rigidbody));
        Check.That(active.Length == 1 && active[0].gameObject != parent, "only the active child's");
        Check.Equal(typeof(Component[]), active.GetType(), "untyped array");
        Rigidbody[] typed = parent.GetComponentsInHierarchy<Rigidbody>(true);
        Check.That(typed.Length == 2 && typed[0].gameObject == parent, "with inactive ones, parent first");
        Check.Equal(2, parent.GetComponents<Component>().Length, "Transform and Rigidbody");
        Check.Equal(1, parent.transform.GetComponents<Rigidbody>().Length, "typed from a component");
        Check.Equal(2, parent.transform.GetComponents(typeof(Component)).Length, "untyped from a component");
        Rigidbody inHierarchy = parent.GetComponentInHierarchy<Rigidbody>();
        Check.That(inHierarchy != null && inHierarchy.gameObject != parent, "the active child's");
        Check.That(parent.transform.GetComponentInHierarchy<Rigidbody>() == inHierarchy, "from a component");
        Check.That(parent.GetComponentInHierarchy(typeof(Collider)) == null, "none in the hierarchy");
    }

    public static void ChildrenByIndex(Transform parent)
    {
        Check.Equal(1, parent.childCount, "count");
        Check.Equal(1, parent.GetChildCount(), "count by call");
        int walked = 0;
        foreach (Transform child in parent)
            walked += parent.GetChild(walked) == child ? 1 : 0;
        Check.Equal(1, walked, "enumerated");
        const string OutOfBounds = "Transform child out of bounds";
        Check.Equal(OutOfBounds, Check.Throws<MirunException>(() => parent.GetChild(1), "count"), "index count");
        Check.Equal(OutOfBounds, Check.Throws<MirunException>(() => parent.GetChild(-1), "-1"), "index -1");
    }

    public static void Send(GameObject target, string how, string method, object value)
    {
        if (how == "send")
            target.SendMessage(method, value);
        else if (how == "upwards")
            target.transform.SendMessageUpwards(method, value);
        else
            target.BroadcastMessage(method, value);
    }

    public static void SendWithNameOnly(GameObject target, string method)
    {
        target.SendMessage(method);
    }

    public static void PlayAndStopAnimation(GameObject target)
    {
        target.PlayAnimation(null);
        target.StopAnimation();
    }
}

namespace Bindings.Samples
{
    public class SceneScript : MonoBehaviour {}
}

// Writes what reaches it to the call log, with its game object's name.
public class Listener : MonoBehaviour
{
    void Hear() { CallLog.Calls += "hear " + name + ";"; }
    void HearNumber(int number) { CallLog.Calls += "number " + number + " " + name + ";"; }
    void Fail() { CallLog.Calls += "fail " + name + ";"; throw new InvalidOperationException("fails"); }
    void Vanish() { CallLog.Calls += "vanish " + name + ";"; Object.DestroyImmediate(gameObject); }
}
