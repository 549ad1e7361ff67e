#pragma once

#include <cstdint>

#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"

class DynamicVBO;

// The flat quads of GUI textures: position, byte colour and one texture
// coordinate per vertex, indexed triangles.
struct GUITextureVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(GUITextureVertex) == 24, "the device reads 24-byte vertices of position, colour and uv");

// Position, colour and first texture coordinate.
constexpr std::uint32_t kGUITextureChannels = 1u | 4u | 8u;
constexpr int kGUIQuadVertexCount = 4;
constexpr int kGUIQuadIndexCount = 6;
constexpr int kGUINineSliceVertexCount = 16;
constexpr int kGUINineSliceIndexCount = 54;

// Four grid lines across and four up, with their texture coordinates:
// vertex 4 × row + column sits at (x[column], y[row]).
struct GUITextureGrid
{
    float x[4];
    float y[4];
    float u[4];
    float v[4];
};

// floor(value + 0.5): halves go up, also below zero.
float SnapToPixel(float value);

// The grid of a rectangle with y up: snapped corners, borders in pixels
// inside them, texture borders in texels of a dataWidth × dataHeight texture.
// Borders wider than half the rectangle cross over, unclamped.
GUITextureGrid MakeNineSliceGridYUp(const Rectf& rect, const Rectf& uvRect, int left, int right, int top, int bottom,
                                    int dataWidth, int dataHeight);
// The same in GUI coordinates (y down): row 0 at the rectangle's bottom
// edge, so texture rows still run upwards.
GUITextureGrid MakeNineSliceGridYDown(const Rectf& rect, const Rectf& uvRect, int left, int right, int top,
                                      int bottom, int dataWidth, int dataHeight);

// Writes the grid's 16 vertices and 54 indices (or, as a quad, its corner
// vertices and 6 indices) into a chunk of vbo and releases it; false, with
// nothing written, when the chunk cannot be had.
bool WriteNineSliceChunk(DynamicVBO& vbo, const GUITextureGrid& grid, ColorRGBA32 color);
bool WriteQuadChunk(DynamicVBO& vbo, const GUITextureGrid& grid, ColorRGBA32 color);
