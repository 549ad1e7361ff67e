#pragma once

#include <cstdint>

class Cubemap;
class Texture2D;

// The engine's own textures: constant colours that shaders name ("white",
// "black", "bump" ...), the stand-ins for texture properties without a
// texture, the halo falloff and the light attenuation. Made once, before any
// camera renders, and kept for the whole run; nothing without a graphics
// device.
void CreateBuiltinTextures();

// None before creation.
Texture2D* GetBuiltinWhiteTexture();
Texture2D* GetBuiltinHaloTexture();
Texture2D* GetBuiltinAttenuationTexture();
int GetBuiltinBlackTextureID();
// 2 (2D), 4 (cube, when the device has cube maps) and 5 (any, the 2D one);
// 0 for every other dimension.
int GetBuiltinDefaultTextureID(int dimension);

// Fills one texel (format's bytes per texel) at column x, row y.
using BuiltinPixelFunction = void (*)(int x, int y, int width, int height, std::uint8_t* texel);

// Made from code, hidden and unsaved, without anisotropy; filled row by row
// and uploaded (with mipmaps, after rebuilding them from the top level).
Texture2D* CreateBuiltinTexture2D(int width, int height, int format, BuiltinPixelFunction fill, bool mipmaps);
// All six faces filled alike.
Cubemap* CreateBuiltinCubemap(int size, int format, BuiltinPixelFunction fill);
