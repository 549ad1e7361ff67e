using System;
using MirunEngine;
using Object = MirunEngine.Object;

// Screen elements, fonts and text meshes from C#, on objects the test makes.
static class GUIElementCases
{
    public static void TextFontsAndMaterials(GUIText text, Font destroyed)
    {
        Font font = text.font;
        Check.Equal("Arial.ttf", font.name, "the built-in font");
        Check.That(ReferenceEquals(font, text.font), "the same font object every time");
        Material material = text.material;
        Check.Equal("Font.mat (Instance)", material.name, "a copy of the built-in font material");
        Check.That(ReferenceEquals(material, text.material), "the same copy every time");
        text.font = destroyed;
        Check.That(ReferenceEquals(font, text.font), "a destroyed font reads as the default");
        text.material = null;

        text.text = "caf\u00e9";
        Check.Equal("caf\u00e9", text.text, "text");
        text.text = null;
        Check.Equal("", text.text, "null text");
        text.anchor = TextAnchor.LowerRight;
        text.alignment = TextAlignment.Center;
        text.fontSize = 12;
        text.fontStyle = FontStyle.Italic;
        text.tabSize = 3f;
        text.lineSpacing = 1.5f;
        text.pixelOffset = new Vector2(2f, -3f);
        Check.Equal(TextAnchor.LowerRight, text.anchor, "anchor");
        Check.Equal(TextAlignment.Center, text.alignment, "alignment");
        Check.Equal(12, text.fontSize, "font size");
        Check.Equal(FontStyle.Italic, text.fontStyle, "font style");
        Check.Equal(3f, text.tabSize, "tab size");
        Check.Equal(1.5f, text.lineSpacing, "line spacing");
        Check.Equal(new Vector2(2f, -3f), text.pixelOffset, "pixel offset");
    }

    // back and front cover the whole window; front lies nearer.
    public static void HitTests(GUILayer layer, GUITexture back, GUITexture front, Camera camera)
    {
        Check.That(ReferenceEquals(front, layer.HitTest(new Vector3(160f, 240f, 0f))), "the larger z wins");
        front.pixelInset = new Rect(-100f, -100f, 200f, 200f);
        Check.Equal(null, layer.HitTest(new Vector3(-5f, 240f, 5f)), "outside the viewport, even over an element");
        Check.That(front.HitTest(new Vector3(-5f, 240f, 0f), camera), "the element itself covers the point");
        Check.That(front.HitTest(new Vector3(-5f, 240f, 0f)), "and covers it on the whole screen too");
        Check.Equal(new Rect(-100f, -100f, 520f, 680f), front.GetScreenRect(camera), "its rectangle for the camera");
        Check.Equal(new Rect(0f, 0f, 320f, 480f), back.GetScreenRect(null), "the whole screen without a camera");
    }

    public static void TextureKeepsInsetAndColour(GUITexture texture, Texture image)
    {
        texture.texture = image;
        Check.That(ReferenceEquals(image, texture.texture), "texture");
        texture.color = new Color(0.1f, 0.2f, 0.3f, 0.4f);
        texture.pixelInset = new Rect(1f, 2f, 3f, 4f);
        texture.texture = null;
        Check.Equal(null, texture.texture, "no texture");
        Check.Equal(new Color(0.1f, 0.2f, 0.3f, 0.4f), texture.color, "colour kept");
        Check.Equal(new Rect(1f, 2f, 3f, 4f), texture.pixelInset, "inset kept");
    }

    public static void FontsByID(Font font, Material material)
    {
        font.material = material;
        Check.That(ReferenceEquals(material, font.material), "material");
        Check.Equal(true, font.HasCharacter('a'), "a character the font has");
        Check.Equal(false, font.HasCharacter('z'), "one it lacks");
        Check.Equal(0, font.fontNames.Length, "no names");
        font.fontNames = new string[] { "Helvetica", null };
    }

    public static void DynamicFontNames(Font font)
    {
        Check.Equal(false, font.HasCharacter('a'), "a dynamic font has no characters here");
        font.fontNames = new string[] { "Helvetica", null };
        string[] names = font.fontNames;
        Check.Equal(2, names.Length, "both names");
        Check.Equal("Helvetica", names[0], "first");
        Check.Equal("", names[1], "a null name is empty");
        font.fontNames = null;
        Check.Equal(0, font.fontNames.Length, "a null list is empty");
    }

    public static void SameCharacterSize(TextMesh mesh)
    {
        mesh.characterSize = mesh.characterSize;
        mesh.text = mesh.text;
    }

    public static void TextMeshFields(TextMesh mesh, Font destroyed)
    {
        Check.Equal("Arial.ttf", mesh.font.name, "the default font");
        mesh.font = destroyed;
        Check.Equal("Arial.ttf", mesh.font.name, "a destroyed font reads as the default");
        mesh.anchor = TextAnchor.MiddleCenter;
        mesh.alignment = TextAlignment.Right;
        mesh.offsetZ = -1f;
        mesh.fontSize = 9;
        mesh.fontStyle = FontStyle.Bold;
        mesh.tabSize = 2f;
        mesh.lineSpacing = 2f;
        mesh.characterSize = 0.5f;
        mesh.text = "ab";
        Check.Equal(TextAnchor.MiddleCenter, mesh.anchor, "anchor");
        Check.Equal(TextAlignment.Right, mesh.alignment, "alignment");
        Check.Equal(-1f, mesh.offsetZ, "offset z");
        Check.Equal(9, mesh.fontSize, "font size");
        Check.Equal(FontStyle.Bold, mesh.fontStyle, "font style");
        Check.Equal(2f, mesh.tabSize, "tab size");
        Check.Equal(2f, mesh.lineSpacing, "line spacing");
        Check.Equal(0.5f, mesh.characterSize, "character size");
        Check.Equal("ab", mesh.text, "text");
    }

    public static void DestroyedReceiversRaise(GUIText text, TextMesh mesh, Font font, GUILayer layer)
    {
        Check.Throws<NullReferenceException>(() => { string t = text.text; }, "text");
        Check.Throws<NullReferenceException>(() => { float s = mesh.characterSize; }, "text mesh");
        Check.Throws<NullReferenceException>(() => font.HasCharacter('a'), "font");
        Check.Throws<NullReferenceException>(() => layer.HitTest(Vector3.zero), "layer");
    }
}
