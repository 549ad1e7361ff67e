/*
 * Runs GarbageCollectSharedAssets over small hand-built object graphs and checks what is unloaded,
 * what stays and what is printed. A renderer can point to a material and a material to a texture,
 * so survival can be followed over two links. The script side is played by a handle table whose
 * collection runs when the fake runtime's onCollect callback fires; that decides which weakly held
 * twins live on. The fixture does one pass of its own to clear leftovers, then each test builds
 * objects, calls RunPass and inspects loaded instance IDs, recorded runtime calls or captured
 * stdout.
 */
#include "Runtime/Misc/GarbageCollectSharedAssets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/ScriptingObjectHandles.h"
#include "Runtime/GameCode/PlayerSettingsAccess.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "tests/Runtime/GameCode/FakeManagedRuntime.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

namespace
{
// A scene renderer that uses one material.
class UnloadTestRenderer : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 202;
    static constexpr const char* kClassName = "UnloadTestRenderer";
    static constexpr bool kIsAbstract = false;

    UnloadTestRenderer(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    PPtr<Object> material;
};

template <class TransferFunction> void UnloadTestRenderer::Transfer(TransferFunction& transfer)
{
    // The base class transfers its own data first; without this call its fields would be missing
    // from the transfer.
    Super::Transfer(transfer);
    transfer.Transfer(material, "material");
}

IMPLEMENT_OBJECT_SERIALIZE(UnloadTestRenderer)

// A material that uses one texture.
class UnloadTestMaterial : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 203;
    static constexpr const char* kClassName = "UnloadTestMaterial";
    static constexpr bool kIsAbstract = false;

    UnloadTestMaterial(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    PPtr<Object> texture;
};

template <class TransferFunction> void UnloadTestMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(texture, "texture");
}

IMPLEMENT_OBJECT_SERIALIZE(UnloadTestMaterial)

// A leaf asset: it refers to nothing, so it is never scanned.
class UnloadTestTexture : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 204;
    static constexpr const char* kClassName = "UnloadTestTexture";
    static constexpr bool kIsAbstract = false;

    UnloadTestTexture(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    int GetClassID() const override { return kClassID; }
    bool SkipsReferenceScan() const override { return true; }
};

// The results are not needed. Initialising these constants registers the three classes before a
// test body runs, so Object::Produce and CreateGameObject can build them by class ID or name.
const int kRendererRegistered = AddTestClass<UnloadTestRenderer>();
const int kMaterialRegistered = AddTestClass<UnloadTestMaterial>();
const int kTextureRegistered = AddTestClass<UnloadTestTexture>();

// The managed heap in miniature: a weakly held twin survives a collection
// only while scripts refer to it.
class MiniManagedHeap final : public ScriptingObjectHandles
{
public:
    // Installs itself as the process-wide handle table for its lifetime. The destructor puts back
    // null, not an earlier table, so two of these must not overlap.
    MiniManagedHeap() { SetScriptingObjectHandles(this); }
    ~MiniManagedHeap() override { SetScriptingObjectHandles(nullptr); }

    std::uint32_t NewStrongHandle(ScriptingObject* target) override { return Take(target, false); }
    std::uint32_t NewWeakHandle(ScriptingObject* target) override { return Take(target, true); }
    // at() throws for a handle that was freed or never given out, so such a use fails the test
    // instead of reading as a dead twin.
    ScriptingObject* GetHandleTarget(std::uint32_t handle) override { return m_Handles.at(handle).target; }
    void FreeHandle(std::uint32_t handle) override { m_Handles.erase(handle); }
    void ClearCachedNativePointer(ScriptingObject*) override {}

    // Clears the target of a dead weak entry but keeps the entry, so its handle still resolves,
    // now to null. Strong entries are left alone whatever referencedByScripts holds. For example,
    // a weak handle on Twin(2) with only Twin(1) in the set ends up null.
    void Collect()
    {
        for (auto& [handle, entry] : m_Handles)
        {
            if (entry.weak && referencedByScripts.count(entry.target) == 0)
                entry.target = nullptr;
        }
    }
    // Looks at the handle the object has now, so it tells whether a pass left the twin strongly
    // held. An object with no entry, a weak handle or a cleared target gives false.
    bool HoldsStrongly(const Object& object) const
    {
        const auto found = m_Handles.find(object.GetScriptingHandle());
        return found != m_Handles.end() && !found->second.weak && found->second.target != nullptr;
    }

    // Tests fill this by hand to say which twins scripts still use. It takes effect at the next
    // Collect, not at once.
    std::set<ScriptingObject*> referencedByScripts;

private:
    struct Entry
    {
        ScriptingObject* target;
        bool weak;
    };
    std::uint32_t Take(ScriptingObject* target, bool weak)
    {
        // The counter is raised before use, so the first handle is 1, and a freed number is not
        // handed out again.
        m_Handles[++m_LastHandle] = Entry{target, weak};
        return m_LastHandle;
    }
    std::map<std::uint32_t, Entry> m_Handles;
    std::uint32_t m_LastHandle = 0;
};

// Makes distinct fake addresses, 16 for Twin(1) and 48 for Twin(3). The heap compares them and
// never dereferences them. n must be at least 1, since Twin(0) would be a null pointer.
ScriptingObject* Twin(std::uintptr_t n)
{
    return reinterpret_cast<ScriptingObject*>(n * 16);
}

// Sets the debug unload mode for as long as the object lives. Scope therefore controls verbosity:
// once it is destroyed no settings are installed, so two of them must not overlap.
class FakePlayerSettings final : public PlayerSettingsAccess
{
public:
    explicit FakePlayerSettings(int debugUnloadMode) : m_DebugUnloadMode(debugUnloadMode)
    {
        SetPlayerSettingsAccess(this);
    }
    ~FakePlayerSettings() override { SetPlayerSettingsAccess(nullptr); }
    int GetDebugUnloadMode() const override { return m_DebugUnloadMode; }

private:
    int m_DebugUnloadMode;
};

class GarbageCollectSharedAssetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must be set before the first pass; otherwise a collection would leave every weak
        // handle's target in place.
        runtime.onCollect = [this] { heap.Collect(); };
        // Whatever earlier tests left unreferenced goes now, so each pass
        // below counts only what the test made.
        RunPass();
        // The clearing pass records runtime calls too. Dropping them lets the tests compare the
        // whole call list exactly.
        runtime.calls.clear();
    }
    void TearDown() override
    {
        // IDs are kept rather than pointers because a pass may already have destroyed the object;
        // the lookup then gives null and the ID is skipped. This runs before the fixture's members
        // are destroyed, so the handle table is still installed.
        for (int instanceID : m_Made)
        {
            if (Object* object = LookUpLoadedObject(instanceID))
                DestroyObjectImmediately(object);
        }
    }

    // The console output of one pass.
    static std::string RunPass(bool clearGUILayouts = false)
    {
        ::testing::internal::CaptureStdout();
        GarbageCollectSharedAssets(clearGUILayouts);
        return ::testing::internal::GetCapturedStdout();
    }
    // The count in "Unloading <count> unused Assets", or -1.
    static int UnloadedCount(const std::string& output) { return CountBetween(output, "Unloading ", " unused Assets"); }
    static int DontSaveCount(const std::string& overview)
    {
        return CountBetween(overview, "Objects with HideFlags.DontSave: ", "\n");
    }
    // The number written between prefix and suffix, or -1. Read by hand:
    // std::regex trips GCC 12's maybe-uninitialized warning under the sanitizers.
    static int CountBetween(const std::string& output, const std::string& prefix, const std::string& suffix)
    {
        // Only the first place where prefix occurs is tried. In "\nUnloading 12 unused Assets"
        // prefix starts at 1, the digits at 11 and the suffix at 13, which gives 12. If a line
        // such as "Unloading unused again" came first, no digit would follow the prefix and the
        // result would be -1.
        const std::size_t start = output.find(prefix);
        if (start == std::string::npos)
            return -1;
        const std::size_t digits = start + prefix.size();
        const std::size_t end = output.find_first_not_of("0123456789", digits);
        // Fails when no digit follows the prefix, when the text ends with the digits, or when
        // something other than suffix comes next.
        if (end == digits || end == std::string::npos || output.compare(end, suffix.size(), suffix) != 0)
            return -1;
        return std::stoi(output.substr(digits, end - digits));
    }

    template <class T> T& MakeAsset(const char* name)
    {
        // The cast is unchecked, so T::kClassID must be the ID that T itself was registered under.
        auto& asset = *static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        asset.SetName(name);
        m_Made.push_back(asset.GetInstanceID());
        return asset;
    }
    GameObject& MakeSceneObject(const char* name, std::initializer_list<const char*> components)
    {
        // Unlike in MakePrefab, nothing is marked persistent. The tests expect such an object to
        // survive a pass with nothing referring to it.
        GameObject& gameObject = CreateGameObject(name, components);
        m_Made.push_back(gameObject.GetInstanceID());
        return gameObject;
    }
    // As a prefab loaded from a file: inactive, and it and its components persistent.
    GameObject& MakePrefab(const char* name)
    {
        // The order of the list matters: tests fetch the renderer as component 1, after the
        // Transform at 0.
        GameObject& prefab = CreateGameObjectWithHideFlags(name, false, 0, {"Transform", "UnloadTestRenderer"});
        prefab.SetIsPersistent(true);
        for (int i = 0; i < prefab.GetComponentCount(); ++i)
            prefab.GetComponentAtIndex(i)->SetIsPersistent(true);
        m_Made.push_back(prefab.GetInstanceID());
        return prefab;
    }
    static bool IsLoaded(int instanceID) { return LookUpLoadedObject(instanceID) != nullptr; }

    // Declared before runtime, so it is destroyed after it, and the onCollect callback stored
    // there cannot outlive the heap it calls.
    MiniManagedHeap heap;
    FakeManagedRuntime runtime;

private:
    std::vector<int> m_Made;
};

TEST_F(GarbageCollectSharedAssetsTest, GUILayoutsAreDroppedOnlyWhenAsked)
{
    RunPass(true);
    EXPECT_EQ(std::count(runtime.calls.begin(), runtime.calls.end(), "ClearCachedLayouts"), 1);
    runtime.calls.clear();
    RunPass(false);
    EXPECT_THAT(runtime.calls, Not(::testing::Contains("ClearCachedLayouts")));
}

// The chain is scene renderer, material, texture. While the scene object lives, both assets stay
// though only the material is referred to directly. Once it is destroyed, the next pass counts 2,
// the material and the texture; the renderer went with its game object and is not counted.
TEST_F(GarbageCollectSharedAssetsTest, AssetsUsedBySceneObjectsStayUntilTheSceneObjectGoes)
{
    auto& texture = MakeAsset<UnloadTestTexture>("texture");
    auto& material = MakeAsset<UnloadTestMaterial>("material");
    material.texture = &texture;
    GameObject& scene = MakeSceneObject("scene", {"Transform", "UnloadTestRenderer"});
    scene.QueryComponent<UnloadTestRenderer>()->material = &material;
    const int textureID = texture.GetInstanceID();
    const int materialID = material.GetInstanceID();

    EXPECT_EQ(UnloadedCount(RunPass()), 0);
    EXPECT_TRUE(IsLoaded(textureID));
    EXPECT_TRUE(IsLoaded(materialID));
    EXPECT_TRUE(scene.IsActive());

    DestroyObjectImmediately(&scene);
    EXPECT_EQ(UnloadedCount(RunPass()), 2);
    EXPECT_FALSE(IsLoaded(textureID));
    EXPECT_FALSE(IsLoaded(materialID));
}

TEST_F(GarbageCollectSharedAssetsTest, PrefabsGoWithTheirComponentsOnceNothingRefersToThem)
{
    GameObject& kept = MakePrefab("kept");
    GameObject& dropped = MakePrefab("dropped");
    GameObject& scene = MakeSceneObject("spawner", {"Transform", "UnloadTestRenderer"});
    // The field is a PPtr<Object>, so it can hold a game object as well; here it is the only
    // reference to the kept prefab.
    scene.QueryComponent<UnloadTestRenderer>()->material = &kept;
    const int keptRendererID = kept.GetComponentAtIndex(1)->GetInstanceID();
    const int droppedID = dropped.GetInstanceID();
    const int droppedRendererID = dropped.GetComponentAtIndex(1)->GetInstanceID();

    // The 3 are the dropped game object, its Transform and its renderer, so components count one
    // by one. The kept prefab's renderer must stay although the reference names only the game
    // object.
    EXPECT_EQ(UnloadedCount(RunPass()), 3);
    EXPECT_TRUE(IsLoaded(keptRendererID));
    EXPECT_FALSE(IsLoaded(droppedID));
    EXPECT_FALSE(IsLoaded(droppedRendererID));
}

// No native object refers to the texture, so its twin alone decides. The collection can clear only
// weak handles, so the twin is held weakly during the pass and strongly again afterwards if it
// survived. Once the set is emptied, the same texture is counted as 1 unloaded.
TEST_F(GarbageCollectSharedAssetsTest, AnAssetHeldByAScriptStaysUntilTheScriptDropsIt)
{
    auto& texture = MakeAsset<UnloadTestTexture>("held");
    texture.SetCachedScriptingObject(Twin(1));
    heap.referencedByScripts.insert(Twin(1));
    const int textureID = texture.GetInstanceID();

    EXPECT_EQ(UnloadedCount(RunPass()), 0);
    ASSERT_TRUE(IsLoaded(textureID));
    EXPECT_TRUE(heap.HoldsStrongly(texture));
    // An exact, ordered list: the pre-unload call comes before the collection, and nothing else is
    // called for a surviving asset.
    EXPECT_THAT(runtime.calls, ElementsAre("CallPreUnloadMethod", "CollectAllGenerations"));

    heap.referencedByScripts.clear();
    EXPECT_EQ(UnloadedCount(RunPass()), 1);
    EXPECT_FALSE(IsLoaded(textureID));
}

TEST_F(GarbageCollectSharedAssetsTest, DontSaveObjectsAreNeverUnloaded)
{
    auto& texture = MakeAsset<UnloadTestTexture>("kept alone");
    texture.SetHideFlags(kDontSave);
    EXPECT_EQ(UnloadedCount(RunPass()), 0);
    EXPECT_TRUE(IsLoaded(texture.GetInstanceID()));
}

// Twin(1) is the only twin scripts refer to. The behaviour on the prefab loses Twin(2) but stays
// loaded with the prefab, so only its script instance is released. The orphan loses Twin(3) and
// belongs to no game object, so it gets its disable messages and is unloaded.
TEST_F(GarbageCollectSharedAssetsTest, ScriptedComponentsWhoseInstancesDiedAreReleasedOrUnloaded)
{
    // The prefab is kept by a script; its behaviour's own instance died.
    GameObject& prefab = MakePrefab("prefab");
    Component* behaviour = CreateComponent(prefab, MonoBehaviour::kClassID, nullptr, nullptr);
    behaviour->SetIsPersistent(true);
    prefab.SetCachedScriptingObject(Twin(1));
    behaviour->SetCachedScriptingObject(Twin(2));
    heap.referencedByScripts.insert(Twin(1));
    auto* orphan = static_cast<Component*>(
        Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    orphan->SetCachedScriptingObject(Twin(3));
    GameObject& scene = MakeSceneObject("scene", {"Transform"});
    Component* onScene = CreateComponent(scene, MonoBehaviour::kClassID, nullptr, nullptr);
    onScene->SetCachedScriptingObject(Twin(4));
    const int behaviourID = behaviour->GetInstanceID();
    const int orphanID = orphan->GetInstanceID();

    RunPass();

    EXPECT_TRUE(IsLoaded(behaviourID));
    EXPECT_FALSE(IsLoaded(orphanID));
    // The scene's behaviour is reachable, so its twin is not put to the test.
    EXPECT_TRUE(heap.HoldsStrongly(*onScene));
    // The order is left open, but the list must be complete: a further call, such as a release for
    // the scene's behaviour, would fail here.
    EXPECT_THAT(runtime.calls,
                UnorderedElementsAre("CallPreUnloadMethod", "CollectAllGenerations",
                                     "ReleaseScriptInstance:" + std::to_string(behaviourID),
                                     "CallDisableMessages:" + std::to_string(orphanID)));

    auto* refusing = static_cast<Component*>(
        Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // With this off, the runtime's disable step vetoes the deletion, and the object must still be
    // loaded after the pass.
    runtime.disableAllowsDeletion = false;
    RunPass();
    EXPECT_TRUE(IsLoaded(refusing->GetInstanceID()));
    // Switched back before the object is destroyed by hand; it is not in m_Made, so TearDown would
    // not remove it.
    runtime.disableAllowsDeletion = true;
    DestroySingleObject(refusing);
}

TEST_F(GarbageCollectSharedAssetsTest, QuietPassPrintsOnlyTheSummary)
{
    MakeAsset<UnloadTestTexture>("unused");
    const std::string output = RunPass();
    // MatchesRegex has to match the whole output, so one extra line fails the test. Only the
    // object count and the time may vary.
    EXPECT_THAT(output, MatchesRegex("\nUnloading 1 unused Assets to reduce memory usage\\. Loaded Objects now: "
                                     "[0-9]+\\. Operation took [0-9]+\\.[0-9]+ ms\\.\n"));
}

TEST_F(GarbageCollectSharedAssetsTest, VerbosePassesReportRootsDependenciesAndTheOverview)
{
    // What the engine keeps for good (the default shader, once an earlier test
    // made it) is counted too.
    const int dontSaveBefore = [] {
        // Lives only inside the lambda, so the settings are uninstalled again before the block
        // below installs its own.
        FakePlayerSettings verbose(1);
        return DontSaveCount(RunPass());
    }();
    // A missing line would read as -1, so this also proves that mode 1 prints the count at all.
    ASSERT_GE(dontSaveBefore, 0);
    auto& texture = MakeAsset<UnloadTestTexture>("used");
    auto& material = MakeAsset<UnloadTestMaterial>("material");
    material.texture = &texture;
    MakeSceneObject("scene", {"Transform", "UnloadTestRenderer"}).QueryComponent<UnloadTestRenderer>()->material =
        &material;
    MakeAsset<UnloadTestTexture>("unused");
    auto& scriptHeld = MakeAsset<UnloadTestTexture>("script held");
    scriptHeld.SetCachedScriptingObject(Twin(3));
    heap.referencedByScripts.insert(Twin(3));

    {
        FakePlayerSettings settings(1);
        const std::string overview = RunPass();
        EXPECT_THAT(overview, HasSubstr("\n\nDumping class types:\n"));
        // Three textures exist before the pass and "unused" is unloaded, so 2 matches the
        // survivors, "used" and "script held".
        EXPECT_THAT(overview, HasSubstr("\tClass: UnloadTestTexture Count: 2\n"));
        EXPECT_THAT(overview, HasSubstr("\n\n --- Resources.UnloadUnusedAssets overview\n"));
        EXPECT_EQ(DontSaveCount(overview), dontSaveBefore);
        // Mode 1 gives the overview without naming single roots; those lines appear in mode 2
        // below.
        EXPECT_THAT(overview, Not(HasSubstr("Root ")));
        EXPECT_EQ(UnloadedCount(overview), 1);
    }

    // The pass above already unloaded "unused", so a new unreferenced texture is needed for an
    // "Unloading" line.
    MakeAsset<UnloadTestTexture>("unused again");
    FakePlayerSettings settings(2);
    const std::string detail = RunPass();
    EXPECT_THAT(detail, HasSubstr("Root GameObject scene\n"));
    EXPECT_THAT(detail, HasSubstr("Dependency UnloadTestMaterial material\n"));
    EXPECT_THAT(detail, HasSubstr("Mono references script held (UnloadTestTexture)"));
    EXPECT_THAT(detail, HasSubstr("Unloading unused again (UnloadTestTexture)\n"));
    // The "used" texture is reached through the material, but its class skips the reference scan,
    // so no dependency line is printed for it.
    EXPECT_THAT(detail, Not(HasSubstr("Dependency UnloadTestTexture")));
}
} // namespace
