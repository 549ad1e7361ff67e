using System;
using System.Reflection;
using MirunEngine;

// Each case makes managed calls on textures, shaders and materials without a
// native side; the recorder standing in for the native side shows what
// reached it. Textures read as 256 x 64 unless the test scripts otherwise.
static class TextureMaterialForwarding
{
    static Texture2D Flat(object self) { return (Texture2D)self; }
    static Cubemap Cube(object self) { return (Cubemap)self; }
    static Material Mat(object self) { return (Material)self; }

    static readonly Color[] Colours = new Color[2];

    public static void SetWholeLevel(object a, int level) { Flat(a).SetPixels(Colours, level); }
    public static void GetWholeLevel(object a, int level) { Flat(a).GetPixels(level); }
    public static void SetLevelZero(object a) { Flat(a).SetPixels(Colours); }
    public static void GetLevelZero(object a) { Flat(a).GetPixels(); }
    public static void SetBlock(object a) { Flat(a).SetPixels(1, 2, 3, 4, Colours); }
    public static void GetBlock(object a) { Flat(a).GetPixels(1, 2, 3, 4); }
    public static void SetAll32(object a) { Flat(a).SetPixels32(new Color32[1]); }
    public static void GetAll32(object a) { Flat(a).GetPixels32(); }
    public static void SetOnePixel(object a) { Flat(a).SetPixel(1, 2, new Color(1f, 0f, 0.5f, 1f)); }
    public static void ApplyUpdatingMipmaps(object a) { Flat(a).Apply(); }
    public static void ApplyKeepingMipmaps(object a) { Flat(a).Apply(false); }
    public static void ResizeWithFormat(object a) { Flat(a).Resize(8, 4, TextureFormat.RGB24, false); }
    public static void ResizeKeepingFormat(object a) { Flat(a).Resize(8, 4); }
    public static void CompressWell(object a) { Flat(a).Compress(true); }
    public static void PackWithinLimit(object a) { Flat(a).PackTextures(new Texture2D[1], 2, 512); }
    public static void PackWithinDefault(object a) { Flat(a).PackTextures(new Texture2D[1], 2); }
    public static void ReadRecalculating(object a) { Flat(a).ReadPixels(new Rect(1f, 2f, 3f, 4f), 0, 0); }
    public static void ReadKeepingMipmaps(object a) { Flat(a).ReadPixels(new Rect(1f, 2f, 3f, 4f), 5, 6, false); }
    public static void ReadTexelSize(object a) { Flat(a).texelSize.ToString(); }

    // The sizes of a plain texture are read only: nothing reaches the engine.
    public static void SizesCannotBeSet(object a)
    {
        Texture texture = (Texture)a;
        Check.Throws<Exception>(() => texture.width = 4, "width");
        Check.Throws<Exception>(() => texture.height = 4, "height");
    }

    public static void CubeFaceAtLevelZero(object a) { Cube(a).GetPixels(CubemapFace.NegativeY); }
    public static void CubeSetFaceAtLevelZero(object a) { Cube(a).SetPixels(Colours, CubemapFace.PositiveZ); }
    public static void CubeSetOnePixel(object a) { Cube(a).SetPixel(CubemapFace.NegativeX, 1, 2, new Color(0f, 1f, 0f, 0.5f)); }
    public static void CubeApply(object a) { Cube(a).Apply(); }

    public static void GlobalVector() { Shader.SetGlobalVector("_V", new Vector4(1f, 2f, 3f, 4f)); }
    public static void GlobalColor() { Shader.SetGlobalColor("_V", new Color(1f, 2f, 3f, 4f)); }
    public static void GlobalMatrix() { Shader.SetGlobalMatrix("_M", Matrix4x4.identity); }

    public static void ReadMainColor(object a) { Mat(a).color.ToString(); }
    public static void WriteMainColor(object a) { Mat(a).color = new Color(1f, 0f, 0.5f, 1f); }
    public static void ReadMainTexture(object a) { Check.Equal(null, Mat(a).mainTexture, "none scripted"); }
    public static void WriteMainTexture(object a) { Mat(a).mainTexture = null; }
    public static void ReadMainOffset(object a) { Mat(a).mainTextureOffset.ToString(); }
    public static void WriteMainOffset(object a) { Mat(a).mainTextureOffset = new Vector2(0.5f, 1f); }
    public static void ReadMainScale(object a) { Mat(a).mainTextureScale.ToString(); }
    public static void WriteMainScale(object a) { Mat(a).mainTextureScale = new Vector2(2f, 0.5f); }
    public static void WriteVector(object a) { Mat(a).SetVector("_V", new Vector4(1f, 2f, 3f, 4f)); }
    public static void WriteMatrix(object a) { Mat(a).SetMatrix("_M", Matrix4x4.identity); }

    // The test scripts a colour of red 1 and green 2 (the rest zero).
    public static void ReadVector(object a)
    {
        Check.Equal(new Vector4(1f, 2f, 0f, 0f), Mat(a).GetVector("_V"), "red to x, green to y");
    }

    // Null scripted: what the engine gives back is handed on.
    public static void TagWithDefault(object a) { Check.Equal(null, Mat(a).GetTag("t", false), "as returned"); }
    public static void TagOfAnySubshader(object a) { Mat(a).GetTag("t", true); }
    public static void FromShaderText() { Material.CreateFromShaderText("text"); }

    // Texture's own virtual accessors in the order of their slots; the
    // derived textures add none.
    public static void VirtualAccessorsInSlotOrder()
    {
        BindingFlags own = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance | BindingFlags.DeclaredOnly;
        string order = "";
        foreach (MethodInfo method in typeof(Texture).GetMethods(own))
            if (method.IsVirtual)
                order += (order.Length == 0 ? "" : " ") + method.Name;
        Check.Equal("set_height get_height set_width get_width", order, "slot order");
        foreach (Type derived in new Type[] { typeof(Texture2D), typeof(Cubemap) })
            foreach (MethodInfo method in derived.GetMethods(own))
                Check.That(!method.IsVirtual, derived.Name + " declares " + method.Name);
    }
}
