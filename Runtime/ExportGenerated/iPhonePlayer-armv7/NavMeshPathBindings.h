#pragma once

#include <atomic>
#include <cstddef>

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/NavMesh/NavMeshTypes.h"

// A managed MirunEngine.NavMeshPath: the native path it owns from its
// constructor to its finalizer, then its cached corners.
struct ManagedNavMeshPathMirror
{
    MonoObject header;
    NavMeshPathData* nativePath;
    MonoArray* corners;
};

// The native paths that script paths own, made and not yet freed: where a
// finalizer that never gives its path back shows.
inline std::atomic<int>& LiveScriptNavMeshPaths()
{
    static std::atomic<int> count {0};
    return count;
}

// The native path of a script path argument; a null path raises
// NullReferenceException "(null)", a released one an empty one.
NavMeshPathData& RequireNativePath(MonoObject* path);

// Corners of a path of polygonCount polygons are gathered on the stack up to
// this many bytes (the buffer has room for 16-byte alignment), above it from
// the temporary allocator.
inline constexpr std::size_t kLargestStackCornerBuffer = 1999;
constexpr std::size_t CornerBufferBytes(int polygonCount)
{
    return (static_cast<std::size_t>(polygonCount) + 2) * sizeof(Vector3f) + 15;
}
