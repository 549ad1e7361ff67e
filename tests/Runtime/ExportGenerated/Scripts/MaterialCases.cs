using System;
using MirunEngine;
using Object = MirunEngine.Object;

// Materials from C#; the test makes the shaders and checks the engine's side.
static class MaterialCases
{
    public static void SetPassOutOfRange(Material material)
    {
        Check.Equal(2, material.passCount, "passes");
        Check.Equal(false, material.SetPass(-1), "pass -1");
        Check.Equal(false, material.SetPass(2), "pass 2");
    }

    public static void SetPassAt(Material material, int pass)
    {
        Check.Equal(true, material.SetPass(pass), "pass " + pass);
    }

    public static void AbsentPropertiesReadTheDefaults(Material material)
    {
        Check.Equal(false, material.HasProperty("_BindAbsent"), "HasProperty");
        Check.Equal(0f, material.GetFloat("_BindAbsent"), "float");
        Check.Equal(new Color(0f, 0f, 0f, 0f), material.GetColor("_BindAbsent"), "colour");
        Check.Equal(Matrix4x4.identity, material.GetMatrix("_BindAbsent"), "matrix");
        Check.Equal(new Vector2(1f, 1f), material.GetTextureScale("_BindAbsent"), "scale");
        Check.Equal(new Vector2(0f, 0f), material.GetTextureOffset("_BindAbsent"), "offset");
        Check.Equal(null, material.GetTexture("_BindAbsent"), "texture");
    }

    public static void ValuesAndTheQueue(Material material, Shader other)
    {
        material.SetFloat("_Gloss", 0.75f);
        Check.Equal(0.75f, material.GetFloat("_Gloss"), "float");
        material.SetColor("_Color", new Color(0.5f, 0.25f, 1f, 1f));
        Check.Equal(new Color(0.5f, 0.25f, 1f, 1f), material.GetColor("_Color"), "colour");
        material.SetTextureScale("_MainTex", new Vector2(2f, 3f));
        material.SetTextureOffset("_MainTex", new Vector2(0.5f, 0.25f));
        Check.Equal(new Vector2(2f, 3f), material.GetTextureScale("_MainTex"), "scale");
        Check.Equal(new Vector2(0.5f, 0.25f), material.GetTextureOffset("_MainTex"), "offset");
        Matrix4x4 matrix = Matrix4x4.identity;
        matrix[2, 3] = 4f;
        material.SetMatrix("_BindMatrix", matrix);
        Check.Equal(matrix, material.GetMatrix("_BindMatrix"), "matrix");

        material.renderQueue = 3000;
        material.shader = other;
        Check.Equal(other, material.shader, "shader");
        Check.Equal(3000, material.renderQueue, "a queue set by script survives a new shader");
    }

    public static void LerpClampsAndBlendsTheStartsValues(Material destination, Material start, Material end)
    {
        destination.Lerp(start, end, 2f);
        float atTwo = destination.GetFloat("_Gloss");
        destination.Lerp(start, end, 1f);
        Check.Equal(atTwo, destination.GetFloat("_Gloss"), "t above 1 is 1");
        destination.Lerp(start, end, 0.5f);
        Check.Throws<NullReferenceException>(() => destination.Lerp(null, end, 0.5f), "no start");
        Check.Throws<NullReferenceException>(() => destination.Lerp(start, null, 0.5f), "no end");
    }

    public static void CopyProperties(Material material, Material source)
    {
        material.CopyPropertiesFromMaterial(null);
        Material dead = new Material(source);
        Object.DestroyImmediate(dead);
        material.CopyPropertiesFromMaterial(dead);
        material.CopyPropertiesFromMaterial(source);
        Check.Equal(source.GetFloat("_Gloss"), material.GetFloat("_Gloss"), "copied");
        Material receiver = new Material(source);
        Object.DestroyImmediate(receiver);
        Check.Throws<NullReferenceException>(() => receiver.CopyPropertiesFromMaterial(source), "a destroyed receiver");
    }

    // The second set of a name finds it remembered; a destroyed receiver
    // still refuses before its name is looked at.
    public static void SetFloatByARememberedName(Material source)
    {
        Material material = new Material(source);
        material.SetFloat("_Gloss", 0.25f);
        material.SetFloat("_Gloss", 0.5f);
        Check.Equal(0.5f, material.GetFloat("_Gloss"), "set again");
        Object.DestroyImmediate(material);
        Check.Throws<NullReferenceException>(() => material.SetFloat("_Gloss", 1f), "a destroyed receiver");
        Check.Throws<NullReferenceException>(() => material.SetFloat(null, 1f), "a destroyed receiver, no name");
    }

    public static void Tags(Material material)
    {
        Check.Equal("none", material.GetTag("RenderType", false, "none"), "the first subshader only");
        Check.Equal("Opaque", material.GetTag("RenderType", true, "none"), "every subshader");
        Check.Equal("none", material.GetTag("BindAbsent", true, "none"), "no subshader has it");
    }

    public static Material FromText(string text)
    {
        Material material = new Material(text);
        Check.Equal("Bind/FromText", material.name, "named after its shader");
        Check.Equal("Bind/FromText", material.shader.name, "its shader");
        return material;
    }

    static Material held;

    // Only the instance ID (its hash) leaves the case, so the field is the one hold.
    public static int HoldFromText(string text)
    {
        held = new Material(text);
        return held.GetHashCode();
    }

    public static void LetGo()
    {
        held = null;
    }

    public static void FromShaderAndMaterial(Shader shader)
    {
        Material made = new Material(shader);
        Check.Equal(shader, made.shader, "from a shader");
        made.SetFloat("_Gloss", 0.125f);
        Material copy = new Material(made);
        Check.Equal(0.125f, copy.GetFloat("_Gloss"), "a copy");
        Check.Equal(made.name, copy.name, "a copy's name");
        Object.DestroyImmediate(copy);
        Object.DestroyImmediate(made);
        Check.Throws<NullReferenceException>(() => new Material((Shader)null), "no shader");
        Check.Throws<NullReferenceException>(() => new Material((Material)null), "no source");
    }
}
