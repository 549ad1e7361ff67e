/*
 * Fills material property blocks from C# and reads the native side back to check the layout. A
 * block keeps a list of property records and one shared array of floats; a record says where its
 * values start and how many rows and columns they take. Tests create the managed object, run a
 * case on it, look at the native block behind it and then release it explicitly. References to the
 * native block are used before that release.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsPropertyBlocks.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"

// Material property blocks filled from C#, read back natively.
class PropertyBlockBindingTest : public BindingTest
{
protected:
    static MonoObject* NewBlock()
    {
        // mono_object_new just allocates; the constructor runs in the next call, and the block
        // must not be used before it.
        MonoObject* block = mono_object_new(mono_domain_get(), EngineClass("MaterialPropertyBlock"));
        mono_runtime_object_init(block);
        return block;
    }
    // What the finalizer does.
    static void Release(MonoObject* block)
    {
        // Looked up by name with no parameters and invoked directly, so a test decides when the
        // release happens. An exception is caught in the variable and fails the check.
        MonoMethod* destroy = mono_class_get_method_from_name(EngineClass("MaterialPropertyBlock"), "DestroyBlock", 0);
        MonoObject* exception = nullptr;
        mono_runtime_invoke(destroy, block, nullptr, &exception);
        EXPECT_EQ(exception, nullptr);
    }
    static std::string Run(const char* method, MonoObject* block)
    {
        return RunManagedCase(ScriptClass("PropertyBlockCases"), method, {block});
    }
};

TEST_F(PropertyBlockBindingTest, ValuesGoInAsRowsAndColumnsOfFloats)
{
    MonoObject* block = NewBlock();
    ASSERT_EQ(Run("Fill", block), "");
    const MaterialPropertyBlock& properties = PropertiesOfManagedBlock(block);

    struct Expected
    {
        int id, rows, columns, firstFloat;
    };
    // Each start is the previous start plus rows times columns: 0, then 0 + 1 = 1, 1 + 4 = 5 and 5
    // + 4 = 9 for the matrix.
    const Expected expected[] = {{5, 1, 1, 0}, {6, 1, 4, 1}, {7, 1, 4, 5}, {8, 4, 4, 9}};
    ASSERT_EQ(properties.GetProperties().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        const MaterialPropertyBlock::Property& property = properties.GetProperties()[i];
        EXPECT_EQ(property.id, expected[i].id);
        EXPECT_EQ(property.rows, expected[i].rows);
        EXPECT_EQ(property.columns, expected[i].columns);
        EXPECT_EQ(property.arraySize, 1);
        EXPECT_EQ(property.firstFloat, expected[i].firstFloat);
    }
    const std::vector<float>& floats = properties.GetFloats();
    // One float, two vectors of 4 and a matrix of 16 make 25, so there is no padding between
    // properties.
    ASSERT_EQ(floats.size(), 25u);
    EXPECT_EQ(std::vector<float>(floats.begin(), floats.begin() + 9),
              (std::vector<float>{2.5f, 1, 2, 3, 4, 0.25f, 0.5f, 0.75f, 1}));
    // Column by column: row 0, column 3 is the thirteenth float.
    EXPECT_EQ(floats[9 + 12], 9.0f);
    // Row 0, column 0 opens the matrix. Element 9 + column * 4 + row gives index 9 here and 21 for
    // the one above.
    EXPECT_EQ(floats[9 + 0], 1.0f);
    Release(block);
}

TEST_F(PropertyBlockBindingTest, ClearEmptiesBothArrays)
{
    MonoObject* block = NewBlock();
    ASSERT_EQ(Run("FillAndClear", block), "");
    const MaterialPropertyBlock& properties = PropertiesOfManagedBlock(block);
    ASSERT_EQ(properties.GetProperties().size(), 1u);
    // The value set after clearing starts at 0 again; a start further on would mean that old
    // floats were still counted.
    EXPECT_EQ(properties.GetProperties()[0].firstFloat, 0);
    EXPECT_EQ(properties.GetFloats(), std::vector<float>{1.0f});
    Release(block);
}

// Releasing twice (the finalizer after an explicit release) is harmless; a
// released block raises instead of touching freed memory.
TEST_F(PropertyBlockBindingTest, AReleasedBlockRaisesNullReference)
{
    MonoObject* block = NewBlock();
    Release(block);
    Release(block);
    EXPECT_EQ(Run("ReleasedBlockRaises", block), "");
}
