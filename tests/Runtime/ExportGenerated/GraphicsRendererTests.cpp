/*
 * Passes wrapped native components to the managed RendererCases methods and then reads the
 * components back to see what was really stored. The fixture supplies one game object with a mesh
 * renderer, which most tests share; those that need lines, trails, skinning or a mesh build
 * further objects of their own. Materials, shaders, meshes and flares are separate objects, so the
 * tests that make them natively also destroy them, after whatever refers to them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/LensFlare.h"
#include "Runtime/Camera/Projector.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsLastPass.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/Filters/Misc/TrailRenderer.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/ExportGenerated/RenderingBindingTest.h"
#include "tests/Runtime/Threads/LogCapture.h"

// The renderer bindings from C#, on a game object with a mesh renderer.
class RendererBindingTest : public RenderingBindingTest
{
protected:
    void SetUp() override
    {
        RenderingBindingTest::SetUp();
        m_Owner = &CreateGameObject("Drawn", {"Transform", "MeshRenderer"});
        // The ID is kept beside the pointer because it can still be looked up after the object is
        // gone, when the pointer could not be used.
        m_OwnerID = m_Owner->GetInstanceID();
        m_Renderer = m_Owner->QueryComponent<Renderer>();
    }
    void TearDown() override
    {
        // Resolving the ID gives null if the owner was already destroyed, and then there is
        // nothing left to do.
        if (Object* owner = ResolveObjectReference(m_OwnerID))
            DestroyObjectImmediately(owner);
        RenderingBindingTest::TearDown();
    }

    // Hides the base class's Run and fixes the managed class name. The argument list has no
    // default here, so each call has to write one out.
    static std::string Run(const char* method, std::initializer_list<void*> arguments)
    {
        return RenderingBindingTest::Run("RendererCases", method, arguments);
    }

    GameObject* m_Owner = nullptr;
    int m_OwnerID = 0;
    Renderer* m_Renderer = nullptr;
};

TEST_F(RendererBindingTest, SharedMaterialsAndTheRenderersCopies)
{
    EXPECT_EQ(Run("SharedMaterialAndCopies", {WrapNativeObject(m_Renderer)}), "");
}

// The list setter converts its elements; the single setter stores the ID as given.
TEST_F(RendererBindingTest, DestroyedMaterialsStoreZeroOrTheirOldID)
{
    Material* live = Material::CreateWithShaderText("Shader \"Bind/Live\" { SubShader { Pass { } } }", 0);
    Material* dead = Material::CreateCopy(*live, 0);
    // The ID and the wrapper are both taken before the managed case runs, because dead is not
    // touched from native code after it.
    const int deadID = dead->GetInstanceID();
    MonoObject* deadTwin = WrapNativeObject(dead);
    EXPECT_EQ(Run("DestroyedMaterials", {WrapNativeObject(m_Renderer), WrapNativeObject(live), deadTwin}), "");
    ASSERT_EQ(m_Renderer->GetMaterialCount(), 2);
    // Slot 0 was written by the single setter and still holds the old ID. Slot 1 came through the
    // list setter, which turned the destroyed material into 0.
    EXPECT_EQ(m_Renderer->GetMaterialArray()[0].GetInstanceID(), deadID);
    EXPECT_EQ(m_Renderer->GetMaterialArray()[1].GetInstanceID(), 0);
    // Destroying the material does not take its shader along, so the pointer is fetched while live
    // can still be asked for it.
    Shader* shader = live->GetShader();
    DestroySingleObject(live);
    DestroySingleObject(shader);
}

TEST_F(RendererBindingTest, SubsetsLightmapsAndACopiedPropertyBlock)
{
    // mono_object_new only allocates the object; its default constructor runs in
    // mono_runtime_object_init, and without that the block would reach C# unconstructed.
    MonoObject* block = mono_object_new(mono_domain_get(), EngineClass("MaterialPropertyBlock"));
    mono_runtime_object_init(block);
    EXPECT_EQ(Run("SubsetsLightmapsAndBlocks", {WrapNativeObject(m_Renderer), block}), "");
    const Renderer::IndexArray& subsets = m_Renderer->GetSubsetIndices();
    // The array is copied into a vector so that its whole content, order and length are compared
    // in one step.
    EXPECT_EQ(std::vector<std::uint32_t>(subsets.begin(), subsets.end()),
              (std::vector<std::uint32_t> {0, 1, 2, 3, 4, 9}));
    ASSERT_NE(m_Renderer->GetCustomProperties(), nullptr);
    EXPECT_EQ(m_Renderer->GetCustomProperties()->GetProperties().size(), 1u) << "a later change stays out";
    EXPECT_FALSE(m_Renderer->GetCastShadows());
}

TEST_F(RendererBindingTest, ReferencesResolveUntilDestroyed)
{
    GameObject& anchor = CreateGameObject("Anchor", {"Transform"});
    EXPECT_EQ(Run("ReferencesByInstanceID",
                  {WrapNativeObject(m_Renderer), WrapNativeObject(anchor.QueryComponent<Transform>())}),
              "");
}

TEST_F(RendererBindingTest, BoundsComeFromTheGameObject)
{
    Mesh* mesh = NewTestObject<Mesh>();
    // The two corners span a box with its centre at (2, 3, 4) and a size of 2 along each axis: 3 -
    // 1, 4 - 2 and 5 - 3.
    const Vector3f corners[] = {{1, 2, 3}, {3, 4, 5}};
    mesh->SetVertices(corners, 2);
    GameObject& owner = CreateGameObject("Bounded", {"Transform", "MeshFilter", "MeshRenderer"});
    owner.QueryComponent<MeshFilter>()->SetSharedMesh(mesh);
    EXPECT_EQ(Run("BoundsOfTheFiltersMesh", {WrapNativeObject(owner.QueryComponent<Renderer>())}), "");
    // The filter refers to the mesh, so the game object goes first.
    DestroyObjectImmediately(&owner);
    DestroySingleObject(mesh);
}

TEST_F(RendererBindingTest, LinePositionsColoursAndWidths)
{
    GameObject& owner = CreateGameObject("Line", {"Transform", "LineRenderer"});
    auto* line = owner.QueryComponent<LineRenderer>();
    LogCapture log;
    EXPECT_EQ(Run("Lines", {WrapNativeObject(line)}), "");
    EXPECT_TRUE(log.Contains("LineRenderer.SetPosition index out of bounds!"));
    // Exactly one message, so the index out of bounds was the only call in the case that logged
    // anything.
    EXPECT_EQ(log.Count(), 1u);
    // Still two positions: the refused index neither grew the line nor overwrote a point.
    EXPECT_EQ(line->GetPositions(), (std::vector<Vector3f> {Vector3f(0, 0, 0), Vector3f(1, 1, 1)}));
    const LineParameters& parameters = line->GetParameters();
    // Colours are held as bytes. 128 is 0.5 * 255 = 127.5 rounded up, and 51 is 0.2 * 255.
    EXPECT_EQ(parameters.m_StartColor, (ColorRGBA32 {255, 128, 0, 255}));
    EXPECT_EQ(parameters.m_EndColor, (ColorRGBA32 {51, 51, 51, 51}));
    EXPECT_FLOAT_EQ(parameters.startWidth, 0.5f);
    DestroyObjectImmediately(&owner);
}

// A live shader whose pass did not apply left no channels to draw with.
TEST_F(RendererBindingTest, RenderNeedsALivePassThatApplied)
{
    Material* material = Material::CreateWithShaderText("Shader \"Bind/Pass\" { SubShader { Pass { } } }", 0);
    // Naming a live shader while leaving the channels null makes the channels the only thing
    // missing, so the refusal below must come from them.
    LastSetPassShader = material->GetShaderInstanceID();
    LastSetPassChannels = nullptr;
    LogCapture log;
    EXPECT_EQ(Run("RenderWithoutAPass", {WrapNativeObject(m_Renderer)}), "");
    EXPECT_TRUE(log.Contains("Render requires material.SetPass before!"));
    // The global is cleared before the shader is destroyed, so no later test finds the ID of a
    // dead shader in it.
    LastSetPassShader = 0;
    Shader* shader = material->GetShader();
    DestroySingleObject(material);
    DestroySingleObject(shader);
}

TEST_F(RendererBindingTest, TrailProjectorSkyboxAndLensFlareFields)
{
    GameObject& owner = CreateGameObject("Effects", {"Transform", "TrailRenderer", "Projector", "Skybox", "LensFlare"});
    // The flare is an object of its own that the lens flare component can refer to, so it is
    // destroyed after the game object.
    auto* flare = NewTestObject<Flare>();
    EXPECT_EQ(Run("OtherComponents", {WrapNativeObject(owner.QueryComponent<TrailRenderer>()),
                                      WrapNativeObject(owner.QueryComponent<Projector>()),
                                      WrapNativeObject(owner.QueryComponent<Skybox>()),
                                      WrapNativeObject(owner.QueryComponent<LensFlare>()), WrapNativeObject(flare)}),
              "");
    DestroyObjectImmediately(&owner);
    DestroySingleObject(flare);
}

TEST_F(RendererBindingTest, SkinnedBonesMeshAndBounds)
{
    GameObject& owner = CreateGameObject("Skinned", {"Transform", "SkinnedMeshRenderer"});
    GameObject& bone = CreateGameObject("Bone", {"Transform"});
    EXPECT_EQ(Run("Skinned", {WrapNativeObject(owner.QueryComponent<SkinnedMeshRenderer>()),
                              WrapNativeObject(bone.QueryComponent<Transform>())}),
              "");
    EXPECT_EQ(owner.QueryComponent<SkinnedMeshRenderer>()->GetQuality(), 2);
    // The bone is a separate game object and not a child made by the renderer's owner, so each is
    // destroyed by hand.
    DestroyObjectImmediately(&bone);
    DestroyObjectImmediately(&owner);
}
