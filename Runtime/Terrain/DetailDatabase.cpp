/*
 * Keeps the number of detail objects per terrain cell and layer in square patches, and prepares
 * the prototypes' geometry and shared atlas texture. Region calls go through ForEachPatchIn, which
 * cuts a rectangle of cells into one local range per patch. Writing adds a layer slot to a patch
 * on demand and drops it when its counts are all zero. A refresh rebuilds the geometry, obtains
 * the atlas and then moves the uvs into it, in that order. An atlas packed ahead by
 * SetupPreloadedAtlas is adopted by the next refresh instead of being packed again.
 */
#include "Runtime/Terrain/DetailDatabase.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ObjectError.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Graphics/CreateTexture2DObject.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
constexpr int kHiddenAndNotSaved = 13;
constexpr int kWrapClamp = 1;
constexpr const char* kZeroResolution = "Terrain has zero detail resolution";

// The quad of a billboard prototype: its bottom corners darker and clear.
const DetailPrototype& BillboardQuad()
{
    // Built on first use and then shared; SetupPrototypeMeshes copies from it, so moving a
    // prototype's uvs into the atlas leaves this one at 0..1.
    static const DetailPrototype quad = [] {
        DetailPrototype made;
        made.vertices = {{-0.5f, 0, 0}, {-0.5f, 1, 0}, {0.5f, 1, 0}, {0.5f, 0, 0}};
        made.uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        made.colors = {{160, 160, 160, 0}, {255, 255, 255, 255}, {255, 255, 255, 255}, {160, 160, 160, 0}};
        // Two triangles sharing the diagonal between corners 0 and 2.
        made.triangles = {0, 1, 2, 2, 3, 0};
        return made;
    }();
    return quad;
}
} // namespace

DetailDatabase::~DetailDatabase()
{
    // The database owns the atlas, but not the prototype textures that were packed into it.
    if (m_AtlasTexture != nullptr)
        DestroySingleObject(m_AtlasTexture);
}

void DetailDatabase::UpdateIfDirty()
{
    // RefreshPrototypes clears the flag, so repeated calls cost nothing until SetDirty is called
    // again.
    if (m_IsPrototypesDirty)
        RefreshPrototypes();
}

void DetailDatabase::SetDetailResolution(int resolution, int resolutionPerPatch)
{
    if (resolutionPerPatch == 0)
    {
        QUORVA_OBJECT_ERROR("The detail resolution per patch must not be 0.", m_TerrainData);
        // No patches is the state the layer methods test for and report as zero resolution.
        m_PatchCount = 0;
    }
    else
    {
        // The division drops the remainder: 1000 cells at 16 per patch give 62 patches, which
        // cover 992 cells. A negative result becomes 0.
        m_PatchCount = std::clamp(resolution / resolutionPerPatch, 0, kMaxPatchCount);
    }
    // Even the refused 0 is stored as 8 here, so the divisions by m_PatchSamples stay defined.
    m_PatchSamples = std::clamp(resolutionPerPatch, kMinPatchSamples, kMaxPatchSamples);
    m_Patches.assign(static_cast<std::size_t>(m_PatchCount) * static_cast<std::size_t>(m_PatchCount), DetailPatch());
}

// Visits the overlapped patches row by row, with local ranges whose end is exclusive. With S = 16,
// xBase = 10 and width = 10, patch 0 gets x from 10 to 16 and patch 1 gets x from 0 to 4. The grid
// must have at least one patch, because std::clamp needs an upper bound that is not below the
// lower one; callers check this first.
template <class Visit>
void DetailDatabase::ForEachPatchIn(int xBase, int yBase, int width, int height, const Visit& visit) const
{
    const int S = m_PatchSamples;
    const int last = m_PatchCount - 1;
    const int firstX = std::clamp(xBase / S, 0, last);
    // The exclusive end can name one patch too many: xBase 0 and width 16 with S = 16 give lastX
    // 1. That patch's range comes out as 0 to 0 and is skipped below.
    const int lastX = std::clamp((xBase + width) / S, 0, last);
    const int firstY = std::clamp(yBase / S, 0, last);
    const int lastY = std::clamp((yBase + height) / S, 0, last);
    for (int py = firstY; py <= lastY; ++py)
    {
        for (int px = firstX; px <= lastX; ++px)
        {
            // A block past the grid's far edge starts at S and so is empty:
            // nothing of it may be read or written.
            const PatchRange range{px,
                                   py,
                                   std::clamp(xBase - px * S, 0, S),
                                   std::clamp(yBase - py * S, 0, S),
                                   std::clamp(xBase + width - px * S, 0, S),
                                   std::clamp(yBase + height - py * S, 0, S)};
            if (range.x0 != range.x1 && range.y0 != range.y1)
                visit(range);
        }
    }
}

int DetailDatabase::AddLayerIndex(DetailPatch& patch, int layer) const
{
    const auto found = std::find(patch.layerIndices.begin(), patch.layerIndices.end(), layer);
    if (found != patch.layerIndices.end())
        return static_cast<int>(found - patch.layerIndices.begin());
    // A slot's number is its position in layerIndices, and its counts are the block of S x S at
    // the same position in numberOfObjects. Both vectors must therefore grow and shrink together.
    patch.layerIndices.push_back(static_cast<std::uint8_t>(layer));
    patch.numberOfObjects.resize(patch.numberOfObjects.size() + static_cast<std::size_t>(m_PatchSamples * m_PatchSamples), 0);
    return static_cast<int>(patch.layerIndices.size()) - 1;
}

// Later slots move down by one, so slot numbers and count pointers obtained before the call no
// longer hold. With 8 samples a side, removing slot 1 erases counts 64 to 127.
void DetailDatabase::RemoveLayerIndex(DetailPatch& patch, int slot) const
{
    const std::size_t cells = static_cast<std::size_t>(m_PatchSamples * m_PatchSamples);
    const auto first = patch.numberOfObjects.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(slot) * cells);
    patch.numberOfObjects.erase(first, first + static_cast<std::ptrdiff_t>(cells));
    patch.layerIndices.erase(patch.layerIndices.begin() + slot);
}

void DetailDatabase::SetLayers(int xBase, int yBase, int width, int height, int layer, const int* map)
{
    // The unsigned cast lets one comparison refuse negative layers too.
    if (static_cast<unsigned>(layer) >= m_DetailPrototypes.size())
    {
        QUORVA_OBJECT_ERROR("Detail index out of bounds in DetailDatabase.SetLayers", m_TerrainData);
        return;
    }
    if (m_PatchCount <= 0)
    {
        QUORVA_OBJECT_ERROR(kZeroResolution, m_TerrainData);
        return;
    }
    const int side = m_PatchCount * m_PatchSamples;
    // Refuses a block that lies wholly off the grid; one that overlaps it in part is clipped by
    // ForEachPatchIn. The sums are made in 64 bits so this test cannot overflow.
    if (xBase >= side || yBase >= side || std::int64_t{xBase} + width <= 0 || std::int64_t{yBase} + height <= 0)
    {
        QUORVA_OBJECT_ERROR("Detail layer block outside the detail grid in DetailDatabase.SetLayers", m_TerrainData);
        return;
    }
    const int S = m_PatchSamples;
    ForEachPatchIn(xBase, yBase, width, height, [&](const PatchRange& range) {
        DetailPatch& patch = m_Patches[static_cast<std::size_t>(range.y * m_PatchCount + range.x)];
        // The slot is added before the values are known; if they all turn out to be 0, it is
        // removed again after the loop.
        const int slot = AddLayerIndex(patch, layer);
        // Taken after AddLayerIndex, whose resize may move the counts.
        std::uint8_t* counts = patch.numberOfObjects.data() + static_cast<std::size_t>(slot * S * S);
        for (int y = range.y0; y < range.y1; ++y)
        {
            for (int x = range.x0; x < range.x1; ++x)
            {
                const int terrainX = range.x * S + x;
                const int terrainY = range.y * S + y;
                // The map is indexed from the block's own corner, so clipping does not shift it:
                // with xBase = -5, terrain column 0 reads map column 5.
                const int value = std::clamp(map[(terrainY - yBase) * width + (terrainX - xBase)], 0, 255);
                std::uint8_t& stored = counts[y * S + x];
                // Writing a value that is already there leaves the patch clean, which spares it a
                // mesh rebuild.
                if (stored != value)
                {
                    stored = static_cast<std::uint8_t>(value);
                    patch.dirty = true;
                }
            }
        }
        // Sums the whole patch, not just the written range, since counts outside the block still
        // need the slot. Even 1000 x 1000 cells of 255 add up to 255,000,000, which fits an int.
        // Dropping unused slots is also what lets IsPatchEmpty look at the vector's size alone.
        if (std::accumulate(counts, counts + S * S, 0) == 0)
            RemoveLayerIndex(patch, slot);
    });
    // Users must be told before the reset below, because the dirty flags are how they can tell
    // which patches changed.
    if (m_TerrainData != nullptr)
        m_TerrainData->NotifyUsers(kDetailLayersChanged);
    ResetDirtyDetails();
}

void DetailDatabase::GetLayer(int xBase, int yBase, int width, int height, int layer, int* map) const
{
    if (m_PatchCount <= 0)
    {
        QUORVA_OBJECT_ERROR(kZeroResolution, m_TerrainData);
        return;
    }
    const int S = m_PatchSamples;
    // Cells outside the grid are not visited, so their map entries also keep what the caller put
    // there. A caller that wants zeros has to fill the map first.
    ForEachPatchIn(xBase, yBase, width, height, [&](const PatchRange& range) {
        const DetailPatch& patch = m_Patches[static_cast<std::size_t>(range.y * m_PatchCount + range.x)];
        for (std::size_t slot = 0; slot < patch.layerIndices.size(); ++slot)
        {
            if (patch.layerIndices[slot] != layer)
                continue;
            const std::uint8_t* counts = patch.numberOfObjects.data() + slot * static_cast<std::size_t>(S * S);
            for (int y = range.y0; y < range.y1; ++y)
                for (int x = range.x0; x < range.x1; ++x)
                    map[(range.y * S + y - yBase) * width + (range.x * S + x - xBase)] = counts[y * S + x];
        }
    });
}

// Works on whole patches: a layer is reported when an overlapped patch has a slot for it, even if
// its counts inside the region are 0. Passing null for out gives just the count, which can be used
// to size the array for a second call; the number of prototypes is the upper limit.
int DetailDatabase::GetSupportedLayers(int xBase, int yBase, int width, int height, int* out) const
{
    if (m_PatchCount < 1)
    {
        QUORVA_OBJECT_ERROR(kZeroResolution, m_TerrainData);
        return 0;
    }
    std::vector<bool> used(m_DetailPrototypes.size(), false);
    ForEachPatchIn(xBase, yBase, width, height, [&](const PatchRange& range) {
        // A stored index past the prototypes names nothing.
        for (std::uint8_t layer : m_Patches[static_cast<std::size_t>(range.y * m_PatchCount + range.x)].layerIndices)
            if (layer < used.size())
                used[layer] = true;
    });
    int count = 0;
    // Collecting flags first reports a layer once however many patches use it, and this scan
    // yields the ascending order.
    for (std::size_t layer = 0; layer < used.size(); ++layer)
    {
        if (!used[layer])
            continue;
        if (out != nullptr)
            out[count] = static_cast<int>(layer);
        ++count;
    }
    return count;
}

void DetailDatabase::ResetDirtyDetails()
{
    for (DetailPatch& patch : m_Patches)
        patch.dirty = false;
}

void DetailDatabase::RemoveDetailPrototype(int)
{
    QUORVA_OBJECT_ERROR("only implemented in editor", m_TerrainData);
}

// Coordinates are not checked here: x and y must each lie in 0 to m_PatchCount - 1. A patch is
// empty when it has no layer slots.
bool DetailDatabase::IsPatchEmpty(int x, int y) const
{
    return m_Patches[static_cast<std::size_t>(y * m_PatchCount + x)].numberOfObjects.empty();
}

bool DetailDatabase::IsPatchDirty(int x, int y) const
{
    return m_Patches[static_cast<std::size_t>(y * m_PatchCount + x)].dirty;
}

void DetailDatabase::SetDetailPrototypes(const std::vector<DetailPrototype>& prototypes)
{
    m_DetailPrototypes = prototypes;
    // Runs before the notification, so users find the geometry and atlas ready. The patches are
    // untouched, so after a shorter list some may hold layer indices past its end;
    // GetSupportedLayers skips those.
    RefreshPrototypes();
    if (m_TerrainData != nullptr)
        m_TerrainData->NotifyUsers(kPrototypesChanged);
}

// Empties the geometry but keeps the prototype in the list, so the layer indices of the others do
// not shift.
void DetailDatabase::PrototypeFailed(DetailPrototype& prototype, const std::string&)
{
    // The message is not reported: a prototype being set up in a script
    // passes through incomplete states.
    prototype.vertices.clear();
    prototype.uvs.clear();
    prototype.colors.clear();
    prototype.triangles.clear();
}

// Fills the geometry of prototype i and puts its texture in textures[i], so the caller must size
// the vector to the prototype count. A failed prototype leaves a null entry, which keeps the
// positions in step with the atlas rectangles that MapUVsIntoAtlas later applies by index.
void DetailDatabase::SetupPrototypeMeshes(std::vector<Texture2D*>& textures)
{
    static const FastPropertyName kMainTex("_MainTex");
    for (std::size_t i = 0; i < m_DetailPrototypes.size(); ++i)
    {
        DetailPrototype& prototype = m_DetailPrototypes[i];
        textures[i] = nullptr;
        GameObject* gameObject = prototype.prototype.Resolve();
        const std::string name = gameObject != nullptr ? gameObject->GetName() : "";
        // A billboard needs just its texture; the game object serves here for the message alone.
        if (prototype.usePrototypeMesh == 0)
        {
            Texture2D* texture = prototype.prototypeTexture.Resolve();
            if (texture == nullptr)
            {
                PrototypeFailed(prototype, gameObject != nullptr ? "Missing prototype " + name : "Missing prototype");
                continue;
            }
            const DetailPrototype& quad = BillboardQuad();
            prototype.vertices = quad.vertices;
            prototype.uvs = quad.uvs;
            prototype.colors = quad.colors;
            prototype.triangles = quad.triangles;
            textures[i] = texture;
            continue;
        }
        if (gameObject == nullptr)
        {
            PrototypeFailed(prototype, "Missing prototype");
            continue;
        }
        const auto* renderer = static_cast<const Renderer*>(gameObject->QueryComponent(Renderer::kClassID));
        if (renderer == nullptr)
        {
            PrototypeFailed(prototype, "Missing renderer " + name);
            continue;
        }
        // There is one texture entry per prototype, so a renderer with several materials cannot be
        // represented.
        if (renderer->GetMaterialCount() != 1)
        {
            PrototypeFailed(prototype, name + " must have exactly one material.");
            continue;
        }
        Material* material = renderer->GetMaterial(0).Resolve();
        if (material == nullptr)
        {
            PrototypeFailed(prototype, "Missing material " + name);
            continue;
        }
        const auto* filter = static_cast<const MeshFilter*>(gameObject->QueryComponent(MeshFilter::kClassID));
        if (filter == nullptr)
        {
            PrototypeFailed(prototype, "Missing mesh filter " + name);
            continue;
        }
        const Mesh* mesh = filter->GetSharedMesh().Resolve();
        if (mesh == nullptr)
        {
            PrototypeFailed(prototype, "Missing mesh " + name);
            continue;
        }
        const std::size_t count = mesh->GetVertexCount();
        if (count == 0)
        {
            PrototypeFailed(prototype, "No vertices available " + name);
            continue;
        }
        const std::uint32_t channels = mesh->GetChannelMask();
        prototype.vertices.resize(count);
        mesh->GetVertices(prototype.vertices.data());
        // Defaults are written first and replaced when the mesh has the channel: white for colors,
        // straight up for normals. Missing uvs have no such default and fail the prototype.
        prototype.colors.assign(count, ColorRGBA32(255, 255, 255, 255));
        if ((channels & (1u << kShaderChannelColor)) != 0)
            mesh->GetColors32(prototype.colors.data());
        prototype.normals.assign(count, Vector3f(0, 1, 0));
        if ((channels & (1u << kShaderChannelNormal)) != 0)
            mesh->GetNormals(prototype.normals.data());
        if ((channels & (1u << kShaderChannelTexCoord0)) == 0)
        {
            // Vertices and colors are already filled at this point; the call empties them again.
            PrototypeFailed(prototype, "No uvs available " + name);
            continue;
        }
        prototype.uvs.resize(count);
        mesh->GetUV(0, prototype.uvs.data());
        LabelledUInt32Vector triangles(kMemTerrain);
        mesh->GetTriangles(triangles);
        if (triangles.empty())
        {
            PrototypeFailed(prototype, "No triangles available " + name);
            continue;
        }
        prototype.triangles.assign(triangles.begin(), triangles.end());
        // Null when the main texture is not a Texture2D; the geometry is kept all the same.
        textures[i] = dynamic_cast<Texture2D*>(material->GetTexture(kMainTex.index));
    }
}

// Scales and shifts 0..1 uvs into each prototype's rectangle: with x = 0.5 and width = 0.25, a u
// of 1 becomes 0.75. The uvs change in place, so this may run just once after each
// SetupPrototypeMeshes; a second pass would shrink them again. Checking both sizes matters for a
// preloaded atlas, whose rectangles follow the stored texture list and not the prototypes.
void DetailDatabase::MapUVsIntoAtlas(const std::vector<Rectf>& rects)
{
    for (std::size_t i = 0; i < m_DetailPrototypes.size() && i < rects.size(); ++i)
    {
        const Rectf& rect = rects[i];
        for (Vector2f& uv : m_DetailPrototypes[i].uvs)
            uv = Vector2f(uv.x * rect.width + rect.x, uv.y * rect.height + rect.y);
    }
}

void DetailDatabase::RefreshPrototypes()
{
    std::vector<Texture2D*> textures(m_DetailPrototypes.size(), nullptr);
    // Resets the uvs to the source values, which the mapping into the atlas below relies on.
    SetupPrototypeMeshes(textures);
    // An instance ID of 0 marks an atlas made by SetupPreloadedAtlas that has not been registered
    // yet. Once it is registered, later refreshes take the other branch and pack again.
    if (m_AtlasTexture != nullptr && m_AtlasTexture->GetInstanceID() == 0)
    {
        // Packed on the loading thread: registered here, its rectangles kept.
        Object::AllocateInstanceID(m_AtlasTexture);
        m_AtlasTexture->SetHideFlags(kHiddenAndNotSaved);
        m_AtlasTexture->SetWrapMode(kWrapClamp);
        MapUVsIntoAtlas(m_AtlasRects);
        m_AtlasTexture->FinishLoad(kDefaultAwakeFromLoad);
    }
    else
    {
        // Created on the first refresh and then reused, so later refreshes repack into the same
        // texture object.
        if (m_AtlasTexture == nullptr)
        {
            m_AtlasTexture = CreateTexture2DObject(kDefaultAwakeFromLoad, kMemTexture);
            m_AtlasTexture->SetHideFlags(kHiddenAndNotSaved);
            m_AtlasTexture->InitTexture(2, 2, kTexFormatARGB32, Texture2D::kInitMipMaps, 1);
            m_AtlasTexture->SetWrapMode(kWrapClamp);
        }
        // One rectangle per prototype, in the same order as the textures.
        std::vector<Rectf> rects(textures.size());
        m_AtlasTexture->PackTextures(kMaxAtlasSize, textures, rects, 0, true, false);
        MapUVsIntoAtlas(rects);
    }
    m_IsPrototypesDirty = false;
}

void DetailDatabase::SetupPreloadedAtlas()
{
    // A second load of the same data keeps the atlas it has.
    if (m_PreloadTextureAtlasData.empty() || m_AtlasTexture != nullptr)
        return;
    std::vector<Texture2D*> textures;
    for (const PPtr<Texture2D>& stored : m_PreloadTextureAtlasData)
    {
        Texture2D* texture = stored.Resolve();
        // One missing texture abandons the preload before anything is created, and the next
        // refresh packs from the prototypes instead.
        if (texture == nullptr)
            return;
        textures.push_back(texture);
    }
    // Left unregistered on this thread; RefreshPrototypes recognises it by that and completes the
    // setup.
    m_AtlasTexture = static_cast<Texture2D*>(CreateObjectOfClass<Texture2D>(kMemTexture, kCreateObjectFromNonMainThread));
    m_AtlasTexture->Reset();
    m_AtlasTexture->ThreadAwake();
    // Kept as a member until the refresh. Rectangle i is applied to prototype i, so the stored
    // list has to follow the order of the prototypes.
    m_AtlasRects.assign(textures.size(), Rectf());
    m_AtlasTexture->PackTextures(kMaxAtlasSize, textures, m_AtlasRects, 0, false, false);
}
