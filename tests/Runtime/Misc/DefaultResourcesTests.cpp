/*
 * Loads built-in resources from a freshly written default resource file and checks that they can
 * be used. Rows of the table load as their class, primitive meshes have the right size and
 * complete vertex data, CreatePrimitive joins mesh, collider, material and shader, and pictures
 * are not blank. Each test makes its own WrittenDefaultResources and reaches the objects through
 * its table. Two tests walk the table's rows instead of a list of names, so a new row is covered
 * without naming it here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Misc/WrittenDefaultResources.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// The classes of the rows the data-folder tool fills; the skin's row needs
// the scripting runtime and is read by the GUI's tests. The rows are those
// of the engine's own table, so every row of these classes is checked.
const int kWrittenClasses[] = {Shader::kClassID, Texture2D::kClassID, Material::kClassID, Font::kClassID,
                               Mesh::kClassID,   MonoScript::kClassID};

// Reads the ID held in the row without asking the table for the object. Name and class must both
// match; without a match the result is 0.
int InstanceIDOfRow(BuiltinResourceManager& table, const std::string& name, int classID)
{
    for (const BuiltinResourceManager::Resource& row : table.GetResources())
        if (row.name == name && row.classID == classID)
            return row.instanceID;
    return 0;
}

TEST(DefaultResources, EveryWrittenRowLoadsAsItsClassWithoutAnError)
{
    LogCapture log;
    WrittenDefaultResources resources;
    int checked = 0;
    for (const BuiltinResourceManager::Resource& row : resources.Table().GetResources())
    {
        if (std::find(std::begin(kWrittenClasses), std::end(kWrittenClasses), row.classID) == std::end(kWrittenClasses))
            continue;
        Object* object = resources.Table().GetResource(row.classID, row.name);
        ASSERT_NE(object, nullptr) << row.name;
        EXPECT_TRUE(object->IsDerivedFromClassID(row.classID)) << row.name;
        ++checked;
    }
    // The fixed total keeps a lost row from passing unnoticed, as the loop alone would simply
    // check fewer. It has to change whenever a row of one of the written classes is added or
    // removed.
    EXPECT_EQ(checked, 113);
    EXPECT_EQ(log.Count(), 0u) << ::testing::PrintToString(log.Messages());
}

// The extent is half the size along each axis, as in AABB: 0.5 means a side of 1.
struct MeshCase
{
    const char* name;
    Vector3f extent;
};

// Every vertex has a unit normal, a unit tangent square to it with a
// handedness of one, and texture coordinates inside the texture; every
// triangle winds clockwise seen from the side its normals face.
void ExpectWellFormed(const Mesh& mesh, const char* name)
{
    const std::uint32_t count = mesh.GetVertexCount();
    ASSERT_GT(count, 0u) << name;
    std::vector<Vector3f> positions(count), normals(count);
    std::vector<Vector4f> tangents(count);
    std::vector<Vector2f> uvs(count);
    mesh.GetVertices(positions.data());
    mesh.GetNormals(normals.data());
    mesh.GetTangents(tangents.data());
    mesh.GetUV(0, uvs.data());
    // Each comparison below adds 0 or 1, so a single vertex can add up to five. Summing them gives
    // one failure for a broken mesh instead of one for each vertex.
    int faults = 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const Vector3f tangent(tangents[i].x, tangents[i].y, tangents[i].z);
        faults += std::fabs(Magnitude(normals[i]) - 1.0f) > 1e-4f;
        faults += std::fabs(Magnitude(tangent) - 1.0f) > 1e-4f;
        faults += std::fabs(Dot(tangent, normals[i])) > 1e-4f;
        // The handedness may be 1 or -1, hence the inner absolute value.
        faults += std::fabs(std::fabs(tangents[i].w) - 1.0f) > 1e-6f;
        faults += uvs[i].x < 0.0f || uvs[i].x > 1.0f || uvs[i].y < 0.0f || uvs[i].y > 1.0f;
    }
    EXPECT_EQ(faults, 0) << name;
    LabelledUInt32Vector triangles;
    mesh.GetTriangles(triangles);
    ASSERT_GT(triangles.size(), 0u) << name;
    int backwards = 0;
    // Three indices make one triangle; the bound keeps t + 2 inside the list.
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        const std::uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        // The face normal is held against the sum of the three corner normals, which leaves room
        // for smooth shading where the corners differ. A triangle without area has a zero cross
        // product, so its dot product is 0 and it counts as backwards too.
        backwards += Dot(TriangleCrossNormal(positions[a], positions[b], positions[c]),
                         normals[a] + normals[b] + normals[c]) <= 0.0f;
    }
    EXPECT_EQ(backwards, 0) << name;
}

TEST(DefaultResources, ThePrimitiveMeshesAreCentredAtTheirSizesWithEveryChannelFilled)
{
    WrittenDefaultResources resources;
    // Capsules and cylinders are 1 wide and 2 high. Planes are 10 by 10 and flat, so their extent
    // along y is 0.
    const MeshCase cases[] = {
        {"Cube.fbx", {0.5f, 0.5f, 0.5f}},     {"Sphere.fbx", {0.5f, 0.5f, 0.5f}},  {"New-Sphere.fbx", {0.5f, 0.5f, 0.5f}},
        {"Cylinder.fbx", {0.5f, 1.0f, 0.5f}}, {"New-Cylinder.fbx", {0.5f, 1.0f, 0.5f}},
        {"Capsule.fbx", {0.5f, 1.0f, 0.5f}},  {"New-Capsule.fbx", {0.5f, 1.0f, 0.5f}},
        {"Plane.fbx", {5.0f, 0.0f, 5.0f}},    {"New-Plane.fbx", {5.0f, 0.0f, 5.0f}},
    };
    for (const MeshCase& c : cases)
    {
        auto* mesh = static_cast<Mesh*>(resources.Table().GetResource(Mesh::kClassID, c.name));
        ASSERT_NE(mesh, nullptr) << c.name;
        const AABB& bounds = mesh->GetBounds();
        EXPECT_LT(Magnitude(bounds.m_Center), 1e-5f) << c.name;
        EXPECT_LT(Magnitude(bounds.m_Extent - c.extent), 1e-5f) << c.name;
        ExpectWellFormed(*mesh, c.name);
    }
}

TEST(DefaultResources, PrimitivesGetTheirMeshTheDefaultMaterialAndAFittingCollider)
{
    WrittenDefaultResources resources;
    BuiltinResourceManager& table = resources.Table();
    // Types 0 to 4 are the five primitives; CreatePrimitive returns null for 5.
    for (int type = 0; type < 5; ++type)
    {
        GameObject* primitive = CreatePrimitive(type);
        ASSERT_NE(primitive, nullptr);
        const std::string name = primitive->GetName();
        auto* filter = primitive->QueryComponent<MeshFilter>();
        Mesh* mesh = filter->GetSharedMesh().Resolve();
        ASSERT_NE(mesh, nullptr) << name;
        const AABB& bounds = mesh->GetBounds();
        // The collider that is found picks the check. A primitive with no box, sphere or capsule
        // must have a mesh collider, so a missing collider fails in the last branch.
        if (auto* box = primitive->QueryComponent<BoxCollider>())
        {
            EXPECT_EQ(box->GetSize(), bounds.m_Extent * 2.0f) << name;
            EXPECT_EQ(box->GetCenter(), bounds.m_Center) << name;
        }
        else if (auto* sphere = primitive->QueryComponent<SphereCollider>())
            EXPECT_FLOAT_EQ(sphere->GetRadius(), 0.5f) << name;
        else if (auto* capsule = primitive->QueryComponent<CapsuleCollider>())
        {
            EXPECT_FLOAT_EQ(capsule->GetRadius(), 0.5f) << name;
            // Fits the capsule and cylinder meshes, whose extent along y is 1, so 2 * 1 = 2.
            EXPECT_FLOAT_EQ(capsule->GetHeight(), 2.0f) << name;
        }
        else
        {
            auto* meshCollider = primitive->QueryComponent<MeshCollider>();
            ASSERT_NE(meshCollider, nullptr) << name;
            // The collider refers to its mesh by instance ID, which must be that of the mesh being
            // drawn.
            EXPECT_EQ(meshCollider->GetSharedMesh(), mesh->GetInstanceID()) << name;
        }
        auto* renderer = static_cast<Renderer*>(primitive->QueryComponent(Renderer::kClassID));
        Material* material = renderer->GetMaterial(0).Resolve();
        ASSERT_NE(material, nullptr) << name;
        // Compares pointers: the primitive shares the table's material and does not get a copy.
        EXPECT_EQ(material, table.GetResource(Material::kClassID, "Default-Diffuse.mat")) << name;
        // Looks at the ID alone, so the check holds whether or not the shader has been loaded.
        EXPECT_EQ(material->GetShaderInstanceID(), InstanceIDOfRow(table, "Normal-Diffuse.shader", Shader::kClassID))
            << name;
        DestroyObjectImmediately(primitive);
    }
}

TEST(DefaultResources, EveryPictureShowsSomething)
{
    WrittenDefaultResources resources;
    for (const BuiltinResourceManager::Resource& row : resources.Table().GetResources())
    {
        if (row.classID != Texture2D::kClassID)
            continue;
        auto* texture = static_cast<Texture2D*>(resources.Table().GetResource(row.classID, row.name));
        ASSERT_NE(texture, nullptr) << row.name;
        // Sized before the call because GetPixels32 is handed only a bare pointer to fill.
        std::vector<ColorRGBA32> pixels(static_cast<std::size_t>(texture->GetDataWidth()) * texture->GetDataHeight());
        ASSERT_TRUE(texture->GetPixels32(0, pixels.data())) << row.name;
        // One pixel with some alpha is enough; the colours are not looked at.
        EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](const ColorRGBA32& pixel) { return pixel.a > 0; }))
            << row.name;
    }
}

TEST(DefaultResources, TheSpotCookieIsASoftRoundSpotThatClamps)
{
    WrittenDefaultResources resources;
    auto* soft = static_cast<Texture2D*>(resources.Table().GetResource(Texture2D::kClassID, "Soft.psd"));
    ASSERT_NE(soft, nullptr);
    const int size = soft->GetDataWidth();
    // The lambda below uses the one size both as row length and as row count, so the picture must
    // be square.
    ASSERT_EQ(soft->GetDataHeight(), size);
    std::vector<ColorRGBA32> pixels(static_cast<std::size_t>(size) * size);
    ASSERT_TRUE(soft->GetPixels32(0, pixels.data()));
    const auto alpha = [&](int x, int y) { return static_cast<int>(pixels[static_cast<std::size_t>(y) * size + x].a); };
    EXPECT_GE(alpha(size / 2, size / 2), 250);
    EXPECT_GT(alpha(size / 2, size / 4), 0);
    // Alpha has to fall on the way out. With a side of 64, say, the middle is at y = 32, and the
    // point at y = 16 must be fainter than the one at y = 28.
    EXPECT_LT(alpha(size / 2, size / 4), alpha(size / 2, size / 2 - 4));
    // Row 0 and column 0 must be empty along their whole length. Clamping repeats the border
    // pixels outside the picture, so light left there would be drawn out into streaks.
    for (int i = 0; i < size; ++i)
    {
        EXPECT_EQ(alpha(i, 0), 0) << i;
        EXPECT_EQ(alpha(0, i), 0) << i;
    }
    EXPECT_EQ(soft->GetSettings().m_WrapMode, 1);
}
} // namespace
