/*
 * Builds an asset bundle in memory, hands its bytes to managed code and follows the load until the
 * bundle is unloaded. The bundle is serialized from temporary objects, wrapped in a web stream and
 * copied into a managed byte array. Loading is asynchronous: a script gets a request, the preload
 * manager has to finish its operations, and only then is the request asked for its bundle. A
 * second test feeds in a cut stream and expects a request that ends without a bundle.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoader.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tools/serialize/SerializedFileWriter.h"
#include "tools/streams/StreamDataWriter.h"

namespace
{
// A web stream with one bundle file: the clip "MyAsset" offered as "myasset"
// and as "second", and as the main asset.
std::vector<std::uint8_t> BundleStream()
{
    auto* clip = NewTestObject<AnimationClip>();
    clip->SetName("MyAsset");
    auto* bundle = NewTestObject<AssetBundle>();
    AssetInfo info;
    info.asset = clip;
    // Spans one entry of the preload table, which holds just the clip. The two names and the main
    // asset share this record.
    info.preloadSize = 1;
    bundle->GetPreloadTable().push_back(PPtr<Object>(clip));
    bundle->GetContainer().emplace("myasset", info);
    bundle->GetContainer().emplace("second", info);
    bundle->GetMainAssetInfo() = info;
    SerializedFileWriter writer;
    writer.AddObject(*bundle, 1);
    writer.AddObject(*clip, 2);
    std::vector<std::uint8_t> file = writer.Write();
    // The originals go once their bytes are written, so an asset found later comes from the loaded
    // bundle and not from here.
    DestroyObjectLocked(bundle);
    DestroyObjectLocked(clip);
    return WriteWebStream({{"CustomAssetBundle-bindings", std::move(file)}}, true);
}

// Copies only the first count bytes, which lets a test cut the stream short; count must not exceed
// the size of the vector.
MonoArray* ManagedBytes(const std::vector<std::uint8_t>& bytes, std::size_t count)
{
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_byte_class(), count);
    std::memcpy(mono_array_addr_with_size(array, 1, 0), bytes.data(), count);
    return array;
}
} // namespace

// Sets up what a bundle load needs besides the scripting environment: the bundle hooks and a
// persistent manager.
class AssetBundleBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        InstallAssetBundleHooks();
        // Created only when there is none yet. Otherwise the member stays null and the delete in
        // TearDown does nothing.
        if (GetPersistentManager() == nullptr)
            m_Persistent = new PathNamePersistentManager(kCachedBlocks);
    }
    void TearDown() override
    {
        // Goes before the persistent manager is deleted, so no load operation is left that could
        // still use it.
        ReleasePreloadManager();
        delete m_Persistent;
        BindingTest::TearDown();
    }
    static MonoObject* Call(const char* method, std::initializer_list<void*> arguments)
    {
        MonoObject* result = nullptr;
        // A failed call is recorded but doesn't end the test, as the fatal form of the check can't
        // be used in a function that returns a value.
        EXPECT_EQ(CallManagedStatic(ScriptClass("AssetBundleCases"), method, arguments, &result), "");
        return result;
    }
    // The bundle of the stream, made from memory by a script.
    static MonoObject* BundleFromMemory()
    {
        const std::vector<std::uint8_t> stream = BundleStream();
        MonoObject* request = Call("CreateFromMemory", {ManagedBytes(stream, stream.size())});
        // The request has no bundle to offer until its operations are finished.
        GetPreloadManager().WaitForAllOperations();
        return Call("TheBundleOffersItsAssets", {request});
    }

private:
    static constexpr int kCachedBlocks = 2;
    PersistentManager* m_Persistent = nullptr;
};

TEST_F(AssetBundleBindingTest, ABundleFromMemoryOffersItsAssetsOnceIntegrated)
{
    MonoObject* bundle = BundleFromMemory();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(RunManagedCase(ScriptClass("AssetBundleCases"), "RequestsLoadInTheBackground", {bundle}), "");
    // Completes the background requests of the case above before the bundle is unloaded.
    GetPreloadManager().WaitForAllOperations();
    // Read before the unload, while the wrapper still has its native object; the lookup by this ID
    // then shows that the bundle is gone.
    const int bundleID = GetWrapperInstanceID(bundle);
    EXPECT_EQ(RunManagedCase(ScriptClass("AssetBundleCases"), "UnloadKeepsLoadedAssets", {bundle}), "");
    EXPECT_EQ(LookUpLoadedObject(bundleID), nullptr);
}

TEST_F(AssetBundleBindingTest, TruncatedBytesEndTheRequestWithoutABundle)
{
    const std::vector<std::uint8_t> stream = BundleStream();
    LogCapture log;
    // Twenty bytes are too few for the stream, so the request must end with an error in the log
    // instead of waiting for more.
    EXPECT_EQ(RunManagedCase(ScriptClass("AssetBundleCases"), "AnEndedRequestHasNoBundle", {ManagedBytes(stream, 20)}),
              "");
    EXPECT_TRUE(log.Contains("Asset bundle is incomplete"));
}
