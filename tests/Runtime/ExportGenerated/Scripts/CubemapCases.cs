using System;
using MirunEngine;
using Object = MirunEngine.Object;

// Cube maps from C#.
static class CubemapCases
{
    public static void FacesAndLevels()
    {
        string message = Check.Throws<MirunException>(() => new Cubemap(10001, TextureFormat.ARGB32, false), "too large");
        Check.Equal("Failed to create texture because of invalid parameters.", message, "message");
        Check.Throws<MirunException>(() => new Cubemap(4, (TextureFormat)25, false), "format 25");

        Cubemap cube = new Cubemap(4, TextureFormat.ARGB32, true);
        Check.Equal(TextureFormat.ARGB32, cube.format, "format");
        Color green = new Color(0f, 1f, 0f, 1f);
        cube.SetPixel(CubemapFace.NegativeY, 2, 3, green);
        Check.Equal(green, cube.GetPixel(CubemapFace.NegativeY, 2, 3), "the face's pixel");
        Check.Equal(new Color(0f, 0f, 0f, 0f), cube.GetPixel(CubemapFace.PositiveX, 2, 3), "another face");

        Color[] face = cube.GetPixels(CubemapFace.NegativeY, 0);
        Check.Equal(16, face.Length, "level 0");
        Check.Equal(green, face[3 * 4 + 2], "row by row");
        Check.Equal(4, cube.GetPixels(CubemapFace.NegativeY, 1).Length, "level 1");
        Check.Equal(1, cube.GetPixels(CubemapFace.NegativeY, 40).Length, "level 40");

        Color[] blue = new Color[16];
        for (int i = 0; i < blue.Length; ++i)
            blue[i] = new Color(0f, 0f, 1f, 1f);
        cube.SetPixels(blue, CubemapFace.PositiveZ, 0);
        cube.Apply(true);
        Check.Equal(new Color(0f, 0f, 1f, 1f), cube.GetPixels(CubemapFace.PositiveZ, 1)[0], "mipmaps rebuilt");
        Object.DestroyImmediate(cube);
    }

    public static void UnreadableStillReads(Cubemap cube)
    {
        Check.Equal(new Color(0f, 0f, 0f, 0f), cube.GetPixel(CubemapFace.PositiveX, 0, 0), "no readable check");
    }
}
