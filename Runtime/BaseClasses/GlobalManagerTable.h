#pragma once

class Object;

// One fixed slot per manager kind, so any code reaches a manager with one
// indexed read. Slots 0-17 hold global managers, 18-22 the level's managers.
enum ManagerSlot
{
    kPlayerSettingsSlot = 0,
    kInputManagerSlot,
    kTagManagerSlot,
    kAudioManagerSlot,
    kScriptMapperSlot,
    kMonoManagerSlot,
    kRenderManagerSlot,
    kTimeManagerSlot,
    kAnimationManagerSlot,
    kDelayedCallManagerSlot,
    kPhysicsManagerSlot,
    kBuildSettingsSlot,
    kNotificationManagerSlot,
    kQualitySettingsSlot,
    kResourceManagerSlot,
    kNetworkManagerSlot,
    kMasterServerInterfaceSlot,
    kNavMeshLayersSlot,
    kSceneSlot,
    kRenderSettingsSlot,
    kHaloManagerSlot,
    kLightmapSettingsSlot,
    kNavMeshSettingsSlot,
    kGlobalManagerCount
};

constexpr int kFirstLevelManagerSlot = kSceneSlot;

// The table does not own its managers. An expected class ID is -1 until the
// table is initialised, and stays -1 when the slot's class is not registered.
struct GlobalManagerTable
{
    Object* managers[kGlobalManagerCount];
    int expectedClassIDs[kGlobalManagerCount];
};

// Null for an empty slot or a slot outside 0-22.
Object* GetGlobalManager(int slot);
// Null clears the slot; a slot outside 0-22 is ignored.
void SetGlobalManager(int slot, Object* manager);
// Inline, with the table itself in view: per-call lookups of a fixed slot
// (the time scripts read every frame) then cost one load.
extern GlobalManagerTable gGlobalManagerTable;
inline GlobalManagerTable& GetGlobalManagerTable()
{
    return gGlobalManagerTable;
}
// Looks up each slot's class by name; after the class registry is built.
void InitializeGlobalManagerTable();
// Whether the world is playing: true once the first level runs. The player
// has no edit mode, so it starts true; start-up and tests may clear it.
bool GetPlayingFlag();
void SetPlayingFlag(bool playing);
