// The skinned mesh renderer's per-frame pass over 20 visible renderers of
// 65,535 vertices (position, normal, uv0; two bones per vertex) on the ES 2.0
// device of the shell's headless surface, against the same skinning jobs run
// by DeformSkinnedMesh alone into buffers mapped once beforehand: the ratio
// is the pass's own cost (palettes, records, mapping and upload, fences).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "Classes/GLSurface.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Mesh/BoneInfluence.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshSkinning.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/SkinningRecord.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/EngineInitialization.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kRenderers = 20;
// The highest index is 65,534, so 16-bit indices reach all vertices, and the count divides by
// three into 21,845 triangles.
constexpr int kVertices = 65535;
constexpr int kBones = 32;

Mesh* MakeSkinnedMesh()
{
    // The fixed seed gives the same vertices and bone choices in each run, which keeps results
    // comparable.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
    std::vector<Vector3f> positions(kVertices), normals(kVertices);
    std::vector<Vector2f> uvs(kVertices);
    std::vector<BoneInfluence> skin(kVertices);
    for (int i = 0; i < kVertices; ++i)
    {
        positions[i] = Vector3f(coordinate(random), coordinate(random), coordinate(random));
        normals[i] = Vector3f(0, 0, 1);
        uvs[i] = Vector2f(coordinate(random), coordinate(random));
        skin[i].weight[0] = 0.75f;
        skin[i].weight[1] = 0.25f;
        // The two bones are drawn independently from 0 to 31, so a vertex may name the same bone
        // twice. The weights still add up to one.
        skin[i].boneIndex[0] = static_cast<std::int32_t>(random() % kBones);
        skin[i].boneIndex[1] = static_cast<std::int32_t>(random() % kBones);
    }
    auto* mesh = static_cast<Mesh*>(CreateObjectOfClass<Mesh>(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceID(mesh);
    mesh->FinishLoad(Mesh::kAwakeCreated);
    mesh->SetVertices(positions.data(), kVertices);
    mesh->SetNormals(normals.data(), kVertices);
    mesh->SetUV(0, uvs.data(), kVertices);
    std::vector<std::uint16_t> indices(kVertices);
    // Index i refers to vertex i, so no vertex is shared between triangles.
    for (int i = 0; i < kVertices; ++i)
        indices[i] = static_cast<std::uint16_t>(i);
    mesh->SetTriangles(indices.data(), kVertices, 0, kTriangles16Bit);
    mesh->SetBoneWeights(skin.data(), kVertices);
    // One bind pose per bone. With identity poses, the bones' own transforms alone decide how the
    // mesh is deformed.
    const std::vector<Matrix4x4f> poses(kBones, Matrix4x4f::identity);
    mesh->SetBindPoses(poses.data(), kBones);
    return mesh;
}

// The engine with its device and 20 visible skinned renderers, made once.
struct SkinnedScene
{
    // The order matters: the surface's device is installed before the graphics device is
    // initialized, and the engine is up before the mesh, bones and renderers are created. The
    // closing SkinAllVisible call needs all of them in place.
    SkinnedScene()
    {
        InstallGLSurfaceDevice(64, 64, 2);
        InitializeGfxDevice();
        InitializeEngineNoGraphics();
        InitializeEngineGraphics();
        Mesh* mesh = MakeSkinnedMesh();
        SkinnedMeshRenderer::BoneArray bones {STLAllocator<PPtr<Transform>>(kMemRenderer)};
        for (int i = 0; i < kBones; ++i)
        {
            Transform& bone = *CreateGameObject("Bone", {"Transform"}).QueryComponent<Transform>();
            // Spreads the bones along x, from 0 for the first to about 3.1 for the last, so their
            // matrices differ.
            bone.SetPosition(Vector3f(0.1f * static_cast<float>(i), 0, 0));
            bones.push_back(PPtr<Transform>(&bone));
        }
        for (int i = 0; i < kRenderers; ++i)
        {
            GameObject& gameObject = CreateGameObject("Skinned", {"Transform", "SkinnedMeshRenderer"});
            auto& renderer = *gameObject.QueryComponent<SkinnedMeshRenderer>();
            // The renderers share one mesh and one set of bones, so they all do the same amount of
            // work.
            renderer.SetBones(bones);
            renderer.SetQuality(2);
            renderer.SetMesh(mesh);
            // Nothing in this program draws the scene through a camera, so each renderer is told
            // by hand that it is visible.
            renderer.HandleBecameVisible();
            renderers.push_back(&renderer);
        }
        // Buffers made and filled with the mesh once, as after the first frame.
        SkinnedMeshRenderer::SkinAllVisible(true);
    }

    // Filled in creation order. The baseline uses it to reach each renderer's vertex buffer.
    std::vector<SkinnedMeshRenderer*> renderers;
};

// Built on the first call and shared by both benchmarks, so either can run alone or first and
// still find the vertex buffers made.
SkinnedScene& Scene()
{
    static SkinnedScene scene;
    return scene;
}

void BM_SkinAllVisible(benchmark::State& state)
{
    // Called for its side effect: the scene is built here, before timing starts.
    Scene();
    for (auto _ : state)
        SkinnedMeshRenderer::SkinAllVisible(true);
    // One iteration counts 20 * 65,535 = 1,310,700 vertices, the same as the baseline, so the
    // ratio compares time per vertex.
    state.SetItemsProcessed(state.iterations() * kRenderers * kVertices);
}

void BM_DeformIntoMappedBuffers(benchmark::State& state)
{
    SkinnedScene& scene = Scene();
    // One record per renderer, prepared once. The loop reuses the same records and palettes, which
    // leaves the deformation as the only timed work.
    std::vector<SkinningRecord> records(kRenderers);
    for (int i = 0; i < kRenderers; ++i)
    {
        SkinnedMeshRenderer& renderer = *scene.renderers[i];
        renderer.PrepareSkin(records[i], 0, false, false);
        VertexStreamPointers mapped;
        renderer.GetVBO()->MapVertexStream(mapped);
        // Assigned after PrepareSkin has filled the record, so that the deformation writes
        // straight into the mapped buffer.
        records[i].destination = mapped.channels[kShaderChannelVertex];
    }
    for (auto _ : state)
    {
        for (SkinningRecord& record : records)
            DeformSkinnedMesh(record);
        // Makes the compiler treat the written vertices as observed, so the stores cannot be
        // removed.
        benchmark::ClobberMemory();
    }
    for (int i = 0; i < kRenderers; ++i)
    {
        // Unmapping ends the life of the destination pointers, so it waits until the last
        // deformation is done. The palettes obtained through PrepareSkin are released here as
        // well.
        scene.renderers[i]->GetVBO()->UnmapVertexStream();
        FreeSkinningPalette(records[i]);
    }
    state.SetItemsProcessed(state.iterations() * kRenderers * kVertices);
}
} // namespace

BENCHMARK(BM_DeformIntoMappedBuffers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinAllVisible)->Unit(benchmark::kMillisecond);

namespace
{
// The registration order of the benchmarks does not matter here, as ratios are worked out after
// all of them have run.
const bool kRatiosRegistered = RegisterBenchRatio("BM_SkinAllVisible", "BM_DeformIntoMappedBuffers");
} // namespace
