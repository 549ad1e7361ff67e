#pragma once

#include <cstdint>

// A vertex's skin: up to four bones with their weights. The four-bone
// skinning kernels read these records unchanged.
struct BoneInfluence
{
    float weight[4] = {};
    std::int32_t boneIndex[4] = {};

    static const char* GetTypeString() { return "BoneInfluence"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(weight[0], "weight[0]");
        transfer.Transfer(weight[1], "weight[1]");
        transfer.Transfer(weight[2], "weight[2]");
        transfer.Transfer(weight[3], "weight[3]");
        transfer.Transfer(boneIndex[0], "boneIndex[0]");
        transfer.Transfer(boneIndex[1], "boneIndex[1]");
        transfer.Transfer(boneIndex[2], "boneIndex[2]");
        transfer.Transfer(boneIndex[3], "boneIndex[3]");
    }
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
