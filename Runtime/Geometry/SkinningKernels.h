#pragma once

#include <array>

class Matrix4x4f;

// Skin one interleaved vertex stream: each vertex's matrix is its bones'
// palette entries blended by its weights (one bone: the entry itself), then
// position = ((c0·x + c1·y) + c2·z) + c3, normal and tangent xyz by the 3x3
// part (not renormalised), tangent w and the copy block moved unchanged.
// Weights are used as stored. The fourth row of a palette entry is never read.
//
// Vertex layout (source and destination alike): position, [normal], copy
// block of 8 or 16 bytes, [tangent]; the stride follows from the kernel.
// Influence records: 1 bone an int32 index (4 bytes); 2 bones two weights then
// two indices (16 bytes); 4 bones four weights then four indices (32 bytes).
// Arguments: palette, first source vertex, source end (source + stride ×
// count), first influence record, first output vertex. Nothing is checked:
// every index must name a palette entry.
using SkinningKernel = void (*)(const Matrix4x4f* palette, const void* source, const void* sourceEnd,
                                const void* influences, void* destination);

// name, bones, skinned channels (1 position, 2 with normal, 3 with tangent), copy bytes
#define QUORVA_SKINNING_KERNELS(X)                                                                             \
    X(Skin1BonePos8, 1, 1, 8) X(Skin1BonePos16, 1, 1, 16)                                                      \
    X(Skin1BonePosNormal8, 1, 2, 8) X(Skin1BonePosNormal16, 1, 2, 16)                                          \
    X(Skin1BonePosNormalTangent8, 1, 3, 8) X(Skin1BonePosNormalTangent16, 1, 3, 16)                            \
    X(Skin2BonesPos8, 2, 1, 8) X(Skin2BonesPos16, 2, 1, 16)                                                    \
    X(Skin2BonesPosNormal8, 2, 2, 8) X(Skin2BonesPosNormal16, 2, 2, 16)                                        \
    X(Skin2BonesPosNormalTangent8, 2, 3, 8) X(Skin2BonesPosNormalTangent16, 2, 3, 16)                          \
    X(Skin4BonesPos8, 4, 1, 8) X(Skin4BonesPos16, 4, 1, 16)                                                    \
    X(Skin4BonesPosNormal8, 4, 2, 8) X(Skin4BonesPosNormal16, 4, 2, 16)                                        \
    X(Skin4BonesPosNormalTangent8, 4, 3, 8) X(Skin4BonesPosNormalTangent16, 4, 3, 16)

// Each kernel name is the fastest form of the build; name + "Portable" is the
// plain loop it is checked against.
#define QUORVA_DECLARE_SKINNING_KERNEL(name, bones, channels, copyBytes)                                       \
    void name(const Matrix4x4f* palette, const void* source, const void* sourceEnd, const void* influences,    \
              void* destination);                                                                             \
    void name##Portable(const Matrix4x4f* palette, const void* source, const void* sourceEnd,                 \
                        const void* influences, void* destination);
QUORVA_SKINNING_KERNELS(QUORVA_DECLARE_SKINNING_KERNEL)
#undef QUORVA_DECLARE_SKINNING_KERNEL

// Indexed [bones 1, 2, 4][channels position, +normal, +tangent][copy 8, 16].
enum { kSkinningBoneForms = 3, kSkinningChannelForms = 3, kSkinningCopyForms = 2 };
using SkinningKernelTable =
    std::array<std::array<std::array<SkinningKernel, kSkinningCopyForms>, kSkinningChannelForms>, kSkinningBoneForms>;
extern const SkinningKernelTable kSkinningKernels;
extern const SkinningKernelTable kSkinningKernelsPortable;
// The vertex stride of a kernel: 12, +12 with normals, + copy bytes, +16 with tangents.
constexpr int SkinningKernelStride(int channels, int copyBytes)
{
    return 12 + (channels >= 2 ? 12 : 0) + copyBytes + (channels == 3 ? 16 : 0);
}
