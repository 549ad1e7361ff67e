/*
 * Resolves asset names and class IDs to live objects through the bundle's container, loading the
 * preload slice of what it hands out, and tracks where the bundle's files come from. Load and
 * LoadAll both run through CollectAssets and differ in the range they pass and in whether the
 * first match ends the walk. Names are put in lower case only at lookup, so the container's keys
 * must already be stored that way. The stream reference taken in SetStream is given back by the
 * destructor.
 */
#include "Runtime/AssetBundles/AssetBundle.h"

#include <algorithm>

#include "Runtime/AssetBundles/AssetBundleLoader.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Misc/AssetBundleLoading.h"
#include "Runtime/Streams/MirunWebStream.h"

IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)

namespace
{
// The hide flags every bundle carries.
constexpr int kBundleHideFlags = 4;

std::string ToLowerAscii(std::string text)
{
    // Only A to Z shift, so bytes of non-ASCII characters pass unchanged and the locale plays no
    // part.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}
} // namespace

void AssetBundle::InitializeClass()
{
    InstallAssetBundleHooks();
}

void AssetBundle::CleanupClass()
{
    RemoveAssetBundleHooks();
}

AssetBundle::AssetBundle(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    Object::SetHideFlags(kBundleHideFlags);
}

AssetBundle::~AssetBundle()
{
    SetStream(nullptr);
}

void AssetBundle::SetStream(MirunWebStream* stream)
{
    // Retaining before releasing keeps the stream alive when the one already held is set again.
    if (stream)
        stream->Retain();
    if (m_Stream)
        m_Stream->Release();
    m_Stream = stream;
}

std::vector<std::string> AssetBundle::GetSerializedFileNames() const
{
    // A stream takes precedence over m_FileNames, even when it has no file stream and the list
    // comes out empty.
    if (!m_Stream)
        return m_FileNames;
    std::vector<std::string> names;
    if (const FileStream* files = m_Stream->GetFileStream())
        for (const FileStreamEntry& entry : files->GetEntries())
            names.push_back(entry.name);
    return names;
}

AssetBundle::ContainerRange AssetBundle::EqualRange(const std::string& name) const
{
    return m_Container.equal_range(ToLowerAscii(name));
}

void AssetBundle::PreloadEntry(const AssetInfo& info)
{
    // The 64-bit sum cannot wrap past the bounds check. In a table of 10, index 8 with size 2
    // loads entries 8 and 9; size 3 ends at 11 and loads nothing.
    const int64_t end = int64_t(info.preloadIndex) + info.preloadSize;
    if (info.preloadIndex < 0 || info.preloadSize < 0 || end > static_cast<int64_t>(m_PreloadTable.size()))
        return;
    for (int64_t i = info.preloadIndex; i < end; ++i)
        ResolveObjectReference(m_PreloadTable[i].GetInstanceID());
}

void AssetBundle::CollectAssets(ContainerRange range, int classID, bool stopAtFirst, std::vector<Object*>& found)
{
    for (auto it = range.first; it != range.second; ++it)
    {
        // The class can be tested only on the resolved object, so the preload slice waits until a
        // match is certain.
        Object* asset = ResolveObjectReference(it->second.asset.GetInstanceID());
        if (!asset)
            continue;
        if (asset->IsDerivedFromClassID(classID))
        {
            PreloadEntry(it->second);
            found.push_back(asset);
            if (stopAtFirst)
                return;
        }
        // A game object that is not itself of the class can still match through a component, and
        // then the component is returned.
        GameObject* gameObject = DynamicCast<GameObject>(asset);
        if (Object* component = gameObject ? gameObject->QueryComponent(classID) : nullptr)
        {
            PreloadEntry(it->second);
            found.push_back(component);
            if (stopAtFirst)
                return;
        }
    }
}

Object* AssetBundle::Load(const std::string& name, int classID)
{
    std::vector<Object*> found;
    CollectAssets(EqualRange(name), classID, true, found);
    return found.empty() ? nullptr : found.front();
}

std::vector<Object*> AssetBundle::LoadAll(int classID)
{
    std::vector<Object*> found;
    CollectAssets({m_Container.begin(), m_Container.end()}, classID, false, found);
    return found;
}

Object* AssetBundle::GetMainAsset()
{
    // The slice is loaded only when the main asset is not loaded already.
    if (!LookUpLoadedObject(m_MainAsset.asset.GetInstanceID()) && m_MainAsset.preloadSize != 0)
        PreloadEntry(m_MainAsset);
    return ResolveObjectReference(m_MainAsset.asset.GetInstanceID());
}

void AssetBundle::Unload(bool unloadAllLoadedObjects)
{
    UnloadAssetBundleFiles(*this, unloadAllLoadedObjects);
}
