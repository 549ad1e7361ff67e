#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "External/physicskit/KitAllocator.h"
#include "External/physicskit/KitMath.h"

namespace physicskit {

class Stream;

// The kit's cooked mesh stream. Every value goes through the Stream's typed
// store calls, little-endian on the platforms the kit runs on:
//   dword  magic 0x4D4B5051 ("QPKM")
//   dword  version 1
//   dword  kind: 1 triangle mesh, 2 convex mesh
//   dword  vertex count V (at most kMaxCookedVertices)
//   dword  triangle count T (at most kMaxCookedTriangles)
//   6 floats  precomputed bounds: min x y z, max x y z
//   V x 3 floats  vertices
//   T x 3 dwords  vertex indices of each triangle (each below V)
//   dword  FNV-1a hash of the vertex and index bytes, so a stream shorter
//          than its counts (which reads as zeros) is caught
// For convex meshes the triangles are the cooked hull. A cloth stream puts
// one dword of cloth mesh flags (ClothMeshFlag) before the mesh.
enum class CookedKind : std::uint32_t { TriangleMesh = 1, ConvexMesh = 2, ClothMesh = 3 };

constexpr std::uint32_t kCookedMagic = 0x4D4B5051;
constexpr std::uint32_t kCookedVersion = 1;
constexpr std::uint32_t kMaxCookedVertices = 1u << 20;
constexpr std::uint32_t kMaxCookedTriangles = 1u << 21;

struct CookedMesh {
    explicit CookedMesh(UserAllocator* allocator = nullptr)
        : vertices(KitAllocator<Vec3>(allocator)), indices(KitAllocator<std::uint32_t>(allocator))
    {
    }
    KitVector<Vec3> vertices;
    KitVector<std::uint32_t> indices;  // 3 per triangle
    Vec3 boundsMin, boundsMax;
};

void writeCookedMesh(const CookedMesh& mesh, CookedKind kind, Stream& stream);
// Fills mesh (its buffers from mesh's allocator), or returns false with the reason in error.
bool readCookedMesh(const Stream& stream, CookedKind kind, CookedMesh& mesh, std::string& error);

// Byte offset of the vertices, and the hash over vertex and index bytes
// (which follow each other), for tools that repair or check streams.
constexpr std::size_t kCookedPayloadOffset = 11 * 4;
std::uint32_t cookedPayloadHash(const void* bytes, std::size_t size);

// Bounds of a point set; empty sets give zero bounds.
void computeBounds(std::span<const Vec3> points, Vec3& min, Vec3& max);

}  // namespace physicskit
