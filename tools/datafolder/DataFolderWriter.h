#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

// An audio clip as imported: its file's bytes, the kit sound type (0 lets the
// kit tell) and how it loads (0 decompressed, 1 kept compressed, 2 streamed
// from the companion "resS" file, where its bytes then go).
struct DataFolderClip
{
    std::string name;
    int type = 0;
    int streamMode = 0;
    std::vector<std::uint8_t> data;
};

// A game object with a network view of the scene ID (0 leaves it unassigned)
// and script components naming classes of "Assembly-CSharp.dll".
struct DataFolderNetworkObject
{
    std::string name;
    std::uint32_t sceneViewID = 0;
    std::vector<std::string> scripts;
};

class MonoScript;
class Object;

// An object scripts load by path (Resources.Load and LoadAll) and the objects
// that are loaded with it.
struct DataFolderResource
{
    std::string path;
    Object* object = nullptr;
    std::vector<Object*> dependencies;
};

// The asset the network manager lists the main data's prefab under.
inline constexpr std::uint32_t kDataFolderPrefabAsset[4] = {0x6e657470, 0x72656661, 0x62000000, 1};

// What a player's data folder holds: "mainData" with the global managers at
// local file ID slot + 1 and the first level's objects, one file per further
// level ("level0", "level1", ...) and a shared-assets file per level
// ("sharedassets<n>.assets") with its preload list at file ID 1, and the
// first one's audio clips from file ID 2 on.
struct DataFolderContents
{
    // The build's level paths; the first is the main data's level.
    std::vector<std::string> levels = {"Scenes/Main.scn", "Scenes/Level1.scn", "Scenes/Level2.scn"};
    // Manager slots left out of the main data (start-up makes default ones).
    std::set<int> omittedManagerSlots;
    // Manager slots that hold an audio manager instead of their own class.
    std::set<int> wrongClassManagerSlots;
    // Objects of these classes (managers, say) join each further level's file.
    std::vector<int> extraLevelObjectClassIDs;
    // The script assemblies the scripting manager loads, relative to Managed/.
    std::vector<std::string> assemblyNames;
    // Stored as given, valid or not.
    int renderingPath = 1;
    std::vector<DataFolderClip> audioClips;
    // Scene objects of the main data's level.
    std::vector<DataFolderNetworkObject> networkObjects;
    // Stored inactive (never in play; its clones are active) in the first
    // shared-assets file, as a build keeps its prefabs, and listed in the
    // network manager's prefabs; none when it has no name.
    DataFolderNetworkObject networkPrefab;
    // Further objects of the main data's level, assets included, written
    // after the network objects; made and destroyed by the caller.
    std::vector<Object*> levelObjects;
    // Written to "resources.assets" (when there are any), each object once,
    // and listed by path with their dependencies in the main data's resource
    // manager; made and destroyed by the caller.
    std::vector<DataFolderResource> resources;
    // Sets the caller's settings on each global manager before it is written.
    std::function<void(Object& manager)> adjustManager;
};

// The engine's built-in resources file, beside the levels, holding the
// objects of the engine's built-in resource table under their file IDs.
inline constexpr const char* kDefaultResourcesFileName = "mirun default resources";

// The engine must be running: the objects are made, written and destroyed.
// False when a file cannot be written.
bool WriteDataFolder(const std::string& folder, const DataFolderContents& contents);

// Writes the engine's built-in resources (the font the GUI draws, the
// particle, GUI and primitive materials with their shaders and textures, the
// primitive meshes, the pictures, the default GUI skin and the built-in
// scripts) to path. The engine must be running. False when the file cannot
// be written.
bool WriteDefaultResources(const std::string& path);

// A script asset naming a class, of "Assembly-CSharp.dll" unless another
// assembly is given, as a build stores it; it is resolved when the player
// loads it. The caller destroys it.
MonoScript& MakeDataFolderScript(const std::string& className, const std::string& namespaceName = "",
                                 const std::string& assemblyName = "Assembly-CSharp.dll");

// The root game object of level n is named "Level<n>Root" and carries a Transform.
std::string LevelRootName(int levelIndex);
