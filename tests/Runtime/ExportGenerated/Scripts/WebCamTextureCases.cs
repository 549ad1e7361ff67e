using System;
using MirunEngine;
using Object = MirunEngine.Object;

// Camera textures from C#; the test supplies the cameras and their frames.
static class WebCamTextureCases
{
    // The test's frame: pixel (x, y) is red 200, green y, blue x, opaque.
    static Color FramePixel(int x, int y)
    {
        return new Color(200 / 255f, y / 255f, x / 255f, 1);
    }

    public static void CamerasAndRequests()
    {
        WebCamDevice[] devices = WebCamTexture.devices;
        Check.Equal(2, devices.Length, "cameras");
        Check.Equal("Back", devices[0].name, "first name");
        Check.That(!devices[0].isFrontFacing, "the first faces away");
        Check.Equal("Front", devices[1].name, "second name");
        Check.That(devices[1].isFrontFacing, "the second faces the user");

        WebCamTexture unnamed = new WebCamTexture();
        Check.Equal("Back", unnamed.deviceName, "an unnamed texture reads the first camera");
        Check.Equal(0, unnamed.requestedWidth, "omitted width");
        Check.Equal(0, unnamed.requestedHeight, "omitted height");
        Check.Equal(0f, unnamed.requestedFPS, "omitted rate");
        Check.That(!unnamed.isPlaying, "not playing before Play");

        WebCamTexture asked = new WebCamTexture("Front", 160, 120, 30);
        Check.Equal("Front", asked.deviceName, "asked name");
        Check.Equal(160, asked.requestedWidth, "asked width");
        Check.Equal(120, asked.requestedHeight, "asked height");
        Check.Equal(30f, asked.requestedFPS, "the rate as a float");
        asked.deviceName = "Back";
        asked.requestedWidth = 320;
        asked.requestedHeight = 240;
        asked.requestedFPS = 12.5f;
        Check.Equal("Back", asked.deviceName, "stored name");
        Check.Equal(320, asked.requestedWidth, "stored width");
        Check.Equal(240, asked.requestedHeight, "stored height");
        Check.Equal(12.5f, asked.requestedFPS, "stored rate");
    }

    public static void WithoutCameras()
    {
        Check.Equal(0, WebCamTexture.devices.Length, "no cameras");
        Check.Equal("no camera available.", new WebCamTexture().deviceName, "the placeholder name");
    }

    public static WebCamTexture Make()
    {
        return new WebCamTexture("", 160, 120, 30);
    }

    public static void NotRunning(WebCamTexture texture)
    {
        Check.That(texture.GetPixel(1, 1) == new Color(0, 0, 0, 0), "transparent black");
        Check.Equal(0, texture.GetPixels(0, 0, 0, 5).Length, "an empty block");
        Check.That(texture.GetPixels(0, 0, -1, 5) == null, "a negative width");
        Check.That(texture.GetPixels(0, 0, 5, -1) == null, "a negative height");
        Check.That(texture.GetPixels(0, 0, 65536, 65536) == null, "an overflowing block");
        Color[] block = texture.GetPixels(0, 0, 4, 2);
        Check.Equal(8, block.Length, "the block's size");
        Check.That(block[7] == new Color(0, 0, 0, 0), "zero colours");
        Color32[] given = new Color32[texture.width * texture.height];
        given[0] = new Color32(1, 2, 3, 4);
        Check.That(ReferenceEquals(given, texture.GetPixels32(given)), "the given array back");
        Check.Equal(new Color32(1, 2, 3, 4), given[0], "untouched");
    }

    public static void Running(WebCamTexture texture)
    {
        Check.That(texture.isPlaying, "playing");
        Check.That(texture.didUpdateThisFrame, "a frame this frame");
        Check.Equal(160, texture.width, "the frame's width");
        Check.That(texture.GetPixel(5, 7) == FramePixel(5, 7), "a pixel");
        Check.That(texture.GetPixel(165, 127) == FramePixel(5, 7), "coordinates repeat");

        Color[] block = texture.GetPixels(2, 3, 4, 2);
        Check.Equal(8, block.Length, "block size");
        Check.That(block[0] == FramePixel(2, 3), "the block's corner");
        Check.That(block[5] == FramePixel(3, 4), "row by row");
        Check.Equal(160 * 120, texture.GetPixels().Length, "the whole frame");

        Color32[] pixels = texture.GetPixels32();
        Check.Equal(160 * 120, pixels.Length, "a new array of the frame");
        Check.Equal(new Color32(200, 7, 5, 255), pixels[7 * 160 + 5], "RGBA bytes");
        Color32[] given = new Color32[160 * 120];
        Check.That(ReferenceEquals(given, texture.GetPixels32(given)), "the given array filled");
        Check.Equal(new Color32(200, 119, 159, 255), given[160 * 120 - 1], "its last pixel");
        Check.That(texture.GetPixels32(new Color32[19199]) == null, "a mismatched array");

        Color[] outside = texture.GetPixels(150, 0, 20, 1);
        Check.Equal(20, outside.Length, "an outside block keeps its size");
        Check.That(outside[0] == new Color(0, 0, 0, 0), "and stays zero");
    }

    public static void DestroyedRaises(WebCamTexture texture)
    {
        Object.DestroyImmediate(texture);
        Check.Throws<NullReferenceException>(() => texture.Play(), "Play");
        Check.Throws<NullReferenceException>(() => texture.GetPixel(0, 0), "GetPixel");
        Check.Throws<NullReferenceException>(() => texture.GetPixels(0, 0, 1, 1), "GetPixels");
        Check.Throws<NullReferenceException>(() => { string name = texture.deviceName; }, "deviceName");
    }
}
