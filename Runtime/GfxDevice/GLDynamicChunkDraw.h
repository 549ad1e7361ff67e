#pragma once

#include "Runtime/GfxDevice/GLSharedEnums.h"
#include "Runtime/GfxDevice/VBO.h"

// Issues the GL draw of a dynamic buffer's chunk the way both GL ES devices
// do, through the calling device's own entry-point table: indexed modes from
// the chunk's own indices, quads as triangles from `quadIndices` (a pointer,
// or null with the quad element buffer bound).
template <class GL>
void DrawDynamicChunk(GL& gl, int renderMode, int vertexCount, int indexCount, const void* chunkIndices,
                      const void* quadIndices)
{
    using namespace GLSharedEnums;
    switch (renderMode)
    {
    case kDrawIndexedTriangles:
        gl.DrawElements(kTriangles, indexCount, kUnsignedShort, chunkIndices);
        break;
    case kDrawTriangleStrip:
        gl.DrawArrays(kTriangleStrip, 0, vertexCount);
        break;
    case kDrawQuads:
        gl.DrawElements(kTriangles, vertexCount / 2 * 3, kUnsignedShort, quadIndices);
        break;
    case kDrawIndexedTriangleStrip:
        gl.DrawElements(kTriangleStrip, indexCount, kUnsignedShort, chunkIndices);
        break;
    default:
        break;
    }
}
