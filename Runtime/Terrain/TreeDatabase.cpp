/*
 * Keeps a terrain's trees consistent with its prototypes and ground, and builds the records the
 * tree renderer draws from. Changes to the tree list end in UpdateTreeInstances, which validates
 * before it notifies the terrain data's users; changes to the prototypes end in RefreshPrototypes,
 * which rebuilds the records and then notifies. Records stand in the same order as the prototypes,
 * so a tree's index selects from both lists.
 */
#include "Runtime/Terrain/TreeDatabase.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectError.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Heightmap/Heightmap.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr int kHiddenAndNotSaved = 13;

// The prototype messages are plain log lines pointing at the prefab.
void LogTreeMessage(const std::string& message, const GameObject* prefab)
{
    LogConsoleMessageString(message, 0, __FILE__, __LINE__, kLogLog, ObjectErrorContextID(prefab));
}

// Null slots are skipped and destroyed ones are set to null, so partly filled lists can be passed.
void DestroyMaterials(std::vector<Material*>& materials)
{
    for (Material*& material : materials)
        if (material != nullptr)
        {
            DestroySingleObject(material);
            material = nullptr;
        }
}

// The old copy is destroyed before the new one is made, so source must not be the material already
// in slot.
void ReplaceWithCopy(Material*& slot, const Material& source)
{
    if (slot != nullptr)
        DestroySingleObject(slot);
    slot = Material::CreateCopy(source, kHiddenAndNotSaved);
}
} // namespace

TreeDatabase::Prototype::~Prototype()
{
    DestroyMaterials(materials);
    DestroyMaterials(imposterMaterials);
}

// The four per-material vectors must already hold slot j; FillPrototype sizes them before it calls
// this.
void TreeDatabase::Prototype::SetMaterial(int j, const Material& material)
{
    static const FastPropertyName kColor("_Color");
    static const FastPropertyName kCutoff("_Cutoff");
    // The property readers are not const, though they change nothing.
    Material& source = const_cast<Material&>(material);
    materialColors[j] = source.HasProperty(kColor.index) ? source.GetColor(kColor.index) : ColorRGBAf(1, 1, 1, 1);
    // Stored as half the inverse: a cut-off of 0.25 becomes 2, and the tree renderer gets 0.25
    // back from 0.5 / 2. A material without the property gets 1, which reads back as 0.5.
    inverseAlphaCutoff[j] = source.HasProperty(kCutoff.index) ? 0.5f / source.GetFloat(kCutoff.index) : 1.0f;
    ReplaceWithCopy(materials[j], material);
    ReplaceWithCopy(imposterMaterials[j], material);

    const std::string billboardShader = material.GetTag("BillboardShader", false, "");
    // Without the tag the imposter copy keeps the source material's own shader.
    if (billboardShader.empty())
    {
        GameObject* object = prefab;
        LogTreeMessage(std::string("The tree ") + (object != nullptr ? object->GetName() : "") +
                           " must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting will not "
                           "work correctly.",
                       object);
        return;
    }
    ScriptMapper* mapper = GetScriptMapper();
    imposterMaterials[j]->SetShader(mapper != nullptr ? mapper->FindShader(billboardShader) : nullptr);
}

void TreeDatabase::Prototype::SetBounds(const AABB& meshBounds)
{
    bounds = meshBounds;
    const Vector3f min = meshBounds.GetMin();
    const Vector3f max = meshBounds.GetMax();
    treeHeight = 2.0f * meshBounds.m_Extent.y;
    treeVisibleHeight = max.y;
    // The width is measured from the pivot, not across the box, so it covers the tree at whatever
    // angle it is seen around its vertical axis. A mesh with x from -1 to 2 and z from -1 to 1
    // gives 1.9 * 2 = 3.8.
    treeWidth = 1.9f * std::max({std::fabs(min.x), std::fabs(max.x), std::fabs(min.z), std::fabs(max.z)});
    // A flat mesh has no height to measure its width against.
    treeAspectRatio = treeHeight > 0.0f ? treeWidth / treeHeight : 0.0f;
}

int TreeDatabase::ValidateTrees()
{
    const int count = static_cast<int>(m_TreePrototypes.size());
    for (TreeInstance& tree : m_TreeInstances)
    {
        tree.position.x = std::clamp(tree.position.x, 0.0f, 1.0f);
        tree.position.y = std::clamp(tree.position.y, 0.0f, 1.0f);
        tree.position.z = std::clamp(tree.position.z, 0.0f, 1.0f);
        // With three prototypes an index of 7 becomes 2 and -4 becomes 0. With none this line
        // gives 0, which would name a record that does not exist, so -1 replaces it below.
        tree.index = std::max(std::min(tree.index, count - 1), 0);
        if (count == 0)
            tree.index = -1;
    }
    return count;
}

void TreeDatabase::UpdateTreeInstances()
{
    ValidateTrees();
    m_TerrainData->NotifyUsers(kTreeInstancesChanged);
}

void TreeDatabase::PlaceOnGround(TreeInstance& tree) const
{
    const Heightmap& heightmap = m_TerrainData->GetHeightmap();
    // The division turns a height into a fraction of the height scale: 30 on a scale of 120 is
    // stored as 0.25.
    tree.position.y = heightmap.GetInterpolatedHeight(tree.position.x, tree.position.z) / heightmap.GetScale().y;
}

// The y passed in is ignored, since the tree is set on the ground before users are told.
void TreeDatabase::AddTree(const TreeInstance& tree)
{
    m_TreeInstances.push_back(tree);
    PlaceOnGround(m_TreeInstances.back());
    UpdateTreeInstances();
}

void TreeDatabase::RecalculateTreePositions()
{
    PlaceTreesOnGround();
    UpdateTreeInstances();
}

void TreeDatabase::PlaceTreesOnGround()
{
    for (TreeInstance& tree : m_TreeInstances)
        PlaceOnGround(tree);
}

int TreeDatabase::RemoveTrees(const Vector2f& position, float radius, int prototypeIndex)
{
    // Distance is measured in terrain fractions, so on a terrain that is not square the circle
    // covers an ellipse in the world. Trees exactly on the radius are removed.
    const auto removed = [&](const TreeInstance& tree) {
        const float dx = tree.position.x - position.x;
        const float dz = tree.position.z - position.y;
        return (prototypeIndex == -1 || prototypeIndex == tree.index) && dx * dx + dz * dz <= radius * radius;
    };
    const auto kept = std::remove_if(m_TreeInstances.begin(), m_TreeInstances.end(), removed);
    const int count = static_cast<int>(m_TreeInstances.end() - kept);
    // Users are not notified when nothing matched, which spares them a reload.
    if (count == 0)
        return 0;
    m_TreeInstances.erase(kept, m_TreeInstances.end());
    UpdateTreeInstances();
    return count;
}

void TreeDatabase::RemoveTreePrototype(int)
{
    QUORVA_OBJECT_ERROR("only implemented in editor", m_TerrainData);
}

void TreeDatabase::SetTreePrototypes(const std::vector<TreePrototype>& prototypes)
{
    m_TreePrototypes = prototypes;
    // Indices are fitted to the new list before RefreshPrototypes notifies users, who would
    // otherwise meet trees that point past its end.
    ValidateTrees();
    RefreshPrototypes();
}

void TreeDatabase::RefreshPrototypes()
{
    m_Prototypes.clear();
    for (const TreePrototype& source : m_TreePrototypes)
    {
        // A record is added even when filling it fails, because skipping one would shift the index
        // of each later prototype.
        m_Prototypes.push_back(std::make_unique<Prototype>());
        FillPrototype(*m_Prototypes.back(), source);
    }
    m_TerrainData->NotifyUsers(kPrototypesChanged);
}

// An early return leaves the record without materials, and so without anything to draw, but it
// still holds its place in the list.
void TreeDatabase::FillPrototype(Prototype& record, const TreePrototype& source)
{
    record.prefab = source.prefab;
    GameObject* prefab = source.prefab;
    if (prefab == nullptr)
    {
        LogTreeMessage("A tree couldn't be loaded because the prefab is missing", nullptr);
        return;
    }
    const std::string name = prefab->GetName();
    MeshFilter* filter = static_cast<MeshFilter*>(prefab->QueryComponent(MeshFilter::kClassID));
    Renderer* renderer = static_cast<Renderer*>(prefab->QueryComponent(Renderer::kClassID));
    Mesh* mesh = filter != nullptr ? static_cast<Mesh*>(filter->GetSharedMesh()) : nullptr;
    if (mesh == nullptr || renderer == nullptr)
    {
        LogTreeMessage("The tree " + name + " couldn't be instanced because the prefab contains no valid mesh renderer",
                       prefab);
        return;
    }
    record.mesh = mesh;
    const int count = renderer->GetMaterialCount();
    // All materials are checked before any is copied, so a record has either the full set or none.
    for (int j = 0; j < count; ++j)
        if (static_cast<Material*>(renderer->GetMaterial(j)) == nullptr)
        {
            LogTreeMessage("The tree " + name + " couldn't be instanced because one of the materials is missing",
                           prefab);
            return;
        }

    record.inverseAlphaCutoff.assign(count, 1.0f);
    record.materials.assign(count, nullptr);
    record.materialColors.assign(count, ColorRGBAf(1, 1, 1, 1));
    record.imposterMaterials.assign(count, nullptr);
    for (int j = 0; j < count; ++j)
        record.SetMaterial(j, *renderer->GetMaterial(j));
    record.SetBounds(mesh->GetBounds());
    record.bendFactor = source.bendFactor;
}
