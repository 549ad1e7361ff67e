/*
 * Writes the default resource file into a temporary folder and loads the three GUI shaders from it
 * by name and class. Each must be found and report itself supported, and neither writing nor
 * loading may log anything.
 */
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/datafolder/DataFolderWriter.h"

namespace
{
TEST(BuiltinGUIShaders, TheDefaultResourcesHoldTheThreeGUIShadersReadyToDraw)
{
    quorva::test::TemporaryDirectory folder;
    // Constructed before the writing, so the zero count at the end covers the writer as well as
    // the loads.
    LogCapture log;
    ASSERT_TRUE(WriteDefaultResources(folder.file("resources")));
    PathNamePersistentManager manager{2};
    // The table keeps asking for its fixed path while the file itself lies in the temporary
    // folder.
    manager.SetPathRemap(kDefaultResourcesPath, folder.file("resources"));
    BuiltinResourceManager table;
    table.SetResourceFileName(kDefaultResourcesPath);
    table.InitializeDefaultResources();
    table.SetReady(true);

    for (const char* name :
         {"Internal-GUITextureClip.shader", "Internal-GUITextureClipText.shader", "Internal-GUITextureBlit.shader"})
    {
        auto* shader = static_cast<Shader*>(table.GetResource(Shader::kClassID, name));
        ASSERT_NE(shader, nullptr) << name;
        EXPECT_TRUE(shader->IsSupported()) << name;
        UnloadObject(shader->GetInstanceID());
    }
    EXPECT_EQ(log.Count(), 0u);
}
} // namespace
