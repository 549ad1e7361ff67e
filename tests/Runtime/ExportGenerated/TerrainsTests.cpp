#include <gtest/gtest.h>

#include <string>

#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"

namespace
{
// The terrain bindings from C#.
class TerrainBindingTest : public BindingTest
{
protected:
    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RunManagedCase(ScriptClass("TerrainCases"), method, arguments);
    }
};

TEST_F(TerrainBindingTest, WindZoneFieldsAreStoredAsGiven)
{
    EXPECT_EQ(Run("WindZoneFieldsAreStoredAsGiven"), "");
}

TEST_F(TerrainBindingTest, TreeDataIsAlwaysNull)
{
    EXPECT_EQ(Run("TreeDataIsAlwaysNull"), "");
}
} // namespace
