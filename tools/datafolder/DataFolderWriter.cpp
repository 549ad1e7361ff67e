/*
 * Writes a complete player data folder by making live engine objects, giving each a file ID in a
 * serialized file, and destroying them after the write. References between files work by number:
 * the main data maps the prefab and the resource objects to IDs in other files, and the functions
 * writing those files must assign exactly the same IDs. The main data and resources are written
 * first, then the files of each level, then the built-in resources. The first failure stops
 * further writing, but the folder's level roots and prefab are still destroyed.
 */
#include "tools/datafolder/DataFolderWriter.h"

#include <algorithm>
#include <optional>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Serialize/ResourceImageGroup.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/StringUtility.h"
#include "tools/datafolder/BuiltinFontBaker.h"
#include "tools/datafolder/BuiltinParticleResources.h"
#include "tools/datafolder/DefaultAssets.h"
#include "tools/datafolder/DefaultShaders.h"
#include "tools/datafolder/StoredBytes.h"
#include "tools/serialize/SerializedFileWriter.h"

namespace
{
// Level objects follow the managers' file IDs, leaving room for all 23 slots.
constexpr std::int32_t kFirstLevelObjectFileID = 100;
// Start of a run that takes in the network objects and then the caller's level objects, all in the
// main data file. The level root's IDs from 100 on must not reach it.
constexpr std::int32_t kFirstNetworkObjectFileID = 1000;
// The prefab's game object in the first shared-assets file, after the audio clips.
constexpr std::int32_t kPrefabFileID = 5000;
// In a shared-assets file the preload data has ID 1 and clips count up from 2. They must end
// before the prefab's scripts, which sit just below 5000: with two scripts, clips may use 2 to
// 4997.
constexpr std::int32_t kPreloadDataFileID = 1;
// Used in the further levels' files, where the level root already takes IDs from 100 on.
constexpr std::int32_t kFirstExtraObjectFileID = 200;
constexpr std::int32_t kFirstAudioClipFileID = 2;
// Clips are written as raw bytes under this class ID, without making an object.
constexpr int kAudioClipClassID = 83;
constexpr int kStreamFromResourceFile = 2;
// Where the engine's built-in resource table finds the font and what it is drawn with.
constexpr std::int32_t kBuiltinFontMaterialPathID = 10100;
constexpr std::int32_t kBuiltinFontShaderPathID = 10101;
constexpr std::int32_t kBuiltinFontPathID = 10102;
constexpr std::int32_t kBuiltinFontTexturePathID = 10103;

// A clip's stored fields: its name, format 0, type, 3D, no hardware decoding,
// the load mode, then its data inline, or its size and offset in the streamed
// resource image for a streamed clip.
std::vector<std::uint8_t> StoredClipBytes(const DataFolderClip& clip, ResourceImageWriter& streamedImage)
{
    std::vector<std::uint8_t> bytes;
    // The 64 is only room for the fixed fields; the vector grows if that is not enough.
    bytes.reserve(64 + clip.name.size() + clip.data.size());
    AppendString(bytes, clip.name);
    AppendWord(bytes, 0);
    AppendWord(bytes, static_cast<std::uint32_t>(clip.type));
    bytes.push_back(1);
    bytes.push_back(0);
    // The two single-byte flags need padding so the next word starts on a multiple of four.
    AlignTo4(bytes);
    AppendWord(bytes, static_cast<std::uint32_t>(clip.streamMode));
    // The size comes first in both layouts and is the unpadded byte count. A 5-byte inline clip
    // stores 5, its 5 bytes, then 3 bytes of padding.
    AppendWord(bytes, static_cast<std::uint32_t>(clip.data.size()));
    if (clip.streamMode == kStreamFromResourceFile)
    {
        // What follows the size is the offset at which the image took the data, so the clip's own
        // record holds no sound bytes.
        AppendWord(bytes, streamedImage.AppendArray(clip.data.data(), clip.data.size()));
        return bytes;
    }
    bytes.insert(bytes.end(), clip.data.begin(), clip.data.end());
    AlignTo4(bytes);
    return bytes;
}

// The level's root game object and its components, from the given file ID on.
void AddLevelRoot(SerializedFileWriter& writer, int levelIndex, std::vector<GameObject*>& made)
{
    GameObject& root = CreateGameObject(LevelRootName(levelIndex).c_str(), {"Transform"});
    // Recorded for the caller to destroy, because the root has to outlive the write.
    made.push_back(&root);
    std::int32_t fileID = kFirstLevelObjectFileID;
    // The game object gets 100 and its Transform 101.
    writer.AddObject(root, fileID++);
    for (int i = 0; i < root.GetComponentCount(); ++i)
        writer.AddObject(*root.GetComponentAtIndex(i), fileID++);
}

// A game object with a network view and scripts, and the script assets it uses.
struct NetworkObject
{
    GameObject* gameObject = nullptr;
    std::vector<MonoScript*> scripts;
};

// Builds the object with its components in the order Transform, NetworkView, then one behaviour
// per class name. The script assets are not components, so they are returned beside the game
// object to be written and destroyed separately.
NetworkObject MakeNetworkObject(const DataFolderNetworkObject& object, bool active)
{
    NetworkObject made;
    made.gameObject = &CreateGameObjectWithHideFlags(object.name.c_str(), active, 0, {"Transform"});
    std::string error;
    auto* view = static_cast<NetworkView*>(AddComponentByName(*made.gameObject, "NetworkView", &error));
    if (object.sceneViewID != 0)
        view->SetViewIDValue(NetworkViewID::Scene(object.sceneViewID, 0));
    for (const std::string& className : object.scripts)
    {
        MonoScript& script = MakeDataFolderScript(className);
        made.scripts.push_back(&script);
        auto* behaviour = static_cast<MonoBehaviour*>(
            Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->SetScript(&script);
        made.gameObject->AddComponentInternal(behaviour);
    }
    return made;
}

// The objects from the file ID on, scripts first.
void AddNetworkObject(SerializedFileWriter& writer, const NetworkObject& object, std::int32_t& fileID)
{
    // The counter is the caller's and is left at the next free ID. From 1000, an object with two
    // scripts takes 1000 and 1001 for the scripts, 1002 for the game object and 1003 to 1006 for
    // its four components; the next object starts at 1007.
    for (MonoScript* script : object.scripts)
        writer.AddObject(*script, fileID++);
    writer.AddObject(*object.gameObject, fileID++);
    for (int i = 0; i < object.gameObject->GetComponentCount(); ++i)
        writer.AddObject(*object.gameObject->GetComponentAtIndex(i), fileID++);
}

void DestroyNetworkObject(const NetworkObject& object)
{
    // The game object goes first, since its behaviours refer to the scripts.
    DestroyObjectImmediately(object.gameObject);
    for (MonoScript* script : object.scripts)
        DestroyObjectLocked(script);
}

constexpr const char* kResourcesFileName = "resources.assets";

// The resource objects and their dependencies, each once, in the order they
// are stored in the resources file (from path ID 1 on).
std::vector<Object*> ResourceFileObjects(const DataFolderContents& contents)
{
    std::vector<Object*> objects;
    const auto add = [&objects](Object* object) {
        // Keeps the first occurrence, so the order is stable. If A and B both depend on T, the
        // result is A, T, B with path IDs 1, 2, 3. The resources file and the main data's mapping
        // both number from this list, so a change in order here changes both together.
        if (std::find(objects.begin(), objects.end(), object) == objects.end())
            objects.push_back(object);
    };
    for (const DataFolderResource& resource : contents.resources)
    {
        add(resource.object);
        std::for_each(resource.dependencies.begin(), resource.dependencies.end(), add);
    }
    return objects;
}

void ListResources(ResourceManager& manager, const DataFolderContents& contents)
{
    for (const DataFolderResource& resource : contents.resources)
    {
        manager.AddResource(resource.path, resource.object);
        // An object without dependencies gets no dependency entry, only its path.
        if (!resource.dependencies.empty())
            manager.AddDependency(resource.object, resource.dependencies);
    }
}

bool WriteResources(const std::string& folder, const DataFolderContents& contents)
{
    // Having no resources counts as success, and no file is made.
    if (contents.resources.empty())
        return true;
    SerializedFileWriter writer;
    std::int32_t pathID = 1;
    for (Object* object : ResourceFileObjects(contents))
        writer.AddObject(*object, pathID++);
    return writer.WriteToFile(AppendPathName(folder, kResourcesFileName));
}

// Makes the manager for a slot and fills in the contents that concern it. Returns null for a slot
// without a class or one the caller omitted. The caller destroys the result.
Object* MakeManager(int slot, const DataFolderContents& contents, GameObject* prefab)
{
    constexpr int kAudioManagerClassID = 11;
    int classID = GetGlobalManagerTable().expectedClassIDs[slot];
    if (classID == -1 || contents.omittedManagerSlots.count(slot) != 0)
        return nullptr;
    // Only the class changes; the object is still written under the slot's usual file ID.
    if (contents.wrongClassManagerSlots.count(slot) != 0)
        classID = kAudioManagerClassID;
    Object* manager = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    // The casts test the object actually made, so a slot given the wrong class receives none of
    // its usual settings.
    if (auto* build = DynamicCast<BuildSettings>(manager))
        build->SetLevels(contents.levels);
    if (auto* player = DynamicCast<PlayerSettings>(manager))
        player->SetRenderingPath(contents.renderingPath);
    if (auto* scripting = DynamicCast<MonoManager>(manager))
        scripting->SetAssemblyNames(contents.assemblyNames);
    if (auto* resources = DynamicCast<ResourceManager>(manager))
        ListResources(*resources, contents);
    // Runs after the settings above, so the caller can override them, but before the prefab list
    // is set.
    if (contents.adjustManager)
        contents.adjustManager(*manager);
    if (auto* network = DynamicCast<NetworkManager>(manager); network != nullptr && prefab != nullptr)
    {
        GUID asset;
        std::copy(std::begin(kDataFolderPrefabAsset), std::end(kDataFolderPrefabAsset), asset.data);
        // Holds a reference to the live prefab, which the main data's writer turns into one to the
        // shared-assets file through its mapping.
        network->SetAssetToPrefab({{asset, PPtr<GameObject>(prefab)}});
    }
    return manager;
}

// The prefab's objects are mapped to the first shared-assets file, where a
// build keeps its assets.
bool WriteMainData(const std::string& folder, const DataFolderContents& contents, const NetworkObject* prefab,
                   std::vector<GameObject*>& made)
{
    SerializedFileWriter writer;
    AddLevelRoot(writer, 0, made);
    std::vector<NetworkObject> networkObjects;
    // One counter runs through the network objects and the caller's level objects, so their IDs
    // cannot collide.
    std::int32_t fileID = kFirstNetworkObjectFileID;
    for (const DataFolderNetworkObject& object : contents.networkObjects)
    {
        networkObjects.push_back(MakeNetworkObject(object, true));
        AddNetworkObject(writer, networkObjects.back(), fileID);
    }
    // These belong to the caller and are not destroyed here.
    for (Object* object : contents.levelObjects)
        writer.AddObject(*object, fileID++);
    // The prefab is not stored in this file. The mapping must be in place before the write so that
    // the network manager's reference leads to ID 5000 of the other file.
    if (prefab != nullptr)
        writer.MapExternalObject(prefab->gameObject->GetInstanceID(), "sharedassets0.assets", kPrefabFileID);
    std::int32_t resourcePathID = 1;
    // Counts from 1 over the same list as the resources file does, so each mapped ID matches the
    // one its object is stored under.
    for (Object* object : ResourceFileObjects(contents))
        writer.MapExternalObject(object->GetInstanceID(), kResourcesFileName, resourcePathID++);
    std::vector<Object*> managers;
    for (int slot = 0; slot < kFirstLevelManagerSlot; ++slot)
    {
        if (Object* manager = MakeManager(slot, contents, prefab != nullptr ? prefab->gameObject : nullptr))
        {
            managers.push_back(manager);
            // The ID depends on the slot, not on how many managers were made: if slot 3 is
            // omitted, ID 4 stays unused and slot 4 still gets 5.
            writer.AddObject(*manager, slot + 1);
        }
    }
    // Built once the managers exist and the other objects are added, and kept in scope across the
    // write.
    const DefaultShadersInScriptMapper namedShaders(managers, writer);
    const bool written = writer.WriteToFile(AppendPathName(folder, "mainData"));
    // The network objects and managers end here whether or not the write succeeded; the level root
    // stays in the caller's list.
    for (const NetworkObject& object : networkObjects)
        DestroyNetworkObject(object);
    for (Object* manager : managers)
        DestroyObjectLocked(manager);
    return written;
}

bool WriteLevel(const std::string& folder, int levelIndex, const DataFolderContents& contents,
                std::vector<GameObject*>& made)
{
    SerializedFileWriter writer;
    AddLevelRoot(writer, levelIndex, made);
    std::vector<Object*> extras;
    std::int32_t fileID = kFirstExtraObjectFileID;
    for (const int classID : contents.extraLevelObjectClassIDs)
    {
        // A class that yields no object is skipped without using up an ID.
        if (Object* extra = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault))
        {
            extras.push_back(extra);
            writer.AddObject(*extra, fileID++);
        }
    }
    // The main data holds level 0, so file names lag by one: level 1 goes to "level0".
    const bool written = writer.WriteToFile(AppendPathName(folder, FormatString("level%d", levelIndex - 1)));
    for (Object* extra : extras)
        DestroyObjectLocked(extra);
    return written;
}

bool WriteSharedAssets(const std::string& folder, int levelIndex, const DataFolderContents& contents,
                       const NetworkObject* prefab)
{
    SerializedFileWriter writer;
    // Written for each level, with nothing added to it here.
    auto* preload = static_cast<PreloadData*>(
        Object::Produce(PreloadData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    writer.AddObject(*preload, kPreloadDataFileID);
    // Only the first level's file carries the clips and the prefab; the others hold just the
    // preload data.
    if (levelIndex == 0)
    {
        std::int32_t fileID = kFirstAudioClipFileID;
        // All clips share the writer's one streamed image, so each streamed clip's offset follows
        // from what was appended before it.
        for (const DataFolderClip& clip : contents.audioClips)
            writer.AddObjectBytes(fileID++, kAudioClipClassID,
                                  StoredClipBytes(clip, writer.GetResourceImage(ResourceImageGroup::kStreamedSlot)));
        if (prefab != nullptr)
        {
            // The scripts just before, so the game object lands where the main data maps it.
            std::int32_t fileID = kPrefabFileID - static_cast<std::int32_t>(prefab->scripts.size());
            // With two scripts the count starts at 4998, so they take 4998 and 4999, the game
            // object 5000 and its components 5001 onwards.
            AddNetworkObject(writer, *prefab, fileID);
        }
    }
    const bool written = writer.WriteToFile(AppendPathName(folder, FormatString("sharedassets%d.assets", levelIndex)));
    DestroyObjectLocked(preload);
    return written;
}
} // namespace

bool WriteDefaultResources(const std::string& path)
{
    BakedBuiltinFont baked = BakeBuiltinFont();
    BuiltinParticleResources particles = MakeBuiltinParticleResources();
    SerializedFileWriter writer;
    writer.AddObject(*baked.material, kBuiltinFontMaterialPathID);
    writer.AddObject(*baked.shader, kBuiltinFontShaderPathID);
    writer.AddObject(*baked.font, kBuiltinFontPathID);
    writer.AddObject(*baked.texture, kBuiltinFontTexturePathID);
    writer.AddObject(*particles.shader, kParticleAlphaBlendShaderFileID);
    writer.AddObject(*particles.texture, kDefaultParticleTextureFileID);
    writer.AddObject(*particles.material, kDefaultParticleMaterialFileID);
    // Like the assets added next, this stays alive until the file is written; the objects are
    // destroyed only after that.
    const DefaultShadersInFile shaders(writer);
    std::vector<Object*> assets = AddDefaultAssets(writer);
    const bool written = writer.WriteToFile(path);
    DestroyDefaultAssets(assets);
    DestroyBuiltinParticleResources(particles);
    DestroyBakedBuiltinFont(baked);
    return written;
}

// Read from its stored fields as a load reads it.
MonoScript& MakeDataFolderScript(const std::string& className, const std::string& namespaceName,
                                 const std::string& assemblyName)
{
    // The fields must be appended in the order and with the padding the script's own transfer
    // reads them, or later fields would be misread. A class "Foo" gets the asset name "Foo.cs".
    std::vector<std::uint8_t> bytes;
    AppendString(bytes, className + ".cs");
    AppendWord(bytes, 0);
    AppendWord(bytes, 0);
    AppendString(bytes, className);
    AppendString(bytes, namespaceName);
    AppendString(bytes, assemblyName);
    bytes.push_back(0);
    auto* script = static_cast<MonoScript*>(Object::Produce(MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    dynamic_array<std::uint8_t> buffer(kMemDefault);
    // The reader works on this buffer, so it has to outlive the transfer below.
    buffer.Assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader cache(buffer);
    StreamedReadTransfer transfer;
    transfer.GetCachedReader().InitRead(cache, 0, bytes.size());
    script->VirtualTransfer(transfer);
    transfer.GetCachedReader().End();
    return *script;
}

std::string LevelRootName(int levelIndex)
{
    return FormatString("Level%dRoot", levelIndex);
}

// Creates the prefab once and shares it between two files: the main data refers to it and the
// first shared-assets file stores it. It therefore lives until all level files are done.
bool WriteDataFolder(const std::string& folder, const DataFolderContents& contents)
{
    std::vector<GameObject*> made;
    std::optional<NetworkObject> prefab;
    // An empty name means no prefab, and the pointer passed on is then null.
    if (!contents.networkPrefab.name.empty())
        prefab = MakeNetworkObject(contents.networkPrefab, false);
    const NetworkObject* prefabObject = prefab ? &*prefab : nullptr;
    bool written = WriteMainData(folder, contents, prefabObject, made) && WriteResources(folder, contents);
    // Without level paths one level is still written, the main data's.
    const int levelCount = contents.levels.empty() ? 1 : static_cast<int>(contents.levels.size());
    // Level 0 gets only its shared assets here, because its objects are already in the main data.
    // Three levels give sharedassets0, sharedassets1, level0, sharedassets2, level1.
    for (int level = 0; level < levelCount && written; ++level)
    {
        written = WriteSharedAssets(folder, level, contents, prefabObject);
        if (written && level > 0)
            written = WriteLevel(folder, level, contents, made);
    }
    // The clean-up is reached on failure too, since a failed write only ends the loop.
    if (prefab)
        DestroyNetworkObject(*prefab);
    for (GameObject* gameObject : made)
        DestroyObjectImmediately(gameObject);
    // Made only when the other files succeeded, after the folder's own objects are gone.
    return written && WriteDefaultResources(AppendPathName(folder, kDefaultResourcesFileName));
}
