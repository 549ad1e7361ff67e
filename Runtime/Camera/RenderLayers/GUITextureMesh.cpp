/*
 * Turns a screen rectangle with pixel borders into the vertices and indices of a nine-slice image
 * or a plain quad. One of two grid makers lays out four columns and four rows from pixel-snapped
 * outer edges, and a chunk writer then copies that grid into dynamic vertex memory. The makers
 * differ in which way y runs, yet both put the bottom edge in row 0, so the same writers, index
 * order and texture rows serve either one.
 */
#include "Runtime/Camera/RenderLayers/GUITextureMesh.h"

#include <cmath>

#include "Runtime/GfxDevice/VBO.h"

namespace
{
// Corners are numbered bottom left, bottom right, top left, top right, which winds both triangles
// the same way as the nine-slice cells.
constexpr std::uint16_t kQuadIndices[kGUIQuadIndexCount] = {0, 2, 1, 1, 2, 3};

GUITextureVertex GridVertex(const GUITextureGrid& grid, int row, int column, ColorRGBA32 color)
{
    return {Vector3f(grid.x[column], grid.y[row], 0.0f), color, Vector2f(grid.u[column], grid.v[row])};
}

// The outer edges are snapped separately and the borders measured inwards from them, so borders
// stay whole pixels even in a fractional rectangle. With x 10.5, width 100, left 8 and 64 texels,
// x starts 11, 19 and ends at 111, and u[1] lies 8/64 = 0.125 past u[0]. dataWidth must not be 0.
void FillColumns(GUITextureGrid& grid, const Rectf& rect, const Rectf& uvRect, int left, int right, int dataWidth)
{
    grid.x[0] = SnapToPixel(rect.x);
    grid.x[3] = SnapToPixel(rect.x + rect.width);
    grid.x[1] = grid.x[0] + static_cast<float>(left);
    grid.x[2] = grid.x[3] - static_cast<float>(right);
    grid.u[0] = uvRect.x;
    grid.u[3] = uvRect.x + uvRect.width;
    grid.u[1] = grid.u[0] + static_cast<float>(left) / static_cast<float>(dataWidth);
    grid.u[2] = grid.u[3] - static_cast<float>(right) / static_cast<float>(dataWidth);
}

// v rises from the bottom row, so the bottom border lies next to v[0] and the top border next to
// v[3]. dataHeight must not be 0.
void FillTextureRows(GUITextureGrid& grid, const Rectf& uvRect, int top, int bottom, int dataHeight)
{
    grid.v[0] = uvRect.y;
    grid.v[3] = uvRect.y + uvRect.height;
    grid.v[1] = grid.v[0] + static_cast<float>(bottom) / static_cast<float>(dataHeight);
    grid.v[2] = grid.v[3] - static_cast<float>(top) / static_cast<float>(dataHeight);
}

// On failure the out pointers keep their values and there is no chunk to release.
bool GetChunk(DynamicVBO& vbo, int vertexCount, int indexCount, GUITextureVertex*& outVertices,
              std::uint16_t*& outIndices)
{
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!vbo.GetChunk(kGUITextureChannels, vertexCount, indexCount, kDrawIndexedTriangles, &vertices, &indices))
        return false;
    outVertices = static_cast<GUITextureVertex*>(vertices);
    outIndices = static_cast<std::uint16_t*>(indices);
    return true;
}
} // namespace

float SnapToPixel(float value)
{
    // std::round would turn -0.5 into -1 instead of 0, and a sliding rectangle could change size
    // as it crosses zero.
    return std::floor(value + 0.5f);
}

GUITextureGrid MakeNineSliceGridYUp(const Rectf& rect, const Rectf& uvRect, int left, int right, int top, int bottom,
                                    int dataWidth, int dataHeight)
{
    GUITextureGrid grid;
    FillColumns(grid, rect, uvRect, left, right, dataWidth);
    grid.y[0] = SnapToPixel(rect.y);
    grid.y[3] = SnapToPixel(rect.y + rect.height);
    grid.y[1] = grid.y[0] + static_cast<float>(bottom);
    grid.y[2] = grid.y[3] - static_cast<float>(top);
    FillTextureRows(grid, uvRect, top, bottom, dataHeight);
    return grid;
}

GUITextureGrid MakeNineSliceGridYDown(const Rectf& rect, const Rectf& uvRect, int left, int right, int top,
                                      int bottom, int dataWidth, int dataHeight)
{
    GUITextureGrid grid;
    FillColumns(grid, rect, uvRect, left, right, dataWidth);
    const float yTop = SnapToPixel(rect.y);
    const float yBottom = SnapToPixel(rect.y + rect.height);
    // y grows downwards here, so row 0 takes the larger value and the bottom border is subtracted
    // from it.
    grid.y[0] = yBottom;
    grid.y[1] = yBottom - static_cast<float>(bottom);
    grid.y[2] = yTop + static_cast<float>(top);
    grid.y[3] = yTop;
    FillTextureRows(grid, uvRect, top, bottom, dataHeight);
    return grid;
}

bool WriteNineSliceChunk(DynamicVBO& vbo, const GUITextureGrid& grid, ColorRGBA32 color)
{
    GUITextureVertex* vertices = nullptr;
    std::uint16_t* indices = nullptr;
    if (!GetChunk(vbo, kGUINineSliceVertexCount, kGUINineSliceIndexCount, vertices, indices))
        return false;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            vertices[4 * row + column] = GridVertex(grid, row, column, color);
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            // k is the cell's lower left vertex: row 1, column 2 gives k = 6 and the triangles 6,
            // 10, 7 and 7, 10, 11.
            const auto k = static_cast<std::uint16_t>(4 * row + column);
            const std::uint16_t cell[6] = {k,
                                           static_cast<std::uint16_t>(k + 4),
                                           static_cast<std::uint16_t>(k + 1),
                                           static_cast<std::uint16_t>(k + 1),
                                           static_cast<std::uint16_t>(k + 4),
                                           static_cast<std::uint16_t>(k + 5)};
            for (std::uint16_t index : cell)
                *indices++ = index;
        }
    }
    vbo.ReleaseChunk(kGUINineSliceVertexCount, kGUINineSliceIndexCount);
    return true;
}

bool WriteQuadChunk(DynamicVBO& vbo, const GUITextureGrid& grid, ColorRGBA32 color)
{
    GUITextureVertex* vertices = nullptr;
    std::uint16_t* indices = nullptr;
    if (!GetChunk(vbo, kGUIQuadVertexCount, kGUIQuadIndexCount, vertices, indices))
        return false;
    // Only the outer grid lines are read, so the borders have no effect on a quad.
    vertices[0] = GridVertex(grid, 0, 0, color);
    vertices[1] = GridVertex(grid, 0, 3, color);
    vertices[2] = GridVertex(grid, 3, 0, color);
    vertices[3] = GridVertex(grid, 3, 3, color);
    for (int i = 0; i < kGUIQuadIndexCount; ++i)
        indices[i] = kQuadIndices[i];
    vbo.ReleaseChunk(kGUIQuadVertexCount, kGUIQuadIndexCount);
    return true;
}
