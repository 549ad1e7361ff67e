#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeUtility.h"

class MirunWebStream;

// One asset a bundle offers: its slice of the preload table and the asset.
struct AssetInfo
{
    int preloadIndex = 0;
    int preloadSize = 0;
    PPtr<Object> asset;

    static const char* GetTypeString() { return "AssetInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(preloadIndex, "preloadIndex");
        transfer.Transfer(preloadSize, "preloadSize");
        transfer.Transfer(asset, "asset");
    }
};

// A script the bundle was built against.
struct AssetBundleScriptInfo
{
    std::string className;
    std::string nameSpace;
    std::string assemblyName;
    std::uint32_t hash = 0;

    static const char* GetTypeString() { return "AssetBundleScriptInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(className, "className");
        transfer.Transfer(nameSpace, "nameSpace");
        transfer.Transfer(assemblyName, "assemblyName");
        transfer.Transfer(hash, "hash");
    }
};

// The handle of a set of serialized files packed together: it lists the
// assets by lower-case name, what each needs loaded first, and the classes and
// scripts the files were built against.
class AssetBundle : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 142;
    static constexpr const char* kClassName = "AssetBundle";
    static constexpr bool kIsAbstract = false;

    using Container = std::multimap<std::string, AssetInfo>;
    using ContainerRange = std::pair<Container::const_iterator, Container::const_iterator>;

    AssetBundle(MemLabelId label, ObjectCreationMode mode);
    ~AssetBundle() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    static void InitializeClass();
    static void CleanupClass();

    // Entries stored under the name in lower case.
    ContainerRange EqualRange(const std::string& name) const;
    // The first asset of the name that is (or, for game objects, has a
    // component) of the class, or null; its preload slice is loaded first.
    Object* Load(const std::string& name, int classID);
    std::vector<Object*> LoadAll(int classID);
    Object* GetMainAsset();
    // Closes the bundle's files and destroys it; with unloadAllLoadedObjects
    // its loaded objects go too.
    void Unload(bool unloadAllLoadedObjects);

    // Loads the entry's preload slice; a slice outside the table loads nothing.
    void PreloadEntry(const AssetInfo& info);

    std::vector<PPtr<Object>>& GetPreloadTable() { return m_PreloadTable; }
    Container& GetContainer() { return m_Container; }
    AssetInfo& GetMainAssetInfo() { return m_MainAsset; }
    std::vector<AssetBundleScriptInfo>& GetScriptCompatibility() { return m_ScriptCompatibility; }
    std::vector<std::pair<int, std::uint32_t>>& GetClassCompatibility() { return m_ClassCompatibility; }

    // Where the bundle's serialized files come from: a web stream (kept alive
    // while the bundle lives, as its files are read from the stream's blocks)
    // or a list of file names.
    void SetStream(MirunWebStream* stream);
    MirunWebStream* GetStream() const { return m_Stream; }
    void SetFileNames(std::vector<std::string> names) { m_FileNames = std::move(names); }
    std::vector<std::string> GetSerializedFileNames() const;

private:
    void CollectAssets(ContainerRange range, int classID, bool stopAtFirst, std::vector<Object*>& found);

    std::vector<PPtr<Object>> m_PreloadTable;
    Container m_Container;
    AssetInfo m_MainAsset;
    std::vector<AssetBundleScriptInfo> m_ScriptCompatibility;
    std::vector<std::pair<int, std::uint32_t>> m_ClassCompatibility;

    MirunWebStream* m_Stream = nullptr;
    std::vector<std::string> m_FileNames;
};

template <class TransferFunction> void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    transfer.Transfer(m_ScriptCompatibility, "m_ScriptCompatibility");
    transfer.Transfer(m_ClassCompatibility, "m_ClassCompatibility");
}
