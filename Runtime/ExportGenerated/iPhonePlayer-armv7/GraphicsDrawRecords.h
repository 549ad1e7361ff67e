/*
 * Describes memory that managed code fills in, so that native code can read a draw's arguments
 * through typed fields. Both mesh records start with the same head and differ only in how they
 * place the mesh, by matrix or by rotation and position. The assertions pin the offsets, so a
 * reordered or resized field stops the build instead of misreading arguments.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Mono/MonoIncludes.h"

// The argument records of scripts' queued mesh draws and texture draws, in
// their x86_64 layouts (references are 8 bytes and aligned).

// The fields both mesh-draw records begin with.
struct ManagedDrawMeshHead
{
    // Four references take bytes 0 to 31 and the two integers 32 to 39, so what follows the head
    // starts at 40.
    MonoObject* properties;
    MonoObject* material;
    MonoObject* mesh;
    MonoObject* camera;
    std::int32_t layer;
    std::int32_t submeshIndex;
};

// MirunEngine.Internal_DrawMeshMatrixArguments.
struct ManagedDrawMeshMatrixArguments
{
    ManagedDrawMeshHead head;
    Matrix4x4f matrix;
};
// With 4-byte pointers layer would land at 16, so a 32-bit build fails here.
static_assert(offsetof(ManagedDrawMeshMatrixArguments, head.layer) == 32);
static_assert(offsetof(ManagedDrawMeshMatrixArguments, head.submeshIndex) == 36);
static_assert(offsetof(ManagedDrawMeshMatrixArguments, matrix) == 40);
static_assert(sizeof(ManagedDrawMeshMatrixArguments) == 104);

// MirunEngine.Internal_DrawMeshTRArguments.
struct ManagedDrawMeshTRArguments
{
    ManagedDrawMeshHead head;
    Quaternionf rotation;
    // Ends at 56 + 12 = 68; the 8-byte alignment of the references pads the record to 72.
    Vector3f position;
};
static_assert(offsetof(ManagedDrawMeshTRArguments, rotation) == 40);
static_assert(offsetof(ManagedDrawMeshTRArguments, position) == 56);
static_assert(sizeof(ManagedDrawMeshTRArguments) == 72);

// MirunEngine.InternalDrawTextureArguments.
struct ManagedDrawTextureArguments
{
    Rectf screenRect;
    MonoObject* texture;
    Rectf sourceRect;
    std::int32_t leftBorder;
    std::int32_t rightBorder;
    std::int32_t topBorder;
    std::int32_t bottomBorder;
    // Four bytes at 56, then four of padding, since the material reference must start at 64.
    ColorRGBA32 color;
    MonoObject* material;
};
static_assert(offsetof(ManagedDrawTextureArguments, texture) == 16);
static_assert(offsetof(ManagedDrawTextureArguments, sourceRect) == 24);
static_assert(offsetof(ManagedDrawTextureArguments, leftBorder) == 40);
static_assert(offsetof(ManagedDrawTextureArguments, bottomBorder) == 52);
static_assert(offsetof(ManagedDrawTextureArguments, color) == 56);
static_assert(offsetof(ManagedDrawTextureArguments, material) == 64);
static_assert(sizeof(ManagedDrawTextureArguments) == 72);
