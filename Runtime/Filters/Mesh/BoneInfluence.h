#pragma once

#include <cstdint>

// A vertex's skin: up to four bones with their weights. The four-bone
// skinning kernels read these records unchanged.
struct BoneInfluence
{
    float weight[4] = {};
    std::int32_t boneIndex[4] = {};
};
static_assert(sizeof(BoneInfluence) == 32, "the skinning kernels step influence records by 32 bytes");

// The two strongest bones of a skin record, weights scaled to sum 1.
struct BoneInfluence2
{
    float weight0 = 0.0f;
    float weight1 = 0.0f;
    std::int32_t boneIndex0 = 0;
    std::int32_t boneIndex1 = 0;
};
static_assert(sizeof(BoneInfluence2) == 16, "the skinning kernels step influence records by 16 bytes");
