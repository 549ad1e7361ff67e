#pragma once

#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Vector2.h"

class Material;
class Texture;
namespace Glazier
{
class PropertySheet;
}

// The engine-wide material every GUI texture draws with, made on first use
// from the built-in "Internal-GUITexture.shader"; null while that shader is
// missing.
Material* GetGUITextureMaterial();
// Drops the shared material (class clean-up).
void ReleaseGUITextureMaterial();

// What fraction of a device texture the image fills when the device pads a
// texture whose data size is not a power of two: (data >> mipLimit) over
// (stored >> mipLimit) per axis, 1 where the stored size shifts to 0.
Vector2f GetNonPowerOfTwoRatio(int dataWidth, int dataHeight, int storedWidth, int storedHeight, int mipLimit);
// The master texture limit when the texture has mip maps, else 0.
int GetEffectiveMipLimit(const Texture& texture);

// Sets texture as the sheet's "_MainTex", scaled so that uv 0 to 1 covers
// the image: the texture's UV scale, times the padding ratio for a 2D
// texture whose data size is not a power of two.
void SetGUITextureProperty(Glazier::PropertySheet& sheet, Texture& texture);

// Draws texture into screenRect, given in GUI coordinates (origin top left,
// y down), showing sourceRect of it (uv units). With all borders 0 a single
// quad, else a nine-slice image whose border strips keep their pixel size.
// material null draws with the shared GUI texture material.
void DrawGUITexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int leftBorder,
                    int rightBorder, int topBorder, int bottomBorder, ColorRGBA32 color, Material* material);
void DrawGUITexture(const Rectf& screenRect, Texture* texture, int leftBorder, int rightBorder, int topBorder,
                    int bottomBorder, ColorRGBA32 color, Material* material);
void DrawGUITextureSimple(const Rectf& screenRect, Texture* texture, ColorRGBA32 color, Material* material);
