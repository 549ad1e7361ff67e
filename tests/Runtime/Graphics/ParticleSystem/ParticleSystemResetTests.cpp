/*
 * Checks that a game object created with a ParticleSystem but no renderer gets one added, and that
 * this renderer is handed the built-in default particle material. RecordingRenderers takes the
 * place of the mesh renderer access and logs each SetMaterial call, while BuiltinResourcesFile
 * writes a resources file and maps the default path to it so that the material can be loaded. The
 * recorder has to be installed before the objects are made, and the file has to outlive them.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/GameCode/MeshRendererAccess.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/datafolder/DataFolderWriter.h"

namespace
{
// Records the materials renderers are given as (renderer class, material ID, index).
class RecordingRenderers final : public MeshRendererAccess
{
public:
    // Installs the recorder globally. The destructor sets null and does not bring back an earlier
    // access, so two recorders must not overlap.
    RecordingRenderers() { SetMeshRendererAccess(this); }
    ~RecordingRenderers() override { SetMeshRendererAccess(nullptr); }
    void SetSharedMesh(Component&, int) override {}
    void SetMaterial(Component& renderer, int materialInstanceID, int index) override
    {
        calls.push_back(renderer.GetClassName() + " " + std::to_string(materialInstanceID) + " " +
                        std::to_string(index));
    }
    std::vector<std::string> calls;
};

// The built-in resources file the data-folder tool writes, read through a
// persistent manager of the test's own; the table forgets it afterwards.
class BuiltinResourcesFile
{
public:
    BuiltinResourcesFile()
    {
        // The file is written before the path is mapped to it, and the table is initialized last,
        // once the path leads to a file.
        EXPECT_TRUE(WriteDefaultResources(m_Folder.file("resources")));
        m_Manager.SetPathRemap(kDefaultResourcesPath, m_Folder.file("resources"));
        GetBuiltinResourceManager().InitializeDefaultResources();
    }
    ~BuiltinResourcesFile()
    {
        for (int instanceID : m_Loaded)
            UnloadObject(instanceID);
    }
    void KeepForUnload(int instanceID) { m_Loaded.push_back(instanceID); }

private:
    // Members are destroyed in reverse order, so the manager goes before the folder that holds its
    // file.
    quorva::test::TemporaryDirectory m_Folder;
    PathNamePersistentManager m_Manager{2};
    std::vector<int> m_Loaded;
};
} // namespace

TEST(ParticleSystemResetTest, ANewSystemGetsARendererWithTheDefaultParticleMaterial)
{
    RecordingRenderers renderers;
    {
        BuiltinResourcesFile resources;
        GameObject& withRenderer =
            CreateGameObjectWithHideFlags("particles", true, 0, {"Transform", "ParticleSystemRenderer", "ParticleSystem"});
        // A renderer already in the component list is left alone: no material is set on it.
        EXPECT_TRUE(renderers.calls.empty());

        GameObject& gameObject = CreateGameObjectWithHideFlags("particles", true, 0, {"Transform", "ParticleSystem"});
        EXPECT_NE(gameObject.QueryComponent(ParticleSystem::kRendererClassID), nullptr);
        Object* material = GetBuiltinResourceManager().GetResource(21, "Default-Particle.mat");
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(renderers.calls, std::vector<std::string>{"ParticleSystemRenderer " +
                                                             std::to_string(material->GetInstanceID()) + " 0"});

        DestroyObjectImmediately(&gameObject);
        DestroyObjectImmediately(&withRenderer);
        // These IDs are unloaded at the end of this block, after both game objects are gone; a
        // resource that comes back null is skipped.
        for (const auto& [classID, name] : {std::pair<int, const char*>{21, "Default-Particle.mat"},
                                            {48, "Particle Alpha Blend.shader"},
                                            {28, "Default-Particle.psd"}})
            if (Object* loaded = GetBuiltinResourceManager().GetResource(classID, name))
                resources.KeepForUnload(loaded->GetInstanceID());
    }
    // The table forgets the test's file again.
    GetBuiltinResourceManager().InitializeDefaultResources();
}
