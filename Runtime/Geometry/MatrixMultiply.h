#pragma once

#include <cstdint>

class Matrix4x4f;

// Kernels over column-major 4x4 float matrices. Each has a portable form and,
// where the build has SSE2, a vector form with the same summation order, so
// both give the same bits; the unsuffixed name is the fastest form of the
// build. Operands need 4-byte alignment only.

// out = a × b, each column of out being a's columns weighted by the matching
// column of b: ((a(r,0)·b(0,c) + a(r,1)·b(1,c)) + a(r,2)·b(2,c)) + a(r,3)·b(3,c).
// out must not overlap a or b: the kernels stream results out while still
// reading their inputs.
void MultiplyMatrices4x4Portable(const float* a, const float* b, float* out);
#if defined(__SSE2__)
void MultiplyMatrices4x4SSE2(const float* a, const float* b, float* out);
#endif
void MultiplyMatrices4x4(const float* a, const float* b, float* out);

// The bits of the 16 floats move unchanged (non-numbers included). The source
// comes first.
void CopyMatrix4x4Portable(const float* source, float* destination);
void TransposeMatrix4x4Portable(const float* source, float* destination);
#if defined(__SSE2__)
void CopyMatrix4x4SSE2(const float* source, float* destination);
void TransposeMatrix4x4SSE2(const float* source, float* destination);
#endif
void CopyMatrix4x4(const float* source, float* destination);
// destination(r, c) = source(c, r); destination must not overlap source.
void TransposeMatrix4x4(const float* source, float* destination);

// out[i] = a[i] × b[i] for i below count, in array order.
void MultiplyMatrix4x4PairsPortable(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out,
                                    std::uint32_t count);
#if defined(__SSE2__)
void MultiplyMatrix4x4PairsSSE2(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, std::uint32_t count);
#endif
void MultiplyMatrix4x4Pairs(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, std::uint32_t count);

// out[i] = base × (a[i] × b[i]): the pair's product first, then the base. The
// skinning palette is built this way from the bones' world matrices (a) and
// the bind poses (b).
void MultiplyMatrix4x4PairsByBasePortable(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b,
                                          Matrix4x4f* out, std::uint32_t count);
#if defined(__SSE2__)
void MultiplyMatrix4x4PairsByBaseSSE2(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b,
                                      Matrix4x4f* out, std::uint32_t count);
#endif
void MultiplyMatrix4x4PairsByBase(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b,
                                  Matrix4x4f* out, std::uint32_t count);
