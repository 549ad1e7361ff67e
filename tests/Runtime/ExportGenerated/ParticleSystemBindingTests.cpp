/*
 * Exercises particle systems, their renderers and text assets from C#. The fixture creates one
 * object with a system and a renderer and starts from a stopped, empty system, so particle counts
 * depend only on what a test asks for. Tests pass managed wrappers of the native objects to a
 * case, then check the native side for what the case left behind. Some cases may destroy the
 * objects they receive, which the clean-up allows for.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Shaders/TextAsset.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// Particle systems, their renderers, text assets and procedural materials
// from C#, on one stopped system with a renderer.
class ParticleSystemBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        m_GameObject = &CreateGameObject("particles", {"Transform", "ParticleSystemRenderer", "ParticleSystem"});
        // Kept apart from the pointer because the ID cannot be read from the object once it is
        // destroyed; TearDown needs both to ask whether it is still alive.
        m_GameObjectID = m_GameObject->GetInstanceID();
        m_System = m_GameObject->QueryComponent<ParticleSystem>();
        // Stopping comes before clearing, so the system does not go on emitting into the emptied
        // buffer.
        m_System->Stop();
        m_System->Clear();
    }
    void TearDown() override
    {
        // A case may have destroyed it already.
        if (IsObjectAlive(m_GameObjectID, m_GameObject))
            DestroyObjectImmediately(m_GameObject);
        BindingTest::TearDown();
    }

    static std::string Run(const char* method, std::initializer_list<void*> arguments)
    {
        return RunManagedCase(ScriptClass("ParticleCases"), method, arguments);
    }
    MonoObject* System() { return WrapNativeObject(m_System); }
    // The renderer is looked up on each call, so this needs the game object to be alive.
    MonoObject* Renderer() { return WrapNativeObject(m_GameObject->QueryComponent<ParticleSystemRenderer>()); }

    GameObject* m_GameObject = nullptr;
    int m_GameObjectID = 0;
    ParticleSystem* m_System = nullptr;
};

TEST_F(ParticleSystemBindingTest, GetAndSetParticlesClampTheirCounts)
{
    EXPECT_EQ(Run("ExchangesParticles", {System()}), "");
}

TEST_F(ParticleSystemBindingTest, PlaybackSimulationAndStartValues)
{
    EXPECT_EQ(Run("PlaybackAndValues", {System()}), "");
}

TEST_F(ParticleSystemBindingTest, EmitOnAStoppedSystemAddsParticlesAtTheNextUpdate)
{
    struct Case
    {
        int first, second;
        std::size_t expected;
    };
    // A negative count asks for nothing rather than taking back what was asked.
    for (Case c : {Case{5, 0, 5}, Case{5, -3, 5}, Case{-4, 0, 0}})
    {
        // The counts are passed by address, which is why c is a modifiable copy and not a const
        // reference.
        ASSERT_EQ(Run("EmitOnStopped", {System(), &c.first, &c.second}), "");
        ParticleSystem::UpdateAll(0.02f, nullptr);
        // Expected values are totals, not increases: the second case passes with 5 only if the
        // first case's 5 particles are gone by then.
        ASSERT_EQ(m_System->GetParticleCount(), c.expected) << c.first << ", " << c.second;
        for (float size : m_System->GetParticleBuffer().size)
            EXPECT_EQ(size, 2.0f) << "new particles start at the start size";
    }
}

TEST_F(ParticleSystemBindingTest, RendererFieldsAndMesh)
{
    Mesh* mesh = NewTestObject<Mesh>();
    const std::vector<Vector3f> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    // Two triangles share the edge between vertices 1 and 2. The first three indices go to submesh
    // 0, and indices + 3 starts the triangle for submesh 1.
    const std::uint16_t indices[] = {0, 1, 2, 1, 2, 3};
    mesh->SetVertices(vertices.data(), static_cast<std::uint32_t>(vertices.size()));
    mesh->SetSubMeshCount(2);
    mesh->SetTriangles(indices, 3, 0, kTriangles16Bit);
    mesh->SetTriangles(indices + 3, 3, 1, kTriangles16Bit);
    EXPECT_EQ(Run("RendererFields", {Renderer(), WrapNativeObject(mesh)}), "");
    auto& renderer = *m_GameObject->QueryComponent<ParticleSystemRenderer>();
    EXPECT_EQ(renderer.GetMesh().GetInstanceID(), mesh->GetInstanceID());
    EXPECT_EQ(renderer.GetRenderMode(), kParticleRenderStretch);
    // Saved now because the pointer is dead after the next line.
    const int meshID = mesh->GetInstanceID();
    DestroySingleObject(mesh);
    EXPECT_EQ(Run("DestroyedMeshReadsNull", {Renderer()}), "");
    // The renderer refers to its mesh by ID and keeps that ID after the mesh is gone, even though
    // the script then reads null.
    EXPECT_EQ(renderer.GetMesh().GetInstanceID(), meshID);
}

TEST_F(ParticleSystemBindingTest, TextAssetReadsTextToTheFirstZeroAndEveryByte)
{
    TextAsset* asset = NewTestObject<TextAsset>();
    // The explicit length of 5 keeps the zero and the two letters after it; built from the literal
    // alone, the string would end at "ab". Text should therefore stop after 2 characters while the
    // bytes number 5.
    asset->SetScript(std::string("ab\0cd", 5), true);
    EXPECT_EQ(Run("TextAndBytes", {WrapNativeObject(asset)}), "");
    DestroySingleObject(asset);
}

TEST_F(ParticleSystemBindingTest, DestroyedReceiversRaiseNullReference)
{
    TextAsset* asset = NewTestObject<TextAsset>();
    // The three objects are not touched again here, since the case may have destroyed them.
    EXPECT_EQ(Run("DeadReceivers", {System(), Renderer(), WrapNativeObject(asset)}), "");
}
