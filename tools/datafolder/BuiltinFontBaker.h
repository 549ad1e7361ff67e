#pragma once

class Font;
class Material;
class Shader;
class Texture2D;

// The built-in font "Arial.ttf" as the engine's default resources hold it:
// printable ASCII of DejaVu Sans at 16 pixels, rendered through the FreeType
// rasterizer and packed by the glyph cache, kept as a character-rect font
// with the face's line height and kerning pairs, its alpha texture and a
// text material.
struct BakedBuiltinFont
{
    Font* font = nullptr;
    Texture2D* texture = nullptr;
    Material* material = nullptr;
    Shader* shader = nullptr;
};

// The engine must be running with the FreeType rasterizer installed. The
// caller destroys the objects (DestroyBakedBuiltinFont).
BakedBuiltinFont BakeBuiltinFont();
void DestroyBakedBuiltinFont(BakedBuiltinFont& baked);
