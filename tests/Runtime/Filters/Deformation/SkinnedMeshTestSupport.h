/*
 * Gives skinning tests small quads to deform and a way to read the result back. A test makes a
 * mesh with QuadMesh, hands it to MakeSkinned, moves the transforms it gets from Bone, and then
 * compares BufferBytes or BufferPositions, or counts draws in the recording device. Objects from
 * Make and meshes from QuadMesh are remembered in private lists, from which DestroyMade destroys
 * them.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "External/glazier/Library/ChannelBindings.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// A unit quad in the xy plane: the bottom vertices follow bone 0, the top
// ones bone 1; both bones rest at the origin (identity bind poses).
class SkinnedMeshFixture : public ::testing::Test
{
protected:
    // Bits for the channels argument of QuadMesh. Positions are set whatever the mask holds, so
    // kPosition has no branch there; neither has bit 16, which is kUV2 in ChannelMasks.h.
    static constexpr std::uint32_t kPosition = 1;
    static constexpr std::uint32_t kNormal = 2;
    static constexpr std::uint32_t kColor = 4;
    static constexpr std::uint32_t kUV0 = 8;
    static constexpr std::uint32_t kTangent = 32;

    // The body runs before the members are destroyed, so the recording device still exists while
    // objects and meshes go.
    ~SkinnedMeshFixture() override { DestroyMade(); }

    // Fixtures whose engine services die before this base call it earlier.
    void DestroyMade()
    {
        // Objects go before the meshes, because a renderer made by MakeSkinned still refers to its
        // mesh.
        for (GameObject* gameObject : m_Made)
            DestroyObjectImmediately(gameObject);
        for (Mesh* mesh : m_Meshes)
            DestroyObjectLocked(mesh);
        // With the lists emptied a second call finds nothing, so the destructor can follow an
        // earlier call without destroying anything twice.
        m_Made.clear();
        m_Meshes.clear();
        m_Bones.clear();
    }

    GameObject& Make(const char* name, std::initializer_list<const char*> components)
    {
        GameObject& gameObject = CreateGameObject(name, components);
        m_Made.push_back(&gameObject);
        return gameObject;
    }
    void Destroy(GameObject& gameObject)
    {
        // The pointer leaves the list first; otherwise DestroyMade would later destroy the same
        // object again.
        m_Made.erase(std::remove(m_Made.begin(), m_Made.end(), &gameObject), m_Made.end());
        DestroyObjectImmediately(&gameObject);
    }
    // The query result is dereferenced unchecked, so the object must have been made with a
    // Transform.
    static Transform& TransformOf(GameObject& gameObject) { return *gameObject.QueryComponent<Transform>(); }

    Mesh* QuadMesh(std::uint32_t channels, bool skinned = true)
    {
        Mesh* mesh = NewTestObject<Mesh>();
        m_Meshes.push_back(mesh);
        const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        mesh->SetVertices(positions, 4);
        if ((channels & kNormal) != 0)
        {
            const Vector3f normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
            mesh->SetNormals(normals, 4);
        }
        if ((channels & kColor) != 0)
        {
            const ColorRGBA32 colors[4] = {};
            mesh->SetColors32(colors, 4);
        }
        if ((channels & kUV0) != 0)
        {
            const Vector2f uvs[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
            mesh->SetUV(0, uvs, 4);
        }
        if ((channels & kTangent) != 0)
        {
            const Vector4f tangents[4] = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}};
            mesh->SetTangents(tangents, 4);
        }
        // Both triangles run counterclockwise seen from +z, which agrees with the normals (0, 0,
        // 1).
        const std::uint16_t indices[] = {0, 1, 2, 2, 1, 3};
        mesh->SetTriangles(indices, 6, 0, kTriangles16Bit);
        if (skinned)
        {
            BoneInfluence skin[4];
            for (int i = 0; i < 4; ++i)
            {
                skin[i].weight[0] = 1.0f;
                // Vertices 0 and 1 have y = 0, vertices 2 and 3 have y = 1. A weight of 1 in the
                // first slot ties each to one bone.
                skin[i].boneIndex[0] = i < 2 ? 0 : 1;
            }
            mesh->SetBoneWeights(skin, 4);
            // One pose for each bone index used above, so a skinned quad expects a renderer with
            // two bones.
            const Matrix4x4f poses[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
            mesh->SetBindPoses(poses, 2);
        }
        return mesh;
    }

    // The renderer at root, with boneCount bones at the origin.
    SkinnedMeshRenderer& MakeSkinned(Mesh* mesh, int boneCount, const Vector3f& root = Vector3f(10, 0, 0))
    {
        GameObject& gameObject = Make("Skinned", {"Transform", "SkinnedMeshRenderer"});
        // The bones stay at the origin while the root stands at x = 10 by default, so a position
        // in root space differs from the same one in world space by 10 in x.
        TransformOf(gameObject).SetPosition(root);
        auto& renderer = *gameObject.QueryComponent<SkinnedMeshRenderer>();
        SkinnedMeshRenderer::BoneArray bones {STLAllocator<PPtr<Transform>>(kMemRenderer)};
        for (int i = 0; i < boneCount; ++i)
        {
            GameObject& bone = Make("Bone", {"Transform"});
            // Indices run on over several calls: after two renderers with two bones each, the
            // second one's bones are Bone(2) and Bone(3).
            m_Bones.push_back(&bone);
            bones.push_back(PPtr<Transform>(&TransformOf(bone)));
        }
        renderer.SetBones(bones);
        renderer.SetQuality(1);
        renderer.SetMesh(mesh);
        return renderer;
    }
    Transform& Bone(int index) { return TransformOf(*m_Bones[index]); }

    // The vertices the buffer holds, byte for byte.
    static std::vector<std::uint8_t> BufferBytes(SkinnedMeshRenderer& renderer)
    {
        VBO* vbo = renderer.GetVBO();
        VertexStreamPointers mapped;
        // No buffer, or one that can't be mapped, gives an empty vector, which a comparison in the
        // test then reports.
        if (vbo == nullptr || !vbo->MapVertexStream(mapped))
            return {};
        const auto* bytes = static_cast<const std::uint8_t*>(mapped.channels[kShaderChannelVertex]);
        // Stride times vertex count, counted from the position channel, so the position must come
        // first in the vertex. A 24-byte vertex gives 96 bytes for the quad.
        const std::size_t size =
            std::size_t {renderer.GetMesh()->GetVertexData().GetVertexSize()} * renderer.GetMesh()->GetVertexCount();
        // The copy is taken before unmapping, as the mapped pointer must not be used afterwards.
        std::vector<std::uint8_t> copy(bytes, bytes + size);
        vbo->UnmapVertexStream();
        return copy;
    }
    // Skinned positions as the buffer holds them.
    static std::vector<Vector3f> BufferPositions(SkinnedMeshRenderer& renderer)
    {
        const std::vector<std::uint8_t> bytes = BufferBytes(renderer);
        const std::uint32_t stride = renderer.GetMesh()->GetVertexData().GetVertexSize();
        // Reads one position at the start of each stride: 96 bytes at stride 24 give 4. An empty
        // copy gives no positions.
        std::vector<Vector3f> positions(bytes.size() / stride);
        for (std::size_t i = 0; i < positions.size(); ++i)
            std::memcpy(&positions[i], bytes.data() + i * stride, sizeof(Vector3f));
        return positions;
    }
    static ChannelBindings PositionBindings()
    {
        ChannelBindings bindings;
        bindings.Bind(kShaderChannelVertex, kVertexInputVertex);
        return bindings;
    }
    int DrawCount() const
    {
        const std::vector<std::string>& calls = device.device.calls;
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test: calls that merely contain the word later on don't count.
            return call.rfind("DrawVBO", 0) == 0;
        }));
    }

    ScopedRecordingDevice device;
    // Bones in the order they were made; the pointers are also in m_Made, which is the list that
    // destroys them.
    std::vector<GameObject*> m_Bones;

private:
    std::vector<GameObject*> m_Made;
    std::vector<Mesh*> m_Meshes;
};
