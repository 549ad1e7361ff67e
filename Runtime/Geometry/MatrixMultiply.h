#pragma once

// 4x4 product of column-major float matrices: out = a × b, each column of out
// being a times the matching column of b. out must not overlap a or b: the
// kernels stream results out while still reading their inputs.
void MultiplyMatrices4x4Portable(const float* a, const float* b, float* out);
#if defined(__SSE2__)
void MultiplyMatrices4x4SSE2(const float* a, const float* b, float* out);
#endif

// The fastest kernel this build has.
void MultiplyMatrices4x4(const float* a, const float* b, float* out);
