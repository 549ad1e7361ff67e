using System;
using System.Security;
using MirunEngine;
using Object = MirunEngine.Object;

// 2D textures from C#; the test makes the unreadable ones and checks logs.
static class Texture2DCases
{
    const string Invalid = "Failed to create texture because of invalid parameters.";

    static int Count()
    {
        return Object.FindObjectsOfTypeIncludingAssets(typeof(Texture2D)).Length;
    }

    public static void CreationChecksItsParameters()
    {
        int before = Count();
        int[][] refused = { new int[] { 10001, 4, 5 }, new int[] { -1, 4, 5 }, new int[] { 4, 4, 0 }, new int[] { 4, 4, 25 } };
        foreach (int[] args in refused)
        {
            string message = Check.Throws<MirunException>(
                () => new Texture2D(args[0], args[1], (TextureFormat)args[2], false), "refused " + string.Join(" ", args));
            Check.Equal(Invalid, message, "message");
        }
        Check.Equal(before, Count(), "nothing left behind");

        Texture2D empty = new Texture2D(0, 4, TextureFormat.RGB24, false);
        Check.Equal(0, empty.width, "width 0 is accepted");
        Texture2D made = new Texture2D(4, 2);
        Check.Equal(TextureFormat.ARGB32, made.format, "format");
        Check.Equal(3, made.mipmapCount, "mipmaps of 4 x 2");
        Object.DestroyImmediate(empty);
        Object.DestroyImmediate(made);
    }

    public static Texture2D Linear()
    {
        return new Texture2D(2, 2, TextureFormat.ARGB32, false, true);
    }

    public static void PixelArraysAreSizedSafely()
    {
        Texture2D texture = new Texture2D(4, 2, TextureFormat.ARGB32, true);
        Check.Equal(null, texture.GetPixels(0, 0, 70000, 70000, 0), "an area past 32 bits");
        Check.Equal(null, texture.GetPixels(0, 0, -2, 3, 0), "a negative width");
        Check.Equal(null, texture.GetPixels(0, 0, -2, -3, 0), "both negative");
        Check.Equal(8, texture.GetPixels(0, 0, 4, 2, 0).Length, "the whole level");
        Check.Equal(8, texture.GetPixels32(0).Length, "level 0");
        Check.Equal(1, texture.GetPixels32(3).Length, "level 3");
        Check.Equal(1, texture.GetPixels32(40).Length, "level 40");

        Color32 red = new Color32(255, 0, 0, 255);
        texture.SetPixel(1, 1, new Color(0f, 1f, 0f, 1f));
        Color32[] shortArray = new Color32[7];
        for (int i = 0; i < shortArray.Length; ++i)
            shortArray[i] = red;
        texture.SetPixels32(shortArray, 0);
        texture.SetPixels32(null, 0);
        Check.Equal(new Color(0f, 1f, 0f, 1f), texture.GetPixel(1, 1), "nothing written");
        Color32[] full = new Color32[8];
        for (int i = 0; i < full.Length; ++i)
            full[i] = red;
        texture.SetPixels32(full, 0);
        Check.Equal(new Color(1f, 0f, 0f, 1f), texture.GetPixel(1, 1), "a full array is written");
        Object.DestroyImmediate(texture);
    }

    public static void UnreadableTexturesRaise(Texture2D texture, string readableMessage)
    {
        Check.Equal(readableMessage, Check.Throws<MirunException>(() => texture.GetPixel(0, 0), "GetPixel"), "GetPixel");
        Check.Equal(readableMessage, Check.Throws<MirunException>(() => texture.Apply(false, false), "Apply"), "Apply");
        Check.Equal(readableMessage, Check.Throws<MirunException>(() => texture.EncodeToPNG(), "EncodeToPNG"), "EncodeToPNG");
        Check.Equal(readableMessage, Check.Throws<MirunException>(() => texture.GetPixels32(0), "GetPixels32"), "GetPixels32");
        Check.Throws<MirunException>(() => texture.ReadPixels(new Rect(0, 0, 1, 1), 0, 0, false), "readable before the screen");
    }

    public static void ScreenReadRefused()
    {
        Texture2D texture = new Texture2D(2, 2);
        try
        {
            string message = Check.Throws<SecurityException>(() => texture.ReadPixels(new Rect(0, 0, 1, 1), 0, 0, false), "ReadPixels");
            Check.Equal("Reading from the screen is not allowed when you have used a downloaded texture without proper crossdomain.xml authorization", message, "message");
        }
        finally
        {
            Object.DestroyImmediate(texture);
        }
    }

    public static void PngRoundTrip()
    {
        Texture2D texture = new Texture2D(2, 2, TextureFormat.ARGB32, false);
        Color32[] pixels = { new Color32(255, 0, 0, 255), new Color32(0, 255, 0, 128), new Color32(0, 0, 255, 255), new Color32(10, 20, 30, 0) };
        texture.SetPixels32(pixels, 0);
        byte[] png = texture.EncodeToPNG();
        byte[] signature = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A };
        for (int i = 0; i < signature.Length; ++i)
            Check.Equal(signature[i], png[i], "signature byte " + i);

        Texture2D loaded = new Texture2D(1, 1);
        Check.That(loaded.LoadImage(png), "loaded");
        Color32[] back = loaded.GetPixels32(0);
        Check.Equal(4, back.Length, "pixels");
        for (int i = 0; i < 4; ++i)
            Check.Equal(pixels[i], back[i], "pixel " + i);

        Texture2D rgba = new Texture2D(2, 2, TextureFormat.RGBA32, false);
        Check.Equal(null, rgba.EncodeToPNG(), "RGBA32 is not encoded");

        Check.That(loaded.LoadImage(new byte[] { 1, 2, 3 }), "garbage still loads");
        Check.Equal(8, loaded.width, "placeholder width");
        Check.Equal(8, loaded.height, "placeholder height");
        Check.Equal(TextureFormat.RGB24, loaded.format, "placeholder format");
        Object.DestroyImmediate(texture);
        Object.DestroyImmediate(loaded);
        Object.DestroyImmediate(rgba);
    }

    public static void PackSkipsUnreadable(Texture2D unreadable)
    {
        Texture2D first = new Texture2D(4, 4);
        Texture2D third = new Texture2D(4, 4);
        Texture2D atlas = new Texture2D(1, 1);
        Rect[] rects = atlas.PackTextures(new Texture2D[] { first, unreadable, third }, 0, 64, false);
        Check.Equal(3, rects.Length, "three rectangles");
        Check.Equal(0f, rects[1].width * rects[1].height, "the unreadable one is empty");
        Check.That(rects[0].width > 0f && rects[2].width > 0f, "the others are packed");
        Object.DestroyImmediate(first);
        Object.DestroyImmediate(third);
        Object.DestroyImmediate(atlas);
    }
}
