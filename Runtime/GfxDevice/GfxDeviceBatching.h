#pragma once

// Capacity of the static batch's index buffer; batchers stop adding meshes
// before it would overflow.
constexpr int kMaxStaticBatchIndices = 0xC000;
inline int GetMaxStaticBatchIndices() { return kMaxStaticBatchIndices; }

// Triangles an index count draws: strips lose two, lists take three each.
inline int TrianglesFromIndexCount(int indexCount, bool strip)
{
    return strip ? indexCount - 2 : indexCount / 3;
}

// Frees the static batch's index buffer and the skinning jobs (module clean-up).
void CleanupGfxDeviceBatching();
