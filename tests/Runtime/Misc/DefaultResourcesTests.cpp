#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Misc/WrittenDefaultResources.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
// Classes whose rows of the engine's table the data tool writes. The rows
// are those of the engine's own table, so every row of these classes is
// checked, whoever adds it.
const std::set<int> kWrittenClasses = {Shader::kClassID, Font::kClassID};

TEST(DefaultResources, EveryRowOfTheWrittenClassesResolvesFromTheWrittenFile)
{
    LogCapture log;
    WrittenDefaultResources resources;
    ASSERT_TRUE(resources.written);
    BuiltinResourceManager& table = resources.table;

    std::vector<int> loaded;
    for (const BuiltinResourceManager::Resource& row : table.GetResources())
    {
        if (kWrittenClasses.count(row.classID) == 0)
            continue;
        SCOPED_TRACE(row.name);
        Object* object = table.GetResource(row.classID, row.name);
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->IsDerivedFromClassID(row.classID));
        loaded.push_back(object->GetInstanceID());
    }
    EXPECT_FALSE(loaded.empty());
    EXPECT_EQ(log.Count(), 0u);
    for (const int instanceID : loaded)
        UnloadObject(instanceID);
}
} // namespace
