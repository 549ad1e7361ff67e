/*
 * Runs the mesh, mesh-filter and static-batch bindings through managed cases and checks the
 * messages the engine logs on refusal. The values themselves are compared in C#, so an empty
 * result text means they held. Log capture begins before each case that checks messages, and where
 * the number of messages is checked, an unexpected extra one fails the test too.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "tests/Runtime/ExportGenerated/RenderingBindingTest.h"
#include "tests/Runtime/Threads/LogCapture.h"

// The mesh and mesh-filter bindings from C#, with the engine's messages.
class MeshBindingTest : public RenderingBindingTest
{
protected:
    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RenderingBindingTest::Run("MeshCases", method, arguments);
    }
};

TEST_F(MeshBindingTest, VertexLimitsComeBeforeTheReceiver)
{
    LogCapture log;
    EXPECT_EQ(Run("VertexLimits"), "");
    // The size check logs for the destroyed mesh as well, which shows that it runs before the
    // receiver is looked at.
    EXPECT_EQ(log.Count(), 2u) << "a live and a destroyed mesh";
    EXPECT_TRUE(log.Contains("Mesh.vertices is too large. A mesh may not have more than 65000 vertices."));
}

TEST_F(MeshBindingTest, ChannelsRoundTripAndRefuseOtherLengths)
{
    LogCapture log;
    EXPECT_EQ(Run("Channels"), "");
    EXPECT_TRUE(log.Contains("Mesh.uv is out of bounds. The supplied array needs to be the same size as the "
                             "Mesh.vertices array."));
    // One message in all, so the channels of matching length must be accepted silently.
    EXPECT_EQ(log.Count(), 1u);
}

TEST_F(MeshBindingTest, TrianglesBySubmesh)
{
    // Captures three separate refusals: an index count that is not a multiple of 3, and a submesh
    // out of range on both writing and reading.
    LogCapture log;
    EXPECT_EQ(Run("Triangles"), "");
    EXPECT_TRUE(log.Contains("Failed setting triangles. The number of supplied triangle indices must be a multiple "
                             "of 3."));
    EXPECT_TRUE(log.Contains("Failed setting triangles. Submesh index is out of bounds."));
    EXPECT_TRUE(log.Contains("Failed getting triangles. Submesh index is out of bounds."));
}

TEST_F(MeshBindingTest, CombinesSkipDestroyedInputsAndRefuseTheReceiver)
{
    LogCapture log;
    EXPECT_EQ(Run("Combines"), "");
    EXPECT_TRUE(log.Contains("Output mesh can't be the same as one of the input meshes!"));
}

TEST_F(MeshBindingTest, FiltersCopyOnceAndStoreReferencesByInstanceID)
{
    EXPECT_EQ(Run("Filters"), "");
}

TEST_F(MeshBindingTest, StaticBatchesReadTheRecordsAndTheWindingFlag)
{
    // Needs just a Transform; the object is destroyed by the test after the case has used it.
    GameObject& owner = CreateGameObject("Batched", {"Transform"});
    EXPECT_EQ(Run("StaticBatches", {WrapNativeObject(&owner)}), "");
    DestroyObjectImmediately(&owner);
}
