/*
 * Checks how a mesh given to a filter reaches the renderer, collider and particle emitter on the
 * same game object, and what the renderer then draws and reports as bounds. Most tests build
 * objects through the fixture, set a mesh on the filter, and ask the renderer for its mesh or
 * world state. The fixture lists the objects it makes, and its destructor destroys them before the
 * base fixture destroys the meshes they show. The last two tests stand alone and cover how the
 * filter's mesh field is stored and which older names it answers to.
 */
#include "Runtime/Filters/Mesh/MeshRenderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/GameCode/MeshRendererAccess.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/Filters/Mesh/MeshTestSupport.h"
#include "tests/Runtime/support/ScopedHooks.h"
#include "tests/Runtime/support/TestRenderer.h"

namespace
{
class MeshRendererTest : public MeshFixture
{
protected:
    // Runs before the members and the base fixture are torn down, so the objects go while the
    // scene and their meshes still exist.
    ~MeshRendererTest() override
    {
        for (GameObject* gameObject : m_Made)
            DestroyObjectImmediately(gameObject);
    }
    // Objects made here are listed for the destructor, so a test must not destroy one itself: the
    // list would still hold its pointer.
    GameObject& Make(std::initializer_list<const char*> components)
    {
        GameObject& gameObject = CreateGameObject("Shown", components);
        m_Made.push_back(&gameObject);
        return gameObject;
    }
    MeshRenderer& MakeRendered(Mesh* mesh)
    {
        GameObject& gameObject = Make({"Transform", "MeshFilter", "MeshRenderer"});
        // The mesh is set after the renderer exists, so it has to be passed on by the filter.
        gameObject.QueryComponent<MeshFilter>()->SetMesh(mesh);
        return *gameObject.QueryComponent<MeshRenderer>();
    }
    Mesh* Quad()
    {
        Mesh* mesh = NewMesh();
        MakeQuad(*mesh);
        return mesh;
    }
    static Transform& TransformOf(Component& component) { return *component.GetGameObject()->QueryComponent<Transform>(); }

    SceneFixture scene;

private:
    std::vector<GameObject*> m_Made;
};

TEST_F(MeshRendererTest, ARendererAddedAfterTheFilterHasItsMeshAtOnce)
{
    Mesh* mesh = Quad();
    GameObject& gameObject = Make({"Transform", "MeshFilter"});
    gameObject.QueryComponent<MeshFilter>()->SetMesh(mesh);
    // The mesh was set before this renderer existed and is not set again, so the renderer must
    // fetch it from the filter while it is being added.
    auto* renderer = static_cast<MeshRenderer*>(AddComponent(gameObject, MeshRenderer::kClassID, nullptr, nullptr));
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetSharedMesh().Resolve(), mesh);
    EXPECT_EQ(renderer->GetMeshUsedForRendering(), mesh);
    // Nothing has moved or scaled the object, so its world bounds equal the mesh's own.
    EXPECT_EQ(renderer->GetWorldState(), mesh->GetBounds());
}

TEST_F(MeshRendererTest, AMeshSetThroughTheAccessReachesTheRendererAndALaterMeshCollider)
{
    Mesh* mesh = Quad();
    GameObject& gameObject = Make({"Transform", "MeshFilter", "MeshRenderer"});
    Component& filter = *gameObject.QueryComponent<MeshFilter>();
    GetMeshRendererAccess().SetSharedMesh(filter, mesh->GetInstanceID());
    EXPECT_EQ(GetMeshRendererAccess().GetSharedMesh(filter), mesh->GetInstanceID());
    EXPECT_EQ(gameObject.QueryComponent<MeshRenderer>()->GetSharedMesh().Resolve(), mesh);
    // The collider arrives after the mesh was set and is told nothing, so it too has to take the
    // mesh from the filter.
    auto* collider = static_cast<MeshCollider*>(AddComponent(gameObject, MeshCollider::kClassID, nullptr, nullptr));
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->GetSharedMesh(), mesh->GetInstanceID());
}

TEST_F(MeshRendererTest, TheFilterHandsItsMeshToAMeshParticleEmitter)
{
    struct RecordingEmitters final : MeshParticleEmitterHooks
    {
        void SetMesh(Component&, PPtr<Mesh> mesh) override { meshes.push_back(mesh.GetInstanceID()); }
        std::vector<int> meshes;
    } emitters;
    ScopedHooks<MeshParticleEmitterHooks> installed(&emitters);
    Mesh* mesh = Quad();
    GameObject& gameObject = Make({"Transform", "MeshFilter", "MeshParticleEmitter"});
    // Drops whatever was recorded while the object was being built, so that the list holds just
    // the result of the one SetMesh below.
    emitters.meshes.clear();
    gameObject.QueryComponent<MeshFilter>()->SetMesh(mesh);
    EXPECT_EQ(emitters.meshes, std::vector<int> {mesh->GetInstanceID()});
}

TEST_F(MeshRendererTest, ANonUniformScaleDrawsAPrivateStretchedCopy)
{
    Mesh* mesh = Quad();
    MeshRenderer& renderer = MakeRendered(mesh);
    Transform& transform = TransformOf(renderer);
    transform.SetLocalScale(Vector3f(1, 2, 1));
    Mesh* copy = renderer.GetMeshUsedForRendering();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, mesh);
    EXPECT_EQ(copy->GetHideFlags(), 13);
    std::vector<Vector3f> vertices(copy->GetVertexCount());
    copy->GetVertices(vertices.data());
    // The quad's last corner (1, 1, 0) times the scale (1, 2, 1) gives (1, 2, 0): the stretch is
    // in the copy's vertices.
    EXPECT_EQ(vertices[3], Vector3f(1, 2, 0));
    renderer.GetWorldState();
    // The vertices already carry the factor 2; a matrix that kept it as well would draw the quad
    // four units high.
    EXPECT_NEAR(renderer.GetTransformInfo().worldMatrix.Get(1, 1), 1.0f, 1e-6f) << "the world matrix keeps no scale";

    // The scale differs from the one the copy was built with by about 1e-6, too little for a
    // rebuild.
    transform.SetLocalScale(Vector3f(1, 2.000001f, 1));
    EXPECT_EQ(renderer.GetMeshUsedForRendering(), copy) << "within 1e-5: reused";

    // The last corner now has y = 3, which the scale of about 2 turns into 6 in the rebuilt copy.
    const Vector3f moved[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 3, 0}};
    mesh->SetVertices(moved, 4);
    Mesh* rebuilt = renderer.GetMeshUsedForRendering();
    rebuilt->GetVertices(vertices.data());
    EXPECT_NEAR(vertices[3].y, 6.0f, 1e-4f) << "a vertex edit rebuilds the copy";

    // The ID is kept because the copy is about to be destroyed; looking up an ID afterwards does
    // not touch the dead object.
    const int copyID = rebuilt->GetInstanceID();
    transform.SetLocalScale(Vector3f(3, 3, 3));
    EXPECT_EQ(renderer.GetMeshUsedForRendering(), mesh);
    EXPECT_EQ(ResolveObjectReference(copyID), nullptr) << "a uniform scale destroys the copy";
}

TEST_F(MeshRendererTest, AScaledRendererBatchedLaterDrawsItsBatchNotItsOldCopy)
{
    MeshRenderer& renderer = MakeRendered(Quad());
    TransformOf(renderer).SetLocalScale(Vector3f(-1, 2, 1));
    ASSERT_NE(renderer.GetMeshUsedForRendering(), nullptr) << "the stretched copy made";
    // The scale is still (-1, 2, 1), so without the subset assigned below this mesh would call for
    // a stretched copy too.
    Mesh* batch = Quad();
    renderer.GetGameObject()->QueryComponent<MeshFilter>()->SetMesh(batch);
    renderer.SetMaterialCount(1);
    renderer.SetSubsetIndex(0, 0);
    EXPECT_EQ(renderer.GetMeshUsedForRendering(), batch);
}

TEST_F(MeshRendererTest, ADeletedMeshDrawsNothingWithZeroBounds)
{
    Mesh* mesh = Quad();
    MeshRenderer& renderer = MakeRendered(mesh);
    // Shows that the bounds were not zero to begin with, so the zero at the end comes from the
    // deletion.
    EXPECT_NE(renderer.GetWorldState(), AABB::zero);
    DestroyMesh(mesh);
    EXPECT_EQ(renderer.GetMeshUsedForRendering(), nullptr);
    renderer.BoundsChanged();
    EXPECT_EQ(renderer.GetWorldState(), AABB::zero);
}

TEST_F(MeshRendererTest, StaticallyBatchedSlotsEncloseTheirSubmeshesAndKeyOnTheCombinedMesh)
{
    Mesh* combined = NewMesh();
    std::vector<Vector3f> positions;
    for (int submesh = 0; submesh < 6; ++submesh)
    {
        // Submesh n is a triangle reaching from x = 10n to 10n + 1, which makes each one
        // recognisable by its bounds.
        const float x = static_cast<float>(submesh * 10);
        for (const Vector3f corner : {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)})
            positions.push_back(Vector3f(x, 0, 0) + corner);
    }
    combined->SetVertices(positions.data(), static_cast<std::uint32_t>(positions.size()));
    combined->SetSubMeshCount(6);
    for (std::uint16_t submesh = 0; submesh < 6; ++submesh)
    {
        // The submeshes share no vertices: submesh 2, for example, uses 6, 7 and 8.
        const std::uint16_t triangle[] = {static_cast<std::uint16_t>(submesh * 3), static_cast<std::uint16_t>(submesh * 3 + 1),
                                          static_cast<std::uint16_t>(submesh * 3 + 2)};
        combined->SetTriangles(triangle, 3, submesh, kTriangles16Bit);
    }
    MeshRenderer& renderer = MakeRendered(combined);
    // A mesh with several submeshes is not enough to count as batched; the index stays 0 until a
    // slot is given a subset.
    EXPECT_EQ(renderer.GetStaticBatchIndex(), 0);
    renderer.SetMaterialCount(2);
    renderer.SetSubsetIndex(0, 2);
    renderer.SetSubsetIndex(1, 5);
    EXPECT_EQ(renderer.GetStaticBatchIndex(), combined->GetInstanceID());
    renderer.GetWorldState();
    // Slot 0 draws submesh 2, from x = 20 to 21, and slot 1 submesh 5, from 50 to 51. The box
    // around both runs from 20 to 51, and submeshes 0 and 1 do not widen it.
    const AABB& local = renderer.GetTransformInfo().localAABB;
    EXPECT_EQ(local.GetMin(), Vector3f(20, 0, 0));
    EXPECT_EQ(local.GetMax(), Vector3f(51, 1, 0));
}

TEST(MeshFilterTest, OlderNamesOfTheMeshFieldAndItsTypeAreRegistered)
{
    // The lookup goes by the current field name and yields the older names accepted for it.
    const auto* renames = FindFieldRenames("MeshFilter", "m_Mesh");
    ASSERT_NE(renames, nullptr);
    EXPECT_EQ(renames->count("m_LodMesh"), 1u);
    EXPECT_TRUE(IsTypeRenameRegistered("PPtr<LodMesh>", "PPtr<Mesh>"));
}

TEST(MeshFilterTest, TheMeshIsItsOneStoredFieldAfterTheGameObject)
{
    GameObject& gameObject = CreateGameObject("Filtered", {"Transform", "MeshFilter"});
    TypeTree tree;
    BuildTypeTree(*gameObject.QueryComponent<MeshFilter>(), tree, 0);
    // The children are the game object reference and the mesh, in that order, so back() below is
    // the mesh field.
    ASSERT_EQ(tree.m_Children.size(), 2u);
    EXPECT_EQ(tree.m_Children.back().m_Name, "m_Mesh");
    EXPECT_EQ(tree.m_Children.back().m_Type, "PPtr<Mesh>");
    EXPECT_EQ(tree.m_Children.back().m_MetaFlag & 0x800u, 0x800u);
    DestroyObjectImmediately(&gameObject);
}
} // namespace
