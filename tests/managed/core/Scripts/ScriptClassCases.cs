using System;
using MirunEngine;

[RequiredComponents(typeof(Rigidbody))]
class NeedsBody : MonoBehaviour {}

[RequiredComponents(typeof(Rigidbody))]
[RequiredComponents(typeof(Collider), typeof(Light))]
class NeedsThree : MonoBehaviour {}

[RequiredComponents(typeof(Camera))]
class NeedsBodyAndCamera : NeedsBody {}

class NeedsNothing : MonoBehaviour {}

class InheritsOnly : NeedsBody {}

[RequiredComponents(typeof(Light))]
abstract class GenericNeedsLight<T> : MonoBehaviour {}

[RequiredComponents(typeof(Camera), null, typeof(Collider))]
class ClosedGeneric : GenericNeedsLight<int> {}

[EditorScript]
class EditorBase : MonoBehaviour {}

class EditorDerived : EditorBase {}

// Methods the host calls by name.
class InvokeTarget
{
    public static string calls = "";

    void M() { calls += "M();"; }
    void M(int value) { calls += "M(" + value + ");"; }
    void F(float value) { calls += "F(" + value + ");"; }
    int Twice(int value) { return value * 2; }
    static void S() { calls += "S();"; }
    static void S(string text) { calls += "S(" + text + ");"; }
}

// The attribute and invocation helpers, as the host calls them.
static class ScriptClassCases
{
    static Type[] Required(Type klass)
    {
        return (Type[])EngineInternals.Call("AttributeHelperEngine", "GetRequiredComponents", klass);
    }

    static string Names(Type[] types)
    {
        if (types == null)
            return "null";
        string[] names = new string[types.Length];
        for (int i = 0; i < types.Length; ++i)
            names[i] = types[i] != null ? types[i].Name : "null";
        return string.Join(", ", names);
    }

    public static void RequiredComponents()
    {
        object[,] cases = {
            { typeof(NeedsBody), "Rigidbody, null, null" },
            { typeof(NeedsThree), "Rigidbody, Collider, Light" },
            { typeof(NeedsBodyAndCamera), "Camera, Rigidbody" },
            { typeof(InheritsOnly), "Rigidbody, null, null" },
            { typeof(NeedsNothing), "null" },
            { typeof(ClosedGeneric), "Camera, Collider, Light" },
            { typeof(GenericNeedsLight<>), "Light, null, null" },
            { typeof(MonoBehaviour), "null" },
            { typeof(string), "null" },
        };
        for (int i = 0; i < cases.GetLength(0); ++i)
        {
            Type klass = (Type)cases[i, 0];
            Check.Equal((string)cases[i, 1], Names(Required(klass)), klass.Name);
        }
        Check.That(Required(typeof(NeedsBody)) != Required(typeof(NeedsBody)), "a new array each time");
    }

    public static void EditorScripts()
    {
        Type[] editor = { typeof(EditorBase), typeof(EditorDerived) };
        Type[] plain = { typeof(NeedsBody), typeof(NeedsNothing), typeof(MonoBehaviour), typeof(GenericNeedsLight<>) };
        foreach (Type klass in editor)
            Check.That((bool)EngineInternals.Call("AttributeHelperEngine", "CheckIsEditorScript", klass), klass.Name);
        foreach (Type klass in plain)
            Check.That(!(bool)EngineInternals.Call("AttributeHelperEngine", "CheckIsEditorScript", klass), klass.Name);
    }

    static object Member(object target, string name, object argument)
    {
        return EngineInternals.Call("SetupCoroutine", "InvokeMember", target, name, argument);
    }

    public static void InvocationByName()
    {
        InvokeTarget.calls = "";
        InvokeTarget target = new InvokeTarget();
        Member(target, "M", null);
        Member(target, "M", 5);
        Member(target, "F", 5);
        EngineInternals.Call("SetupCoroutine", "InvokeStatic", typeof(InvokeTarget), "S", null);
        EngineInternals.Call("SetupCoroutine", "InvokeStatic", typeof(InvokeTarget), "S", "t");
        Check.Equal("M();M(5);F(5);S();S(t);", InvokeTarget.calls, "calls");
        Check.Equal(14, (int)Member(target, "Twice", 7), "the result");
        Check.Throws<MissingMethodException>(() => Member(target, "Missing", null), "a missing method");
        Check.Throws<MissingMethodException>(() => Member(target, "M", "5"), "a string for an int");
        Check.Throws<MissingMethodException>(() => Member(target, "S", null), "a static method on an instance");
    }
}
