using System;
using MirunEngine;
using Object = MirunEngine.Object;

// Textures from C#; the test makes them and checks the engine's side.
static class TextureCases
{
    public static void SizesAndSettings(Texture texture)
    {
        Check.Equal(8, texture.width, "width");
        Check.Equal(4, texture.height, "height");
        Check.Equal(new Vector2(0.125f, 0.25f), texture.texelSize, "texel size");
        texture.filterMode = FilterMode.Trilinear;
        Check.Equal(FilterMode.Trilinear, texture.filterMode, "filter");
        texture.wrapMode = TextureWrapMode.Clamp;
        Check.Equal(TextureWrapMode.Clamp, texture.wrapMode, "wrap");
        texture.mipMapBias = -0.5f;
        Check.Equal(-0.5f, texture.mipMapBias, "bias");
        texture.anisoLevel = 1;
        Check.Equal(1, texture.anisoLevel, "aniso");
        Check.Equal(texture.GetNativeTextureID(), texture.GetNativeTextureID(), "device ID");
    }

    public static void EngineWideSettings()
    {
        Texture.anisotropicFiltering = AnisotropicFiltering.ForceEnable;
        Check.Equal(AnisotropicFiltering.ForceEnable, Texture.anisotropicFiltering, "forced");
        Texture.masterTextureLimit = 1;
        Check.Equal(1, Texture.masterTextureLimit, "limit");
    }

    public static void DestroyedTextureRaises(Texture texture)
    {
        Object.DestroyImmediate(texture);
        Check.Throws<NullReferenceException>(() => { int w = texture.width; }, "width");
        Check.Throws<NullReferenceException>(() => texture.filterMode = FilterMode.Point, "filter");
        Check.Throws<NullReferenceException>(() => { Vector2 size = texture.texelSize; }, "texel size");
    }
}
