using System;
using System.Collections.Generic;
using MirunEngine;
using Object = MirunEngine.Object;

// Textures, shaders and materials made by scripts on the running engine;
// the test destroys what a case made while the graphics device lives.
static class ManagedRenderingCases
{
    const string Properties = "Shader \"Cases/Properties\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) " +
                              "_MainTex (\"Base\", 2D) = \"white\" {} _Gloss (\"Gloss\", Float) = 0.25 " +
                              "_Plain (\"Plain\", Vector) = (0,0,0,0) } SubShader { Pass { } Pass { } } }";
    const string Refused = "Failed to create texture because of invalid parameters.";

    static Material MadeMaterial(string text)
    {
        Material material = MadeObjects.Keep(Material.CreateFromShaderText(text));
        MadeObjects.Keep(material.shader);
        return material;
    }

    static Color[] Ramp(int count, float offset)
    {
        Color[] colours = new Color[count];
        for (int i = 0; i < count; ++i)
            colours[i] = new Color(i / 16f, offset, 1f - i / 16f, 1f);
        return colours;
    }

    static void SameColours(Color[] expected, Color[] actual, string what)
    {
        Check.Equal(expected.Length, actual.Length, what + " length");
        for (int i = 0; i < expected.Length; ++i)
            for (int channel = 0; channel < 4; ++channel)
                Check.Near(expected[i][channel], actual[i][channel], 1f / 255f, what + " " + i);
    }

    public static void LevelsOfAWideTexture()
    {
        Texture2D texture = MadeObjects.Keep(new Texture2D(256, 64));
        Check.Equal(9, texture.mipmapCount, "levels");
        Check.Equal(256 * 64, texture.GetPixels().Length, "level 0");
        Check.Equal(2, texture.GetPixels(7).Length, "level 7 is 2 x 1");
        Check.Equal(1, texture.GetPixels(8).Length, "level 8 is 1 x 1");
        Check.Equal(1, texture.GetPixels(-1).Length, "level -1 shifts by 31");

        Color[] block = { new Color(1f, 0f, 0f, 1f), new Color(0f, 0f, 1f, 0.5f) };
        texture.SetPixels(block, 7);
        SameColours(block, texture.GetPixels(7), "the 2 x 1 block of level 7");
        SameColours(block, texture.GetPixels(0, 0, 2, 1, 7), "read as a block");

        Vector2 texel = texture.texelSize;
        Check.Equal(1f / 256f, texel.x, "texel width");
        Check.Equal(1f / 64f, texel.y, "texel height");
    }

    public static void BlocksOutsideTheLimits()
    {
        Texture2D texture = MadeObjects.Keep(new Texture2D(4, 4, TextureFormat.ARGB32, false));
        Color[] start = Ramp(16, 0.5f);
        texture.SetPixels(start);
        Check.Equal(null, texture.GetPixels(0, 0, -2, 3), "a negative width");
        Check.Equal(null, texture.GetPixels(0, 0, 70000, 70000), "an area past 32 bits");
        texture.SetPixels(new Color[3]);
        texture.SetPixels(0, 0, 4, 4, null);
        SameColours(start, texture.GetPixels(), "short and missing arrays change nothing");
    }

    public static void SizesCannotBeSet()
    {
        Texture[] textures = { MadeObjects.Keep(new Texture2D(8, 4)), MadeObjects.Keep(new Cubemap(8, TextureFormat.RGB24, false)) };
        foreach (Texture texture in textures)
        {
            Check.Throws<Exception>(() => texture.width = 16, "width");
            Check.Throws<Exception>(() => texture.height = 16, "height");
            Check.Equal(8, texture.width, "width kept");
            Check.Equal(texture is Cubemap ? 8 : 4, texture.height, "height kept");
        }
    }

    public static void CubemapFacesAtLevelZero()
    {
        Cubemap cube = MadeObjects.Keep(new Cubemap(2, TextureFormat.ARGB32, false));
        Color[] face = Ramp(4, 0.25f);
        cube.SetPixels(face, CubemapFace.NegativeZ);
        cube.SetPixel(CubemapFace.PositiveY, 1, 0, new Color(0f, 1f, 0f, 1f));
        cube.Apply();
        SameColours(face, cube.GetPixels(CubemapFace.NegativeZ), "the face written");
        Check.Equal(new Color(0f, 1f, 0f, 1f), cube.GetPixel(CubemapFace.PositiveY, 1, 0), "one pixel");
        Check.Equal(new Color(0f, 0f, 0f, 0f), cube.GetPixels(CubemapFace.PositiveX)[0], "other faces untouched");
    }

    // Made from C++, so the object whose constructor raised can be checked.
    public static void RefusedTextureIsBoundToNothing(Texture texture)
    {
        Check.That(texture == null, "equals null");
        Check.Throws<NullReferenceException>(() => { int width = texture.width; }, "width");
        Check.Throws<NullReferenceException>(() => texture.GetNativeTextureID(), "device name");
    }

    public static void RefusedSizesAndFormatsRaise()
    {
        Check.Equal(Refused, Check.Throws<MirunException>(() => new Texture2D(-4, 4), "a negative width"), "text");
        Check.Equal(Refused, Check.Throws<MirunException>(() => new Texture2D(4, 4, (TextureFormat)99, false), "an unknown format"), "text");
        Check.Equal(Refused, Check.Throws<MirunException>(() => new Cubemap(-1, TextureFormat.RGB24, false), "a negative side"), "text");
    }

    public static void UnreadableAfterApply(string readableText)
    {
        Texture2D texture = MadeObjects.Keep(new Texture2D(4, 4));
        texture.name = "Sky";
        texture.Apply(false, true);
        string expected = readableText.Replace("%s", "Sky");
        Check.Equal(expected, Check.Throws<MirunException>(() => texture.GetPixel(0, 0), "GetPixel"), "GetPixel");
        Check.Equal(expected, Check.Throws<MirunException>(() => texture.SetPixels(Ramp(16, 0f)), "SetPixels"), "SetPixels");
        Check.Equal(expected, Check.Throws<MirunException>(() => texture.GetPixels32(), "GetPixels32"), "GetPixels32");
        Check.Equal(expected, Check.Throws<MirunException>(() => texture.Apply(), "Apply"), "Apply");
        Check.Equal(expected, Check.Throws<MirunException>(() => texture.EncodeToPNG(), "EncodeToPNG"), "EncodeToPNG");
    }

    public static void PngRoundTripAndThePlaceholder()
    {
        Texture2D texture = MadeObjects.Keep(new Texture2D(3, 2, TextureFormat.ARGB32, false));
        Color32[] pixels = new Color32[6];
        for (int i = 0; i < pixels.Length; ++i)
            pixels[i] = new Color32((byte)(i * 40), (byte)(255 - i * 7), (byte)(i * i), (byte)(128 + i));
        texture.SetPixels32(pixels);
        Texture2D loaded = MadeObjects.Keep(new Texture2D(1, 1));
        Check.That(loaded.LoadImage(texture.EncodeToPNG()), "loaded");
        Check.Equal(3, loaded.width, "width");
        Color32[] back = loaded.GetPixels32();
        Check.Equal(pixels.Length, back.Length, "pixels");
        for (int i = 0; i < pixels.Length; ++i)
            Check.Equal(pixels[i], back[i], "pixel " + i);

        Check.That(loaded.LoadImage(new byte[] { 0x47, 0x49, 0x46, 0x38 }), "neither PNG nor JPEG");
        Check.Equal(8, loaded.width, "placeholder width");
        Check.Equal(8, loaded.height, "placeholder height");
    }

    public static void PackingSkipsUnreadableInputs()
    {
        Texture2D first = MadeObjects.Keep(new Texture2D(8, 8));
        Texture2D unreadable = MadeObjects.Keep(new Texture2D(8, 8));
        unreadable.Apply(false, true);
        Texture2D atlas = MadeObjects.Keep(new Texture2D(1, 1));
        Rect[] places = atlas.PackTextures(new Texture2D[] { first, unreadable, first }, 2);
        Check.Equal(3, places.Length, "one rectangle per input");
        Check.Equal(0f, places[1].width * places[1].height, "the unreadable one is packed as nothing");
        Check.That(places[0].width > 0f && places[2].width > 0f, "the readable ones are packed");
        Check.That(atlas.width <= 2048 && atlas.height <= 2048, "within the default limit");
    }

    public static void AnisotropyLevel(int level)
    {
        MadeObjects.Keep(new Texture2D(4, 4)).anisoLevel = level;
    }

    public static void FilterAnisotropically(int mode)
    {
        Texture.anisotropicFiltering = (AnisotropicFiltering)mode;
    }

    // Returns the device's name of a 4 x 4 texture of sixteen colours.
    public static int UploadedPixels()
    {
        Texture2D texture = MadeObjects.Keep(new Texture2D(4, 4, TextureFormat.ARGB32, false));
        Color[] colours = new Color[16];
        for (int i = 0; i < 16; ++i)
            colours[i] = new Color32((byte)(i * 16), (byte)(255 - i * 16), (byte)(i % 4 * 80), 255);
        texture.SetPixels(colours);
        texture.Apply();
        return texture.GetNativeTextureID();
    }

    public static void ShaderLookups()
    {
        Check.Equal(null, Shader.Find("nope"), "Find");
        Check.Equal(null, Shader.FindBuiltin("nope"), "FindBuiltin");
        Check.Equal(Shader.PropertyToID("_Cases"), Shader.PropertyToID("_Cases"), "the same ID");
        Check.That(Shader.PropertyToID("_Cases") != Shader.PropertyToID("_Other"), "another ID");
    }

    public static void MaterialsMadeAndCopied()
    {
        Material first = MadeMaterial(Properties);
        Material second = MadeMaterial(Properties);
        Check.That(first.ReadInstanceID() != second.ReadInstanceID(), "a new material each time");
        Check.That(first.shader.ReadInstanceID() != second.shader.ReadInstanceID(), "and a new shader");

        Material ofShader = MadeObjects.Keep(new Material(first.shader));
        Check.Equal(first.shader, ofShader.shader, "of the shader");
        first.name = "Original";
        first.SetFloat("_Gloss", 0.75f);
        Material copy = MadeObjects.Keep(new Material(first));
        Check.Equal(first.shader, copy.shader, "shader copied");
        Check.Equal("Original", copy.name, "name copied");
        Check.Equal(0.75f, copy.GetFloat("_Gloss"), "properties copied");

        Check.Throws<NullReferenceException>(() => new Material((Shader)null), "no shader");
        Check.Throws<NullReferenceException>(() => new Material((Material)null), "no source");
    }

    // The engine falls back to its error shader: the material keeps a live one.
    public static void BrokenShaderText()
    {
        Material material = MadeMaterial("Shader \"Cases/Broken\" { SubShader { Pass { ");
        Check.That(material.shader != null, "a shader");
        material.SetFloat("_Gloss", 1f);
        Check.Equal(1f, material.GetFloat("_Gloss"), "a usable material");
    }

    public static void PropertiesAndShortcuts()
    {
        Material material = MadeMaterial(Properties);
        material.SetVector("_Plain", new Vector4(1f, 2f, 3f, 4f));
        Check.Equal(new Color(1f, 2f, 3f, 4f), material.GetColor("_Plain"), "the vector as a colour");
        Check.Equal(new Vector4(1f, 2f, 3f, 4f), material.GetVector("_Plain"), "the vector back");
        Check.Equal(new Color(0f, 0f, 0f, 0f), material.GetColor("_Missing"), "a missing colour");

        material.color = new Color(0.5f, 0.25f, 0.125f, 1f);
        Check.Equal(new Color(0.5f, 0.25f, 0.125f, 1f), material.GetColor("_Color"), "color");
        Texture2D texture = MadeObjects.Keep(new Texture2D(2, 2));
        material.mainTexture = texture;
        Check.Equal<Texture>(texture, material.GetTexture("_MainTex"), "mainTexture");
        Check.Equal<Texture>(texture, material.mainTexture, "mainTexture read");
        material.mainTextureOffset = new Vector2(0.5f, 0.25f);
        Check.Equal(new Vector2(0.5f, 0.25f), material.GetTextureOffset("_MainTex"), "mainTextureOffset");
        material.mainTextureScale = new Vector2(2f, 3f);
        Check.Equal(new Vector2(2f, 3f), material.GetTextureScale("_MainTex"), "mainTextureScale");
        Check.Equal(material.GetColor("_Color"), material.color, "color read");

        Check.Equal("", material.GetTag("Absent", false), "an absent tag");
        Check.Equal("", material.GetTag("Absent", true), "absent from every subshader");
        material.renderQueue = 3000;
        Check.Equal(3000, material.renderQueue, "queue");
    }

    public static void PassesCopiesAndBlends()
    {
        Material material = MadeMaterial(Properties);
        Check.Equal(false, material.SetPass(material.passCount), "one past the last pass");
        material.CopyPropertiesFromMaterial(null);

        Material start = MadeMaterial(Properties);
        Material end = MadeMaterial(Properties);
        start.SetFloat("_Gloss", 0f);
        end.SetFloat("_Gloss", 1f);
        start.SetColor("_Color", new Color(0f, 0f, 0f, 0f));
        end.SetColor("_Color", new Color(1f, 0.5f, 0.25f, 1f));
        material.Lerp(start, end, 2f);
        Check.Equal(1f, material.GetFloat("_Gloss"), "the end's float");
        Check.Equal(new Color(1f, 0.5f, 0.25f, 1f), material.GetColor("_Color"), "the end's colour");
    }

    public static void DestroyedObjectsRaise()
    {
        Texture2D texture = new Texture2D(2, 2);
        Material material = Material.CreateFromShaderText(Properties);
        Shader shader = material.shader;
        Object.DestroyImmediate(texture);
        Object.DestroyImmediate(material);
        Object.DestroyImmediate(shader);
        Check.Equal("", Check.Throws<NullReferenceException>(() => texture.Apply(), "texture"), "texture message");
        Check.Equal("", Check.Throws<NullReferenceException>(() => { int queue = shader.renderQueue; }, "shader"), "shader message");
        Check.Equal("", Check.Throws<NullReferenceException>(() => material.color = new Color(), "material"), "material message");
    }
}
