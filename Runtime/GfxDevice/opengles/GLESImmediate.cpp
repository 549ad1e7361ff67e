/*
 * Collects vertices given one at a time in client memory and draws them in batches through the ES
 * 1.1 client arrays. Normal, colour and texture coordinates persist in m_Current and are copied
 * into the list along with each position, so they must be set before the vertex they belong to. A
 * batch is drawn by Vertex, once 252 are waiting and another arrives, or by End. Both return the
 * counts of what they drew, which are zero when nothing was.
 */
#include "Runtime/GfxDevice/opengles/GLESImmediate.h"

#include <algorithm>
#include <cstddef>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/opengles/GLESClientArrays.h"
#include "Runtime/GfxDevice/opengles/GLESFunctions.h"
#include "Runtime/GfxDevice/GLQuadIndices.h"

namespace
{
constexpr int kTexCoordUnits = 8;

std::uint8_t ToColorByte(float value)
{
    // The conversion truncates: 0.5 becomes 127 (from 127.5), and anything from 1 upwards becomes
    // 255.
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f);
}

int TexCoordArrayCount()
{
    return std::clamp(GetGraphicsCaps().maxTexUnits, 1, kTexCoordUnits);
}
} // namespace

GLESImmediate::GLESImmediate() : m_QuadIndices(MakeQuadIndices(kQuadCapacity))
{
    m_Vertices.reserve(kFlushVertexCount);
}

void GLESImmediate::Begin(ImmediatePrimitive type)
{
    m_Type = type;
    m_Vertices.clear();
}

void GLESImmediate::Normal(float x, float y, float z)
{
    m_Current.normal[0] = x;
    m_Current.normal[1] = y;
    m_Current.normal[2] = z;
}

void GLESImmediate::TexCoordAll(float x, float y)
{
    for (auto& coords : m_Current.texCoords)
    {
        coords[0] = x;
        coords[1] = y;
    }
}

bool GLESImmediate::TexCoord(int unit, float x, float y)
{
    if (unit < 0 || unit >= kTexCoordUnits)
        return false;
    m_Current.texCoords[unit][0] = x;
    m_Current.texCoords[unit][1] = y;
    return true;
}

void GLESImmediate::Color(float r, float g, float b, float a)
{
    m_Current.color[0] = ToColorByte(r);
    m_Current.color[1] = ToColorByte(g);
    m_Current.color[2] = ToColorByte(b);
    m_Current.color[3] = ToColorByte(a);
}

GLESImmediate::DrawnCounts GLESImmediate::Vertex(float x, float y, float z, const std::function<void()>& prepare)
{
    DrawnCounts drawn;
    const int count = VertexCount();
    // 252 divides by 3 and by 4, so a batch cut there holds whole triangles, quads and lines.
    const int primitiveSize = m_Type == kPrimitiveTriangles ? 3 : 4;
    if (count >= kFlushVertexCount && count % primitiveSize == 0)
    {
        // A strip cut here would lose the triangles joining both halves, so
        // the new strip starts again from the last two vertices. The cut falls
        // on an even vertex, so the new strip keeps the winding.
        std::vector<GLESImmediateVertex> carried;
        // Copied before End, which empties the list.
        if (m_Type == kPrimitiveTriangleStripDeprecated)
            carried.assign(m_Vertices.end() - 2, m_Vertices.end());
        drawn = End(prepare);
        Begin(m_Type);
        m_Vertices = std::move(carried);
    }
    m_Current.position[0] = x;
    m_Current.position[1] = y;
    m_Current.position[2] = z;
    m_Vertices.push_back(m_Current);
    return drawn;
}

GLESImmediate::DrawnCounts GLESImmediate::End(const std::function<void()>& prepare)
{
    if (m_Vertices.empty())
        return {};
    const DrawnCounts drawn = Draw(prepare);
    m_Vertices.clear();
    return drawn;
}

GLESImmediate::DrawnCounts GLESImmediate::Draw(const std::function<void()>& prepare)
{
    GLESFunctions& gl = GLES1();
    const auto stride = static_cast<GLsizei>(sizeof(GLESImmediateVertex));
    const GLESImmediateVertex& first = m_Vertices.front();
    // With a buffer bound, GL would take the vertex and index pointers below as offsets into it
    // and not as client addresses.
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl.EnableClientState(GL_VERTEX_ARRAY);
    gl.VertexPointer(3, GL_FLOAT, stride, first.position);
    gl.EnableClientState(GL_NORMAL_ARRAY);
    gl.NormalPointer(GL_FLOAT, stride, first.normal);
    gl.EnableClientState(GL_COLOR_ARRAY);
    gl.ColorPointer(4, GL_UNSIGNED_BYTE, stride, first.color);
    const int units = TexCoordArrayCount();
    for (int unit = 0; unit < units; ++unit)
    {
        gl.ClientActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
        gl.TexCoordPointer(2, GL_FLOAT, stride, first.texCoords[unit]);
    }
    prepare();

    DrawnCounts drawn;
    const int n = VertexCount();
    drawn.vertices = n;
    switch (m_Type)
    {
    case kPrimitiveTriangles:
        gl.DrawArrays(GL_TRIANGLES, 0, n);
        drawn.triangles = n / 3;
        break;
    case kPrimitiveTriangleStripDeprecated:
        gl.DrawArrays(GL_TRIANGLE_STRIP, 0, n);
        drawn.triangles = std::max(n - 2, 0);
        break;
    case kPrimitiveQuads:
        // A quad is drawn as two triangles with six indices: 8 vertices give 8 / 2 * 3 = 12
        // indices and 4 triangles.
        gl.DrawElements(GL_TRIANGLES, n / 2 * 3, GL_UNSIGNED_SHORT, m_QuadIndices.data());
        drawn.triangles = n / 2;
        break;
    case kPrimitiveLines:
        gl.DrawArrays(GL_LINES, 0, n);
        // Lines are reported in the triangle count, one for each pair of vertices.
        drawn.triangles = n / 2;
        break;
    }

    // The arrays were enabled without marking them in the shared mask, so everything is disabled
    // to bring GL and the mask back into agreement before the next SetupClientArrays.
    DisableAllClientArrays();
    return drawn;
}
