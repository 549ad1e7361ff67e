#pragma once

#include "External/physicskit/Descriptors.h"

namespace physicskit {

class UserAllocator;
class UserOutputStream;
class Stream;

// Cooking needs no state of its own beyond where to report; null allocator
// means the kit's own heap.
bool InitCooking(UserAllocator* allocator = nullptr, UserOutputStream* output = nullptr);
void CloseCooking();

// Writes the kit's cooked format (CookedMesh.h) into stream. False, with an
// error report, for invalid descriptions.
bool CookTriangleMesh(const TriangleMeshDesc& desc, Stream& stream);
// The hull of desc's points is computed here; triangles are not read.
bool CookConvexMesh(const ConvexMeshDesc& desc, Stream& stream);
// Keeps the tearable flag (0x100); more than 65535 vertices are refused.
bool CookClothMesh(const ClothMeshDesc& desc, Stream& stream);

}  // namespace physicskit
