#pragma once

class Matrix4x4f;

// Transform one interleaved vertex stream through a matrix into packed
// records: position (with translation), normal and tangent xyz (without it,
// not renormalised, tangent w copied) and a block of copySize bytes moved
// unchanged. Position sums run ((c3 + c0·x) + c1·y) + c2·z in every form, so
// the vector and portable forms give the same bits.
//
// Arguments: source (the first position, the normal directly behind it in the
// kernels with normals), source end (source + stride × count), the first copy
// block (unread when its size is 0), the matrix, the first output record, the
// source stride shared by all three source streams, and the first tangent
// (read by the tangent kernels only). Output records are 12 (+12 normal)
// + copy size (+16 tangent) bytes, whatever the source stride. Nothing is
// checked: the caller owns the bounds.
using TransformVerticesKernel = void (*)(const void* source, const void* sourceEnd, const void* copySource,
                                         const Matrix4x4f* matrix, void* destination, unsigned stride,
                                         const void* tangentSource);

// name, transformed channels (1 position, 2 with normal, 3 with tangent), copy bytes
#define QUORVA_TRANSFORM_VERTEX_KERNELS(X)                                                                   \
    X(TransformPos0, 1, 0) X(TransformPos4, 1, 4) X(TransformPos8, 1, 8) X(TransformPos12, 1, 12)             \
    X(TransformPos16, 1, 16) X(TransformPos20, 1, 20)                                                         \
    X(TransformPosNormal0, 2, 0) X(TransformPosNormal4, 2, 4) X(TransformPosNormal8, 2, 8)                    \
    X(TransformPosNormal12, 2, 12) X(TransformPosNormal16, 2, 16) X(TransformPosNormal20, 2, 20)              \
    X(TransformPosNormalTangent0, 3, 0) X(TransformPosNormalTangent4, 3, 4)                                   \
    X(TransformPosNormalTangent8, 3, 8) X(TransformPosNormalTangent12, 3, 12)                                 \
    X(TransformPosNormalTangent16, 3, 16) X(TransformPosNormalTangent20, 3, 20)

// Each kernel name is the fastest form of the build; name + "Portable" is the
// plain loop it is checked against.
#define QUORVA_DECLARE_TRANSFORM_KERNEL(name, channels, copyBytes)                                           \
    void name(const void* source, const void* sourceEnd, const void* copySource, const Matrix4x4f* matrix,    \
              void* destination, unsigned stride, const void* tangentSource);                                 \
    void name##Portable(const void* source, const void* sourceEnd, const void* copySource,                   \
                        const Matrix4x4f* matrix, void* destination, unsigned stride, const void* tangentSource);
QUORVA_TRANSFORM_VERTEX_KERNELS(QUORVA_DECLARE_TRANSFORM_KERNEL)
#undef QUORVA_DECLARE_TRANSFORM_KERNEL

// Kernel rows: position; position and normal; position, normal and tangent.
// Columns: copy block size / 4 (0 to 5).
enum { kTransformKernelRows = 3, kTransformKernelColumns = 6 };
extern const TransformVerticesKernel kTransformVerticesKernels[kTransformKernelRows][kTransformKernelColumns];
extern const TransformVerticesKernel kTransformVerticesKernelsPortable[kTransformKernelRows]
                                                                      [kTransformKernelColumns];
