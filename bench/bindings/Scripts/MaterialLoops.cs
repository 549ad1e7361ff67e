using System.Runtime.CompilerServices;
using MirunEngine;

// A material's float set by name and a property name's ID from C#, each with
// a loop of an empty internal call of the same shape.
static class MaterialLoops
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void EmptySetFloat(Material material, string name, float value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int EmptyPropertyToID(string name);

    public static Material MakeMaterial()
    {
        return new Material("Shader \"Bench/Gloss\" { Properties { _Gloss (\"Gloss\", Float) = 0 } SubShader { Pass { } } }");
    }

    public static void SetFloat(Material material, int count)
    {
        for (int i = 0; i < count; ++i)
            material.SetFloat("_Gloss", i);
    }

    public static void SetFloatEmpty(Material material, int count)
    {
        for (int i = 0; i < count; ++i)
            EmptySetFloat(material, "_Gloss", i);
    }

    public static int PropertyToID(int count)
    {
        int sum = 0;
        for (int i = 0; i < count; ++i)
            sum += Shader.PropertyToID("_BenchGlossiness");
        return sum;
    }

    public static int PropertyToIDEmpty(int count)
    {
        int sum = 0;
        for (int i = 0; i < count; ++i)
            sum += EmptyPropertyToID("_BenchGlossiness");
        return sum;
    }
}
