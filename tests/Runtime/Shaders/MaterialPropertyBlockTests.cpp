/*
 * Checks how a property block packs its values: they go one after another into a flat float array,
 * and a parallel record keeps the name id, shape and index of the first float. Clearing empties
 * both, so offsets start again at zero.
 */
#include <gtest/gtest.h>

#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector4.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"

TEST(MaterialPropertyBlock, PropertiesFollowEachOther)
{
    MaterialPropertyBlock block;
    Matrix4x4f matrix;
    for (int i = 0; i < 16; ++i)
        matrix.GetPtr()[i] = static_cast<float>(i);
    block.AddMatrix(7, matrix);
    block.AddVector(3, Vector4f(1, 2, 3, 4));
    block.AddFloat(5, 9.0f);
    ASSERT_EQ(block.GetFloats().size(), 21u);
    ASSERT_EQ(block.GetProperties().size(), 3u);
    const MaterialPropertyBlock::Property& vector = block.GetProperties()[1];
    EXPECT_EQ(vector.id, 3);
    EXPECT_EQ(vector.rows, 1);
    EXPECT_EQ(vector.columns, 4);
    // The matrix fills floats 0 to 15, so the vector starts at 16, its last component sits at 19
    // and the single float at 20.
    EXPECT_EQ(vector.firstFloat, 16);
    EXPECT_EQ(block.GetFloats()[15], 15.0f);
    EXPECT_EQ(block.GetFloats()[19], 4.0f);
    EXPECT_EQ(block.GetProperties()[2].firstFloat, 20);

    block.Clear();
    EXPECT_TRUE(block.GetProperties().empty());
    EXPECT_TRUE(block.GetFloats().empty());
    const float array[6] = {1, 2, 3, 4, 5, 6};
    block.AddProperty(1, 1, 2, 3, array);
    EXPECT_EQ(block.GetFloats().size(), 6u);
    EXPECT_EQ(block.GetProperties()[0].firstFloat, 0);
}
