#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/VertexChannels.h"

class Matrix4x4f;

// Appends n indices to destination (which holds count of them) and updates
// count. Strips are joined with two degenerate indices, and an odd strip gets
// its last index repeated so every strip starts with the same winding.
void AppendStripIndices(std::uint16_t* destination, int& count, const std::uint16_t* source, int n, bool isStrip);

// How many indices AppendStripIndices adds after count indices already held.
int AppendedStripIndexCount(int count, int n, bool isStrip);

// Copies n indices starting byteOffset into source, rebasing each by
// destBaseVertex - sourceBaseVertex. A strip that follows earlier vertices
// (destBaseVertex > 0) is joined to the previous index destination[-1].
// Returns the indices written.
int CopyIndicesWithOffset(std::uint16_t* destination, const void* source, int byteOffset, int n,
                          int sourceBaseVertex, int destBaseVertex, bool isStrip);

// Writes vertexCount vertices from firstVertex of the source channels into
// destination in the batch layout (the present channels in channel order):
// positions by the whole matrix, normals and tangent xyz by its 3x3 part,
// everything else copied. source.stride 0 means packed per channel.
int TransformVerticesForBatch(void* destination, const Matrix4x4f& matrix, const VertexStreamPointers& source,
                              int firstVertex, int vertexCount);
