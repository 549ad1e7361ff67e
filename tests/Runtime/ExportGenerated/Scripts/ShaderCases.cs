using System;
using MirunEngine;
using Object = MirunEngine.Object;

// Shaders, keywords and the global properties from C#; the test checks the
// engine's side.
static class ShaderCases
{
    // The IDs the engine gets for the same UTF-8 bytes come in as arguments.
    public static void PropertyIDs(int accentedID, int longestShortID, int firstLongID)
    {
        Check.Equal(-1, Shader.PropertyToID(null), "null");
        Check.Equal(Shader.PropertyToID("_BindGloss"), Shader.PropertyToID("_Bind" + "Gloss"), "the same name twice");
        Check.That(Shader.PropertyToID("_BindGloss") != Shader.PropertyToID("_BindGlos"), "different names");
        Check.Equal(accentedID, Shader.PropertyToID("_Caf\u00e9"), "a name above ASCII");
        Check.Equal(longestShortID, Shader.PropertyToID(new string('p', 255)), "255 units");
        Check.Equal(firstLongID, Shader.PropertyToID(new string('p', 256)), "256 units");
    }

    public static void ShaderSettings(Shader shader)
    {
        Check.That(shader.isSupported, "supported");
        Check.Equal(3000, shader.renderQueue, "the queue of its tags");
        shader.maximumLOD = 250;
        Check.Equal(250, shader.maximumLOD, "its own LOD");
        Shader.globalMaximumLOD = 400;
        Check.Equal(400, Shader.globalMaximumLOD, "the global LOD");
        Check.Equal(shader, Shader.Find("Bind/Probe"), "found by name");
        Check.Equal(null, Shader.Find("Bind/Nothing"), "an unknown name");
        Check.Equal(null, Shader.FindBuiltin("Bind/Nothing"), "an unknown built-in");
    }

    public static void DestroyedShaderRaises(Shader shader)
    {
        Object.DestroyImmediate(shader);
        Check.Throws<NullReferenceException>(() => { bool supported = shader.isSupported; }, "isSupported");
        Check.Throws<NullReferenceException>(() => shader.maximumLOD = 1, "maximumLOD");
        Check.Throws<NullReferenceException>(() => { int queue = shader.renderQueue; }, "renderQueue");
    }

    public static void Keywords(string keyword)
    {
        Shader.EnableKeyword(keyword);
        Shader.EnableKeyword(keyword);
    }

    public static void DisableKeyword(string keyword)
    {
        Shader.DisableKeyword(keyword);
    }

    public static void GlobalValues(Texture texture)
    {
        Shader.SetGlobalFloat("_BindFloat", 0.5f);
        Shader.SetGlobalColor("_BindColor", new Color(0.25f, 0.5f, 0.75f, 1f));
        Matrix4x4 matrix = Matrix4x4.identity;
        matrix[1, 3] = 7f;
        Shader.SetGlobalMatrix("_BindMatrix", matrix);
        Shader.SetGlobalTexGenMode("_BindAbsentTex", TexGenMode.SphereMap);
        Shader.SetGlobalTextureMatrixName("_BindAbsentTex", "_BindMatrix");
        Shader.SetGlobalTexture("_BindTex", texture);
        Shader.SetGlobalTexGenMode("_BindTex", TexGenMode.CubeReflect);
        Shader.SetGlobalTextureMatrixName("_BindTex", "_BindMatrix");
        Check.Throws<NullReferenceException>(() => Shader.SetGlobalTexture("_BindNullTex", null), "a null texture");
    }

    public static void Warmup()
    {
        Shader.WarmupAllShaders();
    }
}
