/*
 * Tests network views together with the manager that lists them: stored fields, defaults, list
 * membership, group limits, lookup by ID and the numbering of scene IDs. The fixture installs a
 * fresh NetworkManager in the global slot for each test, and views made with MakeView join its
 * lists on creation. Scene ID changes are driven by calling FinishLoad with different load modes,
 * or by creating views while the playing flag is off.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace {

// Compares by address, so an equal ID on another view does not count. The walk ends at a null node
// or at the list's end node, whichever comes first.
bool Contains(const IntrusiveList<NetworkView>& list, const NetworkView& view)
{
    for (const auto* node = list.front(); node != nullptr && node != list.end(); node = node->GetNext())
        if (node->GetData() == &view)
            return true;
    return false;
}

class NetworkViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetGlobalManager(kNetworkManagerSlot);
        // The manager has to be in the slot before the first MakeView call, since a new view is
        // listed without any further call from the test.
        manager = NewTestObject<NetworkManager>();
        SetGlobalManager(kNetworkManagerSlot, manager);
    }
    void TearDown() override
    {
        // A test may have destroyed some already: they are looked up by ID.
        for (int instanceID : made)
            if (Object* gameObject = LookUpLoadedObject(instanceID))
                DestroyObjectImmediately(gameObject);
        // The editing test switches the flag off. Restoring it here also covers a test that
        // stopped halfway.
        SetPlayingFlag(true);
        // The slot is given back before the manager is destroyed, so it never refers to a dead
        // object. The game objects went first, while the manager their views are listed in still
        // existed.
        SetGlobalManager(kNetworkManagerSlot, m_Previous);
        DestroySingleObject(manager);
    }

    // The view belongs to its game object, so the reference is valid only until that object is
    // destroyed. Recording the instance ID is what lets TearDown clean up.
    NetworkView& MakeView(const char* name = "Viewed")
    {
        GameObject& gameObject = CreateGameObject(name, {"Transform", "NetworkView"});
        made.push_back(gameObject.GetInstanceID());
        return *gameObject.QueryComponent<NetworkView>();
    }

    NetworkManager* manager = nullptr;
    std::vector<int> made;

private:
    Object* m_Previous = nullptr;
};

TEST_F(NetworkViewTest, StoredFieldsFollowTheEnabledFlag)
{
    NetworkView& view = MakeView();
    TypeTree tree;
    BuildTypeTree(view, tree, 0);
    std::vector<std::string> fields;
    for (const TypeTree& field : tree.m_Children)
        fields.push_back(field.m_Name + ":" + field.m_Type);
    ASSERT_GE(fields.size(), 4u);
    // Only the last four fields are compared, which leaves the fields stored ahead of m_Enabled
    // free to change.
    EXPECT_EQ(std::vector<std::string>(fields.end() - 4, fields.end()),
              (std::vector<std::string>{"m_Enabled:UInt8", "m_StateSynchronization:int", "m_Observed:PPtr<Component>",
                                        "m_ViewID:NetworkViewID"}));
    std::vector<std::string> idFields;
    for (const TypeTree& field : tree.m_Children.back().m_Children)
        idFields.push_back(field.m_Name);
    EXPECT_EQ(idFields, (std::vector<std::string>{"m_ID", "m_Type"})) << "the level prefix is not stored";

    // The prefix 4 is there to be lost: Scene(12, 4) goes out and Scene(12, 0) comes back, while
    // the ID 12 survives.
    view.SetViewIDValue(NetworkViewID::Scene(12, 4));
    view.SetStateSynchronization(NetworkView::kUnreliable);
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(view);
    NetworkView& read = MakeView("Read");
    // Reading must use up exactly what was written, otherwise the two directions disagree about
    // the layout.
    EXPECT_EQ(ReadObjectBytes(read, bytes), bytes.size());
    EXPECT_EQ(read.GetViewID(), NetworkViewID::Scene(12, 0));
    EXPECT_EQ(read.GetStateSynchronization(), NetworkView::kUnreliable);
}

TEST_F(NetworkViewTest, ObservesItsTransformAndStartsReliablyDeltaCompressed)
{
    NetworkView& view = MakeView();
    EXPECT_EQ(view.GetObserved(), view.GetGameObject()->QueryComponent<Transform>());
    EXPECT_EQ(view.GetStateSynchronization(), NetworkView::kReliableDeltaCompressed);
    EXPECT_EQ(view.GetGroup(), 0);
}

TEST_F(NetworkViewTest, ListsFollowEnablingAndTheSynchronisationAtThatTime)
{
    NetworkView& view = MakeView();
    EXPECT_TRUE(Contains(manager->GetAllViews(), view));
    EXPECT_TRUE(Contains(manager->GetSyncedViews(), view));
    EXPECT_FALSE(Contains(manager->GetUnsyncedViews(), view));

    // Membership is decided when the view is enabled. Storing kOff leaves it among the synced
    // views, disabling removes it from both lists, and enabling again reads the stored value and
    // files it as unsynced. The list of all views holds it throughout.
    view.SetStateSynchronization(NetworkView::kOff);
    EXPECT_TRUE(Contains(manager->GetSyncedViews(), view)) << "the value is only stored";
    view.SetEnabled(false);
    EXPECT_FALSE(Contains(manager->GetSyncedViews(), view));
    EXPECT_FALSE(Contains(manager->GetUnsyncedViews(), view));
    EXPECT_TRUE(Contains(manager->GetAllViews(), view));
    view.SetEnabled(true);
    EXPECT_TRUE(Contains(manager->GetUnsyncedViews(), view));

    // The view dies with its game object, so from here on only the lists are examined and the
    // reference is not used again.
    DestroyObjectImmediately(view.GetGameObject());
    EXPECT_TRUE(manager->GetAllViews().empty());
    EXPECT_TRUE(manager->GetUnsyncedViews().empty());
}

TEST_F(NetworkViewTest, GroupsOutsideZeroToThirtyOneAreRefused)
{
    NetworkView& view = MakeView();
    // 31 is the highest group accepted. It also differs from the default 0, so a refusal that
    // reset the group would be noticed.
    view.SetGroup(31);
    for (const int group : {32, -1}) {
        // A capture for each pass keeps the message logged for 32 from satisfying the check for
        // -1.
        LogCapture log;
        view.SetGroup(group);
        EXPECT_TRUE(log.Contains("Groups must be between 0 and 31.")) << group;
        EXPECT_EQ(view.GetGroup(), 31) << group;
    }
}

TEST_F(NetworkViewTest, OnlyEnabledViewsAreFound)
{
    NetworkView& view = MakeView();
    manager->SetViewID(view, NetworkViewID::Allocated(7));
    EXPECT_EQ(manager->FindNetworkView(NetworkViewID::Allocated(7)), &view);
    view.SetEnabled(false);
    // Capturing starts after the successful lookup, so the message can only come from the disabled
    // case.
    LogCapture log;
    EXPECT_EQ(manager->FindNetworkView(NetworkViewID::Allocated(7)), nullptr);
    EXPECT_TRUE(log.Contains("View ID AllocatedID: 7 not found during lookup. Strange behaviour may occur"));
}

TEST_F(NetworkViewTest, SceneIDsTakeTheLevelPrefixWhenLoadedFromAFile)
{
    NetworkView& scene = MakeView();
    NetworkView& allocated = MakeView("Allocated");
    scene.SetViewIDValue(NetworkViewID::Scene(5, 0));
    allocated.SetViewIDValue(NetworkViewID::Allocated(5));
    // Setting the prefix leaves existing IDs alone; FinishLoad applies it. With kDidLoadFromDisk,
    // Scene(5, 0) becomes Scene(5, 3), while an allocated ID stays as it is.
    manager->SetLevelPrefix(3);
    scene.FinishLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(scene.GetViewID(), NetworkViewID::Scene(5, 0)) << "made, not loaded";
    scene.FinishLoad(kDidLoadFromDisk);
    allocated.FinishLoad(kDidLoadFromDisk);
    EXPECT_EQ(scene.GetViewID(), NetworkViewID::Scene(5, 3));
    EXPECT_EQ(allocated.GetViewID(), NetworkViewID::Allocated(5));
}

TEST_F(NetworkViewTest, WhileEditingNewAndDuplicateSceneIDsAreRenumbered)
{
    // The flag must be off before the first view is made, because the scene ID is handed out
    // during creation.
    SetPlayingFlag(false);
    manager->SetDebugLevel(1);
    LogCapture log;
    NetworkView& first = MakeView("First");
    EXPECT_EQ(first.GetViewID(), NetworkViewID::Scene(1, 0));
    EXPECT_TRUE(log.Contains("Allocating scene view ID to new object"));
    NetworkView& copy = MakeView("Copy");
    EXPECT_EQ(copy.GetViewID(), NetworkViewID::Scene(2, 0));
    // SetViewIDValue accepts the duplicate 1 and FinishLoad corrects it. The copy gave up 2 by
    // taking 1, so 2 is free and is assigned again, while the first view keeps its number.
    copy.SetViewIDValue(first.GetViewID());
    copy.FinishLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(log.Contains("Fixing invalid scene view ID SceneID: 1 Level Prefix: 0"));
    EXPECT_EQ(copy.GetViewID(), NetworkViewID::Scene(2, 0));
    EXPECT_EQ(first.GetViewID(), NetworkViewID::Scene(1, 0));
}

}  // namespace
