/*
 * Tests how an EditorExtension holds on to its managed twin through handles. RecordingHandles
 * installs itself as the global handle provider, hands out numbered strong or weak handles and
 * records which are live and which twins had their native pointer cleared. The tests drive an
 * object through setting, replacing, weakening, strengthening and destroying, then compare the
 * records with what the object reports. Each object is destroyed while its recorder still exists,
 * because the recorder's destructor takes the provider away.
 */
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ScriptingObjectHandles.h"
#include "tests/Runtime/BaseClasses/TestClasses.h"

namespace
{
// A collector in miniature: handles name targets, weak handles lose theirs
// when the test "collects" them, and every call is recorded.
class RecordingHandles : public ScriptingObjectHandles
{
public:
    RecordingHandles() { SetScriptingObjectHandles(this); }
    ~RecordingHandles() override { SetScriptingObjectHandles(nullptr); }

    std::uint32_t NewStrongHandle(ScriptingObject* target) override { return Take(target, false); }
    std::uint32_t NewWeakHandle(ScriptingObject* target) override { return Take(target, true); }
    // An unknown or already freed handle makes at() throw, so using a stale handle fails the test
    // instead of yielding null.
    ScriptingObject* GetHandleTarget(std::uint32_t handle) override { return live.at(handle).target; }
    void FreeHandle(std::uint32_t handle) override { EXPECT_EQ(live.erase(handle), 1u) << "freed twice: " << handle; }
    void ClearCachedNativePointer(ScriptingObject* twin) override { cleared.insert(twin); }

    void CollectWeakTargets()
    {
        // The entries stay in the map with a null target: a collected twin still leaves a handle
        // that its owner has to free.
        for (auto& [handle, entry] : live)
        {
            if (entry.weak)
                entry.target = nullptr;
        }
    }

    struct Entry
    {
        ScriptingObject* target;
        bool weak;
    };
    std::map<std::uint32_t, Entry> live;
    std::set<ScriptingObject*> cleared;

private:
    std::uint32_t Take(ScriptingObject* target, bool weak)
    {
        // Counting up before use makes 1 the first handle, which leaves 0 free to mean no handle.
        // Numbers are not reused, so a second free of the same handle is noticed.
        live[++m_LastHandle] = Entry{target, weak};
        return m_LastHandle;
    }
    std::uint32_t m_LastHandle = 0;
};

ScriptingObject* FakeTwin(std::uintptr_t n)
{
    // Tests number twins from 1, since 0 would give a null pointer, which means clearing the twin.
    return reinterpret_cast<ScriptingObject*>(n * 16);
}

TEST(ManagedTwin, SettingAndClearingTheTwinHoldsExactlyOneStrongHandle)
{
    RecordingHandles handles;
    EditorExtension* object = NewTestObject<EditorExtension>();

    object->SetCachedScriptingObject(FakeTwin(1));
    ASSERT_EQ(handles.live.size(), 1u);
    EXPECT_FALSE(handles.live.at(object->GetScriptingHandle()).weak);

    // Replacing the twin must not leak the first handle.
    object->SetCachedScriptingObject(FakeTwin(2));
    ASSERT_EQ(handles.live.size(), 1u);
    EXPECT_EQ(handles.live.begin()->second.target, FakeTwin(2));
    // The replaced twin must also forget its native object, or it would keep pointing at one that
    // now belongs to another twin.
    EXPECT_EQ(handles.cleared, std::set<ScriptingObject*>{FakeTwin(1)});

    object->SetCachedScriptingObject(nullptr);
    EXPECT_TRUE(handles.live.empty());
    EXPECT_EQ(object->GetScriptingHandle(), 0u);
    EXPECT_EQ(object->GetCachedScriptingObject(), nullptr);
    EXPECT_EQ(handles.cleared, (std::set<ScriptingObject*>{FakeTwin(1), FakeTwin(2)}));
    DestroyObjectLocked(object);
}

TEST(ManagedTwin, DestroyingTheObjectClearsTheTwinAndFreesTheHandle)
{
    RecordingHandles handles;
    EditorExtension* object = NewTestObject<EditorExtension>();
    object->SetCachedScriptingObject(FakeTwin(3));
    DestroyObjectLocked(object);
    EXPECT_TRUE(handles.live.empty());
    EXPECT_EQ(handles.cleared, std::set<ScriptingObject*>{FakeTwin(3)});
}

TEST(ManagedTwin, WeakenedTwinIsRestoredWhileItLivesAndLostOnceCollected)
{
    RecordingHandles handles;
    EditorExtension* object = NewTestObject<EditorExtension>();
    EXPECT_FALSE(object->StrengthenScriptingObject()) << "no handle yet";

    object->SetCachedScriptingObject(FakeTwin(4));
    object->WeakenScriptingObject();
    // Weakening drops the cached pointer but swaps the strong handle for a weak one, so the live
    // count stays at 1 and the twin can be fetched back through it.
    EXPECT_EQ(object->GetCachedScriptingObject(), nullptr);
    ASSERT_EQ(handles.live.size(), 1u);
    EXPECT_TRUE(handles.live.at(object->GetScriptingHandle()).weak);

    EXPECT_TRUE(object->StrengthenScriptingObject());
    EXPECT_EQ(object->GetCachedScriptingObject(), FakeTwin(4));
    // Strengthening must free the weak handle it replaces, otherwise two would be live here.
    ASSERT_EQ(handles.live.size(), 1u);
    EXPECT_FALSE(handles.live.at(object->GetScriptingHandle()).weak);

    object->WeakenScriptingObject();
    handles.CollectWeakTargets();
    // The failed attempt also cleans up: the dead weak handle is freed and the object's handle
    // returns to 0, as if no twin had been set.
    EXPECT_FALSE(object->StrengthenScriptingObject());
    EXPECT_TRUE(handles.live.empty());
    EXPECT_EQ(object->GetScriptingHandle(), 0u);
    DestroyObjectLocked(object);
}

// An object destroyed while its twin is only watched must still free the
// weak handle.
TEST(ManagedTwin, DestroyingAWeakenedObjectFreesTheWeakHandle)
{
    RecordingHandles handles;
    EditorExtension* object = NewTestObject<EditorExtension>();
    object->SetCachedScriptingObject(FakeTwin(5));
    object->WeakenScriptingObject();
    DestroyObjectLocked(object);
    EXPECT_TRUE(handles.live.empty());
}
} // namespace
