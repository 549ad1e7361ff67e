using System;
using System.Reflection;
using MirunEngine;
using Object = MirunEngine.Object;

// Render textures from C#.
static class RenderTextureCases
{
    // The engine's fields, which scripts never read.
    static object Owner(RenderBuffer buffer)
    {
        return typeof(RenderBuffer).GetField("m_RenderTexture", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(buffer);
    }

    static IntPtr Surface(RenderBuffer buffer)
    {
        return (IntPtr)typeof(RenderBuffer).GetField("m_NativeSurface", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(buffer);
    }

    public static void DepthBitsAndPowersOfTwo()
    {
        RenderTexture texture = new RenderTexture(0, 0, 0);
        int[][] depths = { new int[] { -3, 0 }, new int[] { 0, 0 }, new int[] { 1, 16 }, new int[] { 8, 16 }, new int[] { 16, 16 }, new int[] { 17, 24 }, new int[] { 32, 24 } };
        foreach (int[] pair in depths)
        {
            texture.depth = pair[0];
            Check.Equal(pair[1], texture.depth, "depth " + pair[0]);
        }
        Check.Equal(true, texture.isPowerOfTwo, "0 x 0");
        texture.isPowerOfTwo = false;
        Check.Equal(true, texture.isPowerOfTwo, "the setter changes nothing");
        texture.width = 64;
        texture.height = 48;
        Check.Equal(64, texture.width, "width");
        Check.Equal(false, texture.isPowerOfTwo, "64 x 48");
        texture.height = 32;
        Check.Equal(true, texture.isPowerOfTwo, "64 x 32");
        texture.format = RenderTextureFormat.ARGB32;
        Check.Equal(RenderTextureFormat.ARGB32, texture.format, "format");
        texture.useMipMap = true;
        Check.Equal(true, texture.useMipMap, "mipmaps");
        texture.useMipMap = false;
        Check.Equal(false, texture.sRGB, "not sRGB");
        Object.DestroyImmediate(texture);
    }

    public static void BuffersCreateTheTexture()
    {
        RenderTexture texture = new RenderTexture(16, 16, 16, RenderTextureFormat.ARGB32);
        Check.Equal(false, texture.IsCreated(), "not created yet");
        RenderBuffer color = texture.colorBuffer;
        Check.Equal(true, texture.IsCreated(), "created by its colour buffer");
        Check.Equal(texture, (RenderTexture)Owner(color), "the owner");
        Check.That(Surface(color) != IntPtr.Zero, "a colour surface");
        Check.That(Surface(texture.depthBuffer) != IntPtr.Zero, "a depth surface");
        texture.width = 32;
        Check.Equal(16, texture.width, "a created texture keeps its size");
        texture.DiscardContents();
        texture.Release();
        Check.Equal(false, texture.IsCreated(), "released");

        RenderTexture.active = texture;
        Check.Equal(texture, RenderTexture.active, "active");
        Check.Equal(true, texture.IsCreated(), "activation creates it");
        RenderTexture.active = null;
        Check.Equal(null, RenderTexture.active, "the screen");

        Object.DestroyImmediate(texture);
        Check.Equal(Vector2.zero, texture.GetTexelOffset(), "no half-texel offsets");
        Check.Throws<NullReferenceException>(() => texture.Create(), "a destroyed texture");
        Check.Throws<NullReferenceException>(() => { int bits = texture.depth; }, "depth of a destroyed texture");
    }

    public static void NullBuffer(RenderTexture none)
    {
        RenderBuffer buffer;
        NullBufferOf(none, out buffer);
    }

    static void NullBufferOf(RenderTexture none, out RenderBuffer buffer)
    {
        buffer = new RenderBuffer();
        // A destroyed texture gives an empty buffer without an exception.
        buffer = none.colorBuffer;
        Check.Equal(null, Owner(buffer), "no owner");
        Check.Equal(IntPtr.Zero, Surface(buffer), "no surface");
    }

    public static void TemporaryPool()
    {
        RenderTexture first = RenderTexture.GetTemporary(32, 32, 8);
        Check.Equal(16, first.depth, "8 bits ask for 16");
        RenderTexture.ReleaseTemporary(first);
        RenderTexture again = RenderTexture.GetTemporary(32, 32, 8);
        Check.Equal(first, again, "the pool hands the same texture out again");
        RenderTexture.ReleaseTemporary(again);
        RenderTexture.ReleaseTemporary(null);

        RenderTexture own = new RenderTexture(8, 8, 0);
        RenderTexture.ReleaseTemporary(own);
        Object.DestroyImmediate(own);
    }

    public static void GlobalProperty(RenderTexture texture)
    {
        texture.SetGlobalShaderProperty("_BindGrab");
    }

    // Run in a linear project.
    public static void SRGBByReadWriteMode()
    {
        RenderTextureReadWrite[] modes = { RenderTextureReadWrite.Default, RenderTextureReadWrite.Linear, RenderTextureReadWrite.sRGB };
        bool[] expected = { true, false, true };
        for (int i = 0; i < modes.Length; ++i)
        {
            RenderTexture texture = new RenderTexture(8, 8, 0, RenderTextureFormat.ARGB32, modes[i]);
            Check.Equal(expected[i], texture.sRGB, "mode " + modes[i]);
            Object.DestroyImmediate(texture);
        }
    }
}
