#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// One immediate-mode vertex as the ES 1.1 client arrays read it.
struct GLESImmediateVertex
{
    float position[3] = {0, 0, 0};
    float normal[3] = {0, 0, 0};
    std::uint8_t color[4] = {255, 255, 255, 255};
    float texCoords[8][2] = {};
};

// The immediate-mode vertex list of the ES 1.1 device. It is drawn every 252
// vertices so that quads stay within a 256-quad index list and the buffer
// stays small.
class GLESImmediate
{
public:
    static constexpr int kFlushVertexCount = 252;
    static constexpr int kQuadCapacity = 256;

    struct DrawnCounts
    {
        int triangles = 0;
        int vertices = 0;
    };

    GLESImmediate();

    void Begin(ImmediatePrimitive type);
    void Normal(float x, float y, float z);
    void TexCoordAll(float x, float y);
    // Units 0-7; false for any other unit.
    bool TexCoord(int unit, float x, float y);
    void Color(float r, float g, float b, float a);
    // Adds a vertex, drawing the list first when it is full; prepare is the
    // device's draw-state set-up, run before each draw.
    DrawnCounts Vertex(float x, float y, float z, const std::function<void()>& prepare);
    // Draws and empties the list; nothing for an empty list.
    DrawnCounts End(const std::function<void()>& prepare);

    int VertexCount() const { return static_cast<int>(m_Vertices.size()); }

private:
    DrawnCounts Draw(const std::function<void()>& prepare);

    ImmediatePrimitive m_Type = kPrimitiveTriangles;
    GLESImmediateVertex m_Current;
    std::vector<GLESImmediateVertex> m_Vertices;
    std::vector<std::uint16_t> m_QuadIndices;
};
