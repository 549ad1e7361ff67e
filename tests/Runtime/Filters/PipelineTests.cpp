/*
 * Checks how a Pipeline is stored, first by its type tree and then by a scene that is written to
 * disk, loaded and written again. AddScene gives the objects fixed ids within the file, and the
 * loading test finds them again by those ids. Equal bytes from the original and the loaded objects
 * show that nothing was lost on the way.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Filters/Pipeline.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/serialize/SerializedFileWriter.h"

namespace
{
// The ids are a contract with the loading test, which asks for 1 as the game object and 3 as the
// Pipeline.
void AddScene(SerializedFileWriter& writer, GameObject& gameObject)
{
    writer.AddObject(gameObject, 1);
    writer.AddObject(*gameObject.QueryComponent<Transform>(), 2);
    writer.AddObject(*gameObject.QueryComponent<Pipeline>(), 3);
}

TEST(PipelineTest, StoresTheComponentPartAlone)
{
    GameObject& gameObject = CreateGameObject("Pipe", {"Transform", "Pipeline"});
    TypeTree tree;
    BuildTypeTree(*gameObject.QueryComponent<Pipeline>(), tree, 0);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "Pipeline");
    // The link to the game object is the sole child, so Pipeline adds no stored fields of its own.
    ASSERT_EQ(tree.m_Children.size(), 1u);
    EXPECT_EQ(tree.m_Children.front().m_Name, "m_GameObject");
    DestroyGameObjectHierarchy(gameObject);
}

TEST(PipelineTest, ASceneLoadsItOntoItsGameObjectAndWritesItBackUnchanged)
{
    GameObject& original = CreateGameObject("Pipe", {"Transform", "Pipeline"});
    quorva::test::TemporaryDirectory folder;
    const std::string path = folder.file("scene.level");
    SerializedFileWriter writer;
    AddScene(writer, original);
    ASSERT_TRUE(writer.WriteToFile(path));

    PathNamePersistentManager manager {2};
    auto* loaded = DynamicCast<GameObject>(ResolveObjectReference(manager.GetInstanceIDFromPathAndFileID(path, 1)));
    ASSERT_NE(loaded, nullptr);
    auto* pipeline = DynamicCast<Pipeline>(ResolveObjectReference(manager.GetInstanceIDFromPathAndFileID(path, 3)));
    ASSERT_NE(pipeline, nullptr);
    EXPECT_EQ(pipeline->GetGameObject(), loaded);
    EXPECT_EQ(loaded->QueryComponent<Pipeline>(), pipeline);

    SerializedFileWriter again;
    AddScene(again, *loaded);
    // The original is written anew in memory with the same ids, so both sides differ only if the
    // loaded objects do.
    SerializedFileWriter first;
    AddScene(first, original);
    EXPECT_EQ(again.Write(), first.Write());
    DestroyGameObjectHierarchy(*loaded);
    DestroyGameObjectHierarchy(original);
}
} // namespace
