using System;
using System.Collections.Generic;
using MirunEngine;
using Object = MirunEngine.Object;

// Scripts that destroy at once from inside their own messages, as careless
// scripts do. Each message is recorded as "<game object>.<class>:<message>";
// the plan names the messages that destroy and what they destroy.
static class DestructionPlan
{
    static readonly Dictionary<string, string> victims = new Dictionary<string, string>();

    // "key=victim;..." (a key names the class without "Witness") where a victim is "this" (the behaviour), "self" (its
    // game object), "parent", "root", or a path from the root ("P/L").
    public static void Set(string plan)
    {
        victims.Clear();
        foreach (string entry in plan.Split(new[] {';'}, StringSplitOptions.RemoveEmptyEntries))
        {
            string[] parts = entry.Split('=');
            victims[parts[0]] = parts[1];
        }
    }

    public static void Hear(MonoBehaviour behaviour, string message)
    {
        string key = behaviour.name + "." + behaviour.GetType().Name.Replace("Witness", "") + ":" + message;
        CallLog.Calls += key + ";";
        string victim;
        if (victims.TryGetValue(key, out victim))
            Object.DestroyImmediate(Find(behaviour, victim));
    }

    static Object Find(MonoBehaviour behaviour, string victim)
    {
        switch (victim)
        {
            case "this": return behaviour;
            case "self": return behaviour.gameObject;
            case "parent": return behaviour.transform.parent.gameObject;
            case "root": return behaviour.transform.root.gameObject;
            default: return behaviour.transform.root.Find(victim).gameObject;
        }
    }
}

public class Witness : MonoBehaviour
{
    void Awake() { DestructionPlan.Hear(this, "Awake"); }
    void OnEnable() { DestructionPlan.Hear(this, "OnEnable"); }
    void OnDisable() { DestructionPlan.Hear(this, "OnDisable"); }
    void OnDestroy() { DestructionPlan.Hear(this, "OnDestroy"); }
    // Joins the update list, so a behaviour left registered on an inactive or
    // destroyed object shows in the frames.
    void Update()
    {
        if (!gameObject.active)
            CallLog.Calls += name + ": Update while inactive;";
    }
}

public class WitnessA : Witness {}
public class WitnessB : Witness {}
public class WitnessC : Witness {}

// Without OnEnable its Awake runs from the add's last step, not from joining
// the managers.
public class AwakeWitness : MonoBehaviour
{
    void Awake() { DestructionPlan.Hear(this, "Awake"); }
    void OnDestroy() { DestructionPlan.Hear(this, "OnDestroy"); }
}

// Start runs from the first update, just before Update itself.
public class StartWitness : MonoBehaviour
{
    void Start() { DestructionPlan.Hear(this, "Start"); }
    void Update() { DestructionPlan.Hear(this, "Update"); }
    void OnDestroy() { DestructionPlan.Hear(this, "OnDestroy"); }
}

static class DestructionCases
{
    public static void Plan(string plan) { DestructionPlan.Set(plan); }

    public static void SetActive(GameObject target, bool active) { target.active = active; }

    public static void SetActiveRecursively(GameObject target, bool active) { target.SetActiveRecursively(active); }

    public static void DestroyImmediate(GameObject target) { Object.DestroyImmediate(target); }

    // An add whose script destroyed what it added answers a true null, both
    // by type and through the generic form.
    public static void AddingGivesNull(GameObject target, string className, bool generic)
    {
        Component added;
        if (!generic)
            added = target.AddComponent(Type.GetType(className));
        else if (className == "WitnessA")
            added = target.AddComponent<WitnessA>();
        else
            added = target.AddComponent<AwakeWitness>();
        Check.That(ReferenceEquals(added, null), "AddComponent of " + className + " gives null");
    }
}
