/*
 * Ties the parts of a terrain asset together: it brings them to a usable state after loading,
 * keeps the set of game objects that use the asset, and messages them on change. A threaded load
 * runs ThreadAwake first and FinishLoad later, which then skips work already done; other loads do
 * it all in FinishLoad. A hook object installed at class initialisation lets other code read
 * heights from a plain Object.
 */
#include "Runtime/Terrain/TerrainData.h"

#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Misc/TerrainHooks.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"

namespace
{
// How navigation and others read a terrain's heights.
class TerrainDataHeights final : public TerrainHooks
{
public:
    // A heightmap of width 0 counts as having no heights; the size is then left untouched and the
    // result is false.
    bool GetHeightmapSize(const Object& object, Vector3f& outSize) override
    {
        const Heightmap* heightmap = HeightmapOf(object);
        if (heightmap == nullptr || heightmap->GetWidth() == 0)
            return false;
        outSize = heightmap->GetSize();
        return true;
    }
    float GetInterpolatedHeight(const Object& object, float u, float v) override
    {
        const Heightmap* heightmap = HeightmapOf(object);
        return heightmap != nullptr && heightmap->GetWidth() != 0 ? heightmap->GetInterpolatedHeight(u, v) : 0.0f;
    }

private:
    // The class ID check is what makes the static cast valid, as callers may pass an object of
    // another class.
    static const Heightmap* HeightmapOf(const Object& object)
    {
        if (!object.IsDerivedFromClassID(TerrainData::kClassID))
            return nullptr;
        return &static_cast<const TerrainData&>(object).GetHeightmap();
    }
};

TerrainDataHeights gTerrainDataHeights;

int InstanceIDOf(const GameObject* user) { return user != nullptr ? user->GetInstanceID() : 0; }
} // namespace

// Members are built in the order they are declared, not as listed here. The detail database takes
// the tree database's address, so trees must stay declared before details.
TerrainData::TerrainData(MemLabelId label, ObjectCreationMode mode)
    : Super(label, mode), m_SplatDatabase(this), m_TreeDatabase(this), m_DetailDatabase(this, &m_TreeDatabase),
      m_Heightmap(this)
{
}

// The members then go in reverse order: heightmap, details, trees, splats.
TerrainData::~TerrainData()
{
    NotifyUsers(kTerrainDataDestroyed);
    m_Users.clear();
}

IMPLEMENT_OBJECT_SERIALIZE(TerrainData)

void TerrainData::InitializeClass() { InstalledHooks<TerrainHooks>::Install(&gTerrainDataHeights); }

// Installing null takes the hook object out again.
void TerrainData::CleanupClass() { InstalledHooks<TerrainHooks>::Install(nullptr); }

TerrainData* TerrainData::CreateFromScript(ScriptingObject* managed)
{
    auto* terrain = static_cast<TerrainData*>(CreateObjectOfClass<TerrainData>(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceID(terrain);
    terrain->Reset();
    // The resolution is set before FinishLoad, which builds the physics height field and colliders
    // from the heightmap.
    terrain->GetHeightmap().SetResolution(0);
    if (managed != nullptr)
        BindManagedWrapper(ToMonoObject(managed), *terrain);
    terrain->FinishLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return terrain;
}

// Users are held as instance IDs in a set, so adding one twice keeps a single entry and one
// removal drops it. An ID also stays harmless after its object is gone: it just fails to resolve
// when users are notified.
void TerrainData::AddUser(GameObject* user) { m_Users.insert(InstanceIDOf(user)); }

int TerrainData::RemoveUser(GameObject* user) { return static_cast<int>(m_Users.erase(InstanceIDOf(user))); }

bool TerrainData::HasUser(GameObject* user) const { return m_Users.count(InstanceIDOf(user)) != 0; }

void TerrainData::NotifyUsers(int flags)
{
    // A handler may add or remove users; the walk covers the set as it was.
    const std::vector<int> users(m_Users.begin(), m_Users.end());
    for (int instanceID : users)
    {
        auto* user = DynamicCast<GameObject>(ResolveObjectReference(instanceID));
        if (user == nullptr)
            continue;
        MessageData data = MessageData::FromInt(flags);
        user->SendMessageToComponents(kOnTerrainChanged, data);
    }
}

void TerrainData::RepairStoredData()
{
    m_Heightmap.RepairStoredArrays();
    m_SplatDatabase.PadAlphaTextures();
}

// The repair comes first because the base map is generated from the stored splat data. FinishLoad
// repairs again, since a load without this step reaches it directly.
void TerrainData::ThreadAwake()
{
    Super::ThreadAwake();
    RepairStoredData();
    m_SplatDatabase.GenerateBasemap(false);
    m_DetailDatabase.SetDirty();
    m_DetailDatabase.SetupPreloadedAtlas();
}

void TerrainData::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    RepairStoredData();
    const bool afterThreadAwake = (awakeMode & kAwakeAfterThreadAwake) != 0;
    m_SplatDatabase.CreateMissingAlphamaps(awakeMode);
    m_DetailDatabase.SetDirty();
    // After a threaded load the details are brought up to date at once; otherwise they are only
    // left marked dirty.
    if (afterThreadAwake)
        m_DetailDatabase.UpdateIfDirty();
    m_TreeDatabase.RefreshPrototypes();
    // Sent after the tree prototypes are refreshed, so handlers that read them see the new ones.
    NotifyUsers(kPrototypesChanged);
    m_Heightmap.CreatePhysicsHeightField();
    m_Heightmap.RecreateColliders();
    // ThreadAwake has already generated the base map, so only registering it remains; on the other
    // path it is computed here if dirty.
    if (afterThreadAwake)
        m_SplatDatabase.RegisterBasemap();
    else
        m_SplatDatabase.RecalculateBasemapIfDirty();
}
