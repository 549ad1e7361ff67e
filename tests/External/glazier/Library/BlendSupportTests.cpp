/*
 * Runs one table of blend descriptions through IsBlendSupported against two capability sets, one
 * with the three blend flags off and one with them on. Each row states the answer expected from
 * the bare set, while the full set must accept every row. A row marked false therefore shows a
 * description that needs at least one of the flags.
 */
#include <gtest/gtest.h>

#include "External/glazier/Library/BlendSupport.h"
#include "Runtime/GfxDevice/DeviceCaps.h"

using namespace Glazier;

TEST(BlendSupport, EachRequestNeedsItsCapability)
{
    // Both operations default to add, so only the last two rows bring an operation of their own.
    const auto blend = [](int src, int dst, int srcAlpha, int dstAlpha, int op = kBlendOpAdd, int opAlpha = kBlendOpAdd) {
        BlendDescription description;
        description.srcBlend = src;
        description.dstBlend = dst;
        description.srcBlendAlpha = srcAlpha;
        description.dstBlendAlpha = dstAlpha;
        description.blendOp = op;
        description.blendOpAlpha = opAlpha;
        return description;
    };
    DeviceCaps bare;
    bare.hasBlendSrcDstColor = bare.hasSeparateAlphaBlend = bare.hasBlendOps = false;
    // Copied from the bare set, so the two differ in these three flags and nothing else.
    DeviceCaps full = bare;
    full.hasBlendSrcDstColor = full.hasSeparateAlphaBlend = full.hasBlendOps = true;

    const struct
    {
        BlendDescription description;
        bool onBare;
    } cases[] = {
        {blend(kBlendSrcAlpha, kBlendOneMinusSrcAlpha, kBlendSrcAlpha, kBlendOneMinusSrcAlpha), true},
        // The destination colour as source factor (multiplicative blending) needs nothing.
        {blend(kBlendDstColor, kBlendZero, kBlendDstColor, kBlendZero), true},
        {blend(kBlendSrcColor, kBlendZero, kBlendSrcColor, kBlendZero), false},
        {blend(kBlendOne, kBlendOneMinusDstColor, kBlendOne, kBlendOneMinusDstColor), false},
        {blend(kBlendOne, kBlendZero, kBlendZero, kBlendOne), false},
        {blend(kBlendOne, kBlendOne, kBlendOne, kBlendOne, 1, 1), false},
        {blend(kBlendOne, kBlendOne, kBlendOne, kBlendOne, kBlendOpAdd, 3), false},
    };
    for (const auto& c : cases)
    {
        // The printed factors point to the failing row; the last two rows share theirs and differ
        // only in the operations.
        EXPECT_EQ(IsBlendSupported(c.description, bare), c.onBare) << c.description.srcBlend << " " << c.description.dstBlend;
        EXPECT_TRUE(IsBlendSupported(c.description, full));
    }
}
