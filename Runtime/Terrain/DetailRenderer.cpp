/*
 * Turns the detail database into draw calls around a camera. Each Render advances a frame number,
 * walks the rectangle of patches within reach, and asks GetPatch for each mode's mesh, which is
 * built on a cache miss and stamped with that frame. The bounds then decide the entry's visible
 * flag, visible entries are queued with per-mode shader parameters, and entries with an older
 * stamp are erased. The reload methods only drop entries; the next Render that reaches those
 * patches builds them again.
 */
#include "Runtime/Terrain/DetailRenderer.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector4.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
constexpr int kHiddenAndNotSaved = 13;
constexpr float kCutoff = 0.375f;

// The render mode is the index here, as in the material and cache arrays, so the order must match
// the mode constants.
const char* const kShaderNames[DetailRenderer::kModeCount] = {
    "Hidden/TerrainEngine/Details/BillboardWavingDoublePass", "Hidden/TerrainEngine/Details/Vertexlit",
    "Hidden/TerrainEngine/Details/WavingDoublePass"};

struct DetailProperties
{
    FastPropertyName cutoff{"_Cutoff"};
    FastPropertyName mainTex{"_MainTex"};
    FastPropertyName maxDistanceSqr{"_maxDistanceSqr"};
    FastPropertyName cameraPosition{"_CameraPosition"};
    FastPropertyName waveAndDistance{"_WaveAndDistance"};
    FastPropertyName wavingTint{"_WavingTint"};
    FastPropertyName cameraRight{"_CameraRight"};
    FastPropertyName cameraUp{"_CameraUp"};
};
// The properties are built on the first call rather than at static initialisation, and shared by
// all renderers.
const DetailProperties& Properties()
{
    static const DetailProperties properties;
    return properties;
}

// Billboards turn about the view's up with the roll taken out.
void BillboardAxes(const Transform& camera, Vector3f& right, Vector3f& up)
{
    // World up seen from the camera, with its depth part dropped, leaves a direction in the view
    // plane. A level camera gets world up itself; one pitched down without roll gets its own
    // tilted up. Looking straight down leaves a zero vector, which is why the safe normalise is
    // used.
    Vector3f localUp = camera.InverseTransformDirection(Vector3f(0, 1, 0));
    localUp.z = 0;
    up = NormalizeSafe(camera.TransformDirection(localUp));
    right = NormalizeSafe(Cross(camera.TransformDirection(Vector3f(0, 0, -1)), up));
}
// Erasing an entry destroys its mesh.
template <class Predicate> void EraseWhere(DetailRenderer::PatchCache& cache, const Predicate& drop)
{
    // The mesh has to go before its entry, which holds the pointer to it. Erasing returns the next
    // iterator, so the loop advances by itself only for entries that stay.
    for (auto entry = cache.begin(); entry != cache.end();)
    {
        if (!drop(entry->second))
        {
            ++entry;
            continue;
        }
        if (entry->second.mesh != nullptr)
            DestroySingleObject(entry->second.mesh);
        entry = cache.erase(entry);
    }
}
} // namespace

// The lightmap index is kept in a byte, so -1 is stored as 255. A mode whose shader is not found
// keeps a null material.
DetailRenderer::DetailRenderer(PPtr<TerrainData> terrainData, const Vector3f& position, int lightmapIndex)
    : m_TerrainData(terrainData), m_LightmapIndex(static_cast<std::uint8_t>(lightmapIndex)), m_Position(position)
{
    ScriptMapper* mapper = GetScriptMapper();
    for (int mode = 0; mode < kModeCount; ++mode)
    {
        Shader* shader = mapper != nullptr ? mapper->FindShader(kShaderNames[mode]) : nullptr;
        if (shader == nullptr)
            continue;
        m_Materials[mode] = Material::CreateMaterial(*shader, kHiddenAndNotSaved);
        m_Materials[mode]->SetFloat(Properties().cutoff.index, kCutoff);
    }
}

DetailRenderer::~DetailRenderer()
{
    ReloadAllDetails();
    Cleanup();
}

// Setting each pointer to null lets this be called before destruction, which calls it again.
void DetailRenderer::Cleanup()
{
    for (Material*& material : m_Materials)
    {
        if (material != nullptr)
            DestroySingleObject(material);
        material = nullptr;
    }
}

// Uses the terrain size that Render last stored, so Render must set it before a mesh is built.
DetailRenderer::PatchRender& DetailRenderer::GetPatch(int x, int y, int renderMode, float density)
{
    // Without terrain data an entry is made empty.
    TerrainData* terrain = m_TerrainData.Resolve();
    DetailDatabase* details = terrain != nullptr ? &terrain->GetDetailDatabase() : nullptr;
    const int patchCount = details != nullptr ? details->GetPatchCount() : 0;
    PatchRender& entry = m_PatchCache[renderMode][y * patchCount + x];
    // The flag tells a new entry from one already found to be empty. Without it, a patch with no
    // details of this mode would be counted again on every frame.
    if (!entry.initialized)
    {
        entry.mesh = details != nullptr
                         ? details->CreatePatchMesh(x, y, m_TerrainSize, m_LightmapIndex, renderMode, density)
                         : nullptr;
        entry.x = x;
        entry.y = y;
        entry.initialized = true;
        entry.empty = entry.mesh == nullptr;
    }
    // Empty entries are stamped as well, so the knowledge that they are empty survives the
    // clean-up at the end of Render.
    entry.lastUsedFrame = m_RenderFrame;
    return entry;
}

void DetailRenderer::Render(Camera& camera, float viewDistance, int layer, float density)
{
    TerrainData* terrain = m_TerrainData.Resolve();
    if (terrain == nullptr)
        return;
    // CellInstances keeps within its vertex cap only for densities up to 1.
    density = std::clamp(density, 0.0f, 1.0f);
    DetailDatabase& details = terrain->GetDetailDatabase();
    if (GetPlayingFlag())
    {
        const TimeManager* time = GetTimeManager();
        // The wave clock runs in play mode alone. A strength of 0.5 and a frame of 0.02 s add 0.5
        // * 0.02 * 0.05 = 0.0005.
        m_WaveTime += details.GetWavingGrassStrength() * (time != nullptr ? time->GetDeltaTime() : 0.0f) * 0.05f;
    }
    // Advanced before the patches are visited, because GetPatch stamps entries with it and the
    // clean-up compares against it.
    ++m_RenderFrame;
    m_TerrainSize = terrain->GetHeightmap().GetSize();
    const int patchCount = details.GetPatchCount();
    // Without patches the clamp below would get an upper bound of -1, under its lower bound, which
    // std::clamp does not allow.
    if (patchCount == 0)
        return;
    // Comes before the atlas and the patches are read, so that both are taken after the update.
    details.UpdateIfDirty();
    for (Material* material : m_Materials)
        if (material != nullptr && material->HasProperty(Properties().mainTex.index))
            material->SetTexture(Properties().mainTex.index, details.GetAtlasTexture());

    const Transform& cameraTransform = *camera.GetGameObject()->QueryComponent<Transform>();
    // The camera relative to the terrain, the space in which the mesh bounds are also given.
    const Vector3f cameraLocal = cameraTransform.GetPosition() - m_Position;
    const float count = static_cast<float>(patchCount);
    // Rounds to the nearest patch border. On a terrain 1000 wide with 16 patches, a camera at 300
    // gives 4.8 and so 5.
    const int centreX = static_cast<int>(std::floor(cameraLocal.x * count / m_TerrainSize.x + 0.5f));
    const int centreY = static_cast<int>(std::floor(cameraLocal.z * count / m_TerrainSize.z + 0.5f));
    // One patch more than the distance needs makes up for the rounding of the centre. In the same
    // example a view distance of 80 gives ceil(1.28) + 1 = 3, so patches 2 to 8 are visited.
    const int reachX = static_cast<int>(std::ceil(viewDistance * count / m_TerrainSize.x)) + 1;
    const int reachY = static_cast<int>(std::ceil(viewDistance * count / m_TerrainSize.z)) + 1;
    // A camera beyond the terrain still gets the patches at the edge; the distance test then
    // decides about them.
    const auto clampToPatches = [patchCount](int value) { return std::clamp(value, 0, patchCount - 1); };

    Plane planes[6];
    ExtractProjectionPlanes(camera.GetViewProjectionMatrix(), planes);
    const Shader* billboardShader = m_Materials[kDetailBillboard] != nullptr ? m_Materials[kDetailBillboard]->GetShader() : nullptr;
    const bool billboardsSupported = billboardShader != nullptr && billboardShader->IsSupported();
    const float distanceSqr = viewDistance * viewDistance;
    for (int y = clampToPatches(centreY - reachY); y <= clampToPatches(centreY + reachY); ++y)
    {
        for (int x = clampToPatches(centreX - reachX); x <= clampToPatches(centreX + reachX); ++x)
        {
            if (details.IsPatchEmpty(x, y))
                continue;
            for (int mode = billboardsSupported ? 0 : 1; mode < kModeCount; ++mode)
            {
                PatchRender& entry = GetPatch(x, y, mode, density);
                // An empty entry has no mesh, so it must leave the loop before its bounds are
                // read.
                if (entry.empty)
                {
                    entry.visible = false;
                    continue;
                }
                AABB world = entry.mesh->GetBounds();
                // The distance is measured while both box and camera are relative to the terrain.
                // Only then is the box moved to world space, where the frustum planes are.
                const bool near = SqrDistancePointAABB(cameraLocal, world) <= distanceSqr;
                world.m_Center += m_Position;
                entry.visible = near && IntersectAABBFrustum(world, planes);
            }
        }
    }

    Vector3f right;
    Vector3f up;
    BillboardAxes(cameraTransform, right, up);
    Matrix4x4f matrix = Matrix4x4f::identity;
    // Size and rotation are already baked into the vertices, so the draw matrix needs just the
    // terrain's position.
    matrix.SetTranslate(m_Position);
    const ColorRGBAf& tint = details.GetWavingGrassTint();
    MaterialPropertyBlock block;
    for (int mode = 0; mode < kModeCount; ++mode)
    {
        block.Clear();
        block.AddFloat(Properties().maxDistanceSqr.index, distanceSqr);
        block.AddVector(Properties().cameraPosition.index,
                        Vector4f(cameraLocal.x, cameraLocal.y, cameraLocal.z, 1.0f / distanceSqr));
        // The lit mesh mode gets no sway. This difference is why the block is filled anew for each
        // mode.
        const float amount = mode == kDetailMeshLit ? 0.0f : details.GetWavingGrassAmount() * 6.0f;
        block.AddVector(Properties().waveAndDistance.index,
                        Vector4f(m_WaveTime, details.GetWavingGrassSpeed() * 0.4f, amount, distanceSqr));
        block.AddVector(Properties().wavingTint.index, Vector4f(tint.r, tint.g, tint.b, tint.a));
        block.AddVector(Properties().cameraRight.index, Vector4f(right.x, right.y, right.z, 0));
        block.AddVector(Properties().cameraUp.index, Vector4f(up.x, up.y, up.z, 0));
        for (const auto& [key, entry] : m_PatchCache[mode])
        {
            if (!entry.visible)
                continue;
            auto* renderer = new IntermediateRenderer(matrix, entry.mesh, m_Materials[mode], layer, 0, false, true);
            renderer->SetPropertyBlock(block);
            renderer->SetLightmapIndex(m_LightmapIndex);
            // The renderer is handed over here and not deleted by this class. Passing the camera
            // ties it to the one being rendered.
            AddIntermediateRenderer(renderer, &camera);
        }
    }

    // Only what this call reached stays.
    for (PatchCache& cache : m_PatchCache)
        EraseWhere(cache, [this](const PatchRender& entry) { return entry.lastUsedFrame < m_RenderFrame; });
}

// Must be called while the changed patches are still marked dirty, as that mark is all it goes by.
void DetailRenderer::ReloadDirtyDetails()
{
    TerrainData* terrain = m_TerrainData.Resolve();
    if (terrain == nullptr)
        return;
    const DetailDatabase& details = terrain->GetDetailDatabase();
    // An entry of a patch that no longer exists goes too.
    const int count = details.GetPatchCount();
    // The range checks come first, so the database is never asked about a patch outside its grid.
    for (PatchCache& cache : m_PatchCache)
        EraseWhere(cache, [&details, count](const PatchRender& entry) {
            return entry.x >= count || entry.y >= count || details.IsPatchDirty(entry.x, entry.y);
        });
}

// Size and density are baked into a mesh when it is made, so this is also how a change of either
// reaches patches already in the cache.
void DetailRenderer::ReloadAllDetails()
{
    for (PatchCache& cache : m_PatchCache)
        EraseWhere(cache, [](const PatchRender&) { return true; });
}
