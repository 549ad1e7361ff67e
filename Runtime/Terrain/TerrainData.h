#pragma once

#include <set>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Graphics/Heightmap/Heightmap.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TreeDatabase.h"

class GameObject;
struct ScriptingObject;

// The awake bit that sets a threaded load apart: ThreadAwake already ran on
// the loading thread.
constexpr int kAwakeAfterThreadAwake = kDidLoadThreaded & ~kDidLoadFromDisk;

// What changed, sent to the users with "OnTerrainChanged".
enum TerrainChangedFlags
{
    kHeightmapChanged = 1,
    kTreeInstancesChanged = 2,
    kHeightmapChangedLodDelayed = 4,
    kPrototypesChanged = 8,
    kDetailLayersChanged = 16,
    kTerrainDataDestroyed = 256
};

// The asset behind a terrain: heights, texture layers, trees and details,
// shared by everything that shows or uses the terrain. It keeps the game
// objects that use it and tells them what changed.
class TerrainData final : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 156;
    static constexpr const char* kClassName = "TerrainData";
    static constexpr bool kIsAbstract = false;

    TerrainData(MemLabelId label, ObjectCreationMode mode);
    // Tells the users first, while every part is still intact.
    ~TerrainData() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;
    // On the loading thread, before the main-thread awake with bit 2.
    void ThreadAwake() override;

    static void InitializeClass();
    static void CleanupClass();

    // As the scripts' constructor makes one: the smallest flat heightmap,
    // bound to its managed twin (none for null) and awake.
    static TerrainData* CreateFromScript(ScriptingObject* managed);

    SplatDatabase& GetSplatDatabase() { return m_SplatDatabase; }
    TreeDatabase& GetTreeDatabase() { return m_TreeDatabase; }
    DetailDatabase& GetDetailDatabase() { return m_DetailDatabase; }
    Heightmap& GetHeightmap() { return m_Heightmap; }
    const Heightmap& GetHeightmap() const { return m_Heightmap; }

    // A null game object stands for ID 0.
    void AddUser(GameObject* user);
    int RemoveUser(GameObject* user);
    bool HasUser(GameObject* user) const;
    // Sends "OnTerrainChanged" to every user that resolves, in ascending ID order.
    void NotifyUsers(int flags);

private:
    // Stored lists that disagree with each other are mended before use.
    void RepairStoredData();

    SplatDatabase m_SplatDatabase;
    TreeDatabase m_TreeDatabase;
    DetailDatabase m_DetailDatabase;
    Heightmap m_Heightmap;
    std::set<int> m_Users;
};

template <class TransferFunction> void TerrainData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SplatDatabase, "m_SplatDatabase");
    transfer.Transfer(m_DetailDatabase, "m_DetailDatabase");
    transfer.Transfer(m_Heightmap, "m_Heightmap");
}
