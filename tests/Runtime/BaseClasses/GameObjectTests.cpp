/*
 * Exercises game objects and their components directly: layers, tags, activation, component
 * lookup, repair of damaged lists and serialization. The fixture installs message handlers for a
 * recording component; tests then change an object and compare the shared event list, whose
 * entries give label, event and value in order. AddRecorder empties that list, so events count
 * from the last recorder added. Tests that watch creation itself therefore call CreateComponent
 * directly and see the default label '?'. What the fixture did not create, a test attaches to a
 * game object or frees itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "tests/Runtime/BaseClasses/GameObjectTestClasses.h"
#include "tests/Runtime/BaseClasses/TestClasses.h"
#include "tests/Runtime/Threads/LogCapture.h"

using ::testing::ElementsAre;

namespace
{
// Copies the serialized state of one object into another, as cloning does.
void CopySerializedFields(Object& from, Object& to, std::uint32_t flags)
{
    dynamic_array<std::uint8_t> buffer(kMemDefault);
    MemoryCacheWriter writeCache(buffer);
    // Writer and reader must be given the same flags, or one side would visit fields the other
    // skipped and the values would no longer line up.
    StreamedWriteTransfer write(flags);
    write.GetCachedWriter().InitWrite(writeCache);
    from.VirtualTransfer(write);
    write.GetCachedWriter().FinishWriting();

    MemoryCacheReader readCache(buffer);
    StreamedReadTransfer read(flags);
    read.GetCachedReader().InitRead(readCache, 0, buffer.size());
    to.VirtualTransfer(read);
}

class GameObjectTest : public GameObjectFixture
{
protected:
    void SetUp() override { SetUpRecordingMessageHandlers(); }
};

TEST_F(GameObjectTest, LayerOutOfRangeIsRefusedAndAValidLayerAlwaysNotifies)
{
    GameObject& gameObject = NewGameObject("Layered");
    AddRecorder(gameObject, "r");
    gameObject.SetLayer(4);
    Events().clear();

    for (int badLayer : {32, -1})
    {
        LogCapture log;
        gameObject.SetLayer(badLayer);
        EXPECT_THAT(log.Messages(),
                    ElementsAre("A game object can only be in one layer. The layer needs to be in the range [0...31]"));
    }
    EXPECT_EQ(gameObject.GetLayer(), 4u);
    EXPECT_TRUE(Events().empty());

    gameObject.SetLayer(31);
    gameObject.SetLayer(31);
    EXPECT_EQ(gameObject.GetLayer(), 31u);
    EXPECT_THAT(Events(), ElementsAre("r:OnLayersChanged(0)", "r:OnLayersChanged(0)"));
}

TEST_F(GameObjectTest, SetTagRelinksAtTheEndOfItsActiveListAndNotifies)
{
    GameObject& first = NewGameObject("First");
    GameObject& second = NewGameObject("Second");
    AddRecorder(first, "first");
    GameObjectList& tagged = GetActiveGameObjectLists().tagged;

    first.SetTag(5);
    second.SetTag(5);
    EXPECT_EQ(tagged.front()->GetData(), &first);

    // Setting the same tag again unlinks and appends: the list goes from first, second to second,
    // first, and the recorder is told a second time.
    first.SetTag(5);
    EXPECT_EQ(tagged.front()->GetData(), &second);
    EXPECT_THAT(Events(), ElementsAre("first:OnLayersChanged(0)", "first:OnLayersChanged(0)"));

    // Tag 0 takes an object off the tagged list. That list is global, so entries left behind would
    // upset other tests that look at its front.
    first.SetTag(0);
    second.SetTag(0);
    EXPECT_TRUE(tagged.empty());
}

TEST_F(GameObjectTest, ActivationReachesComponentsOnlyOnAChangeOfState)
{
    GameObject& gameObject = NewGameObject("Switch", false);
    AddRecorder(gameObject, "r");

    gameObject.Deactivate(GameObject::kNormalDeactivate);
    gameObject.Activate();
    gameObject.Activate();
    gameObject.Deactivate(GameObject::kNormalDeactivate);
    // Four calls give two events, because the first Deactivate and the second Activate find the
    // state already as asked. FinishLoad receives 8 on activation, and Deactivate receives 0 here.
    EXPECT_THAT(Events(), ElementsAre("r:FinishLoad(8)", "r:Deactivate(0)"));
    EXPECT_FALSE(gameObject.IsActive());
}

TEST_F(GameObjectTest, PersistentGameObjectsCannotBeActivated)
{
    GameObject& gameObject = NewGameObject("Asset", false);
    gameObject.SetIsPersistent(true);
    LogCapture log;
    gameObject.Activate();
    gameObject.SetIsPersistent(false);
    EXPECT_THAT(log.Messages(), ElementsAre("GameObjects stored in assets can not be made active! (Asset)"));
    EXPECT_FALSE(gameObject.IsActive());
}

TEST_F(GameObjectTest, SetActiveRecursivelyFlagsTheWholeHierarchyBeforeTellingChildrenFirst)
{
    GameObject& parent = NewGameObject("Parent", false);
    GameObject& child = NewGameObject("Child", false);
    child.QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>());
    AddRecorder(parent, "parent");
    AddRecorder(child, "child");
    std::vector<bool> bothActiveWhenTold;
    // Samples both flags at each FinishLoad. All four samples must be true, which means the flags
    // are set across the hierarchy before the first component hears of it.
    RecordingComponent::Observer() = [&](RecordingComponent&, const std::string& event) {
        if (event == "FinishLoad")
            bothActiveWhenTold.push_back(parent.IsActive() && child.IsActive());
    };

    parent.SetActiveRecursively(true);
    // Unlike Activate, a repeated call tells the components again, hence two rounds of child
    // before parent.
    parent.SetActiveRecursively(true);
    EXPECT_THAT(Events(), ElementsAre("child:FinishLoad(8)", "parent:FinishLoad(8)", "child:FinishLoad(8)",
                                      "parent:FinishLoad(8)"));
    EXPECT_THAT(bothActiveWhenTold, ElementsAre(true, true, true, true));

    Events().clear();
    parent.SetActiveRecursively(false);
    EXPECT_THAT(Events(), ElementsAre("child:Deactivate(0)", "parent:Deactivate(0)"));
    EXPECT_FALSE(child.IsActive());
}

TEST_F(GameObjectTest, ComponentOfAnInactiveGameObjectIsFinishedWithoutActivation)
{
    GameObject& gameObject = NewGameObject("Dormant", false);
    auto& recorder = static_cast<RecordingComponent&>(*CreateComponent(gameObject, RecordingComponent::kClassID,
                                                                        nullptr, nullptr));
    recorder.supportedMessages = GameObject::kSupportsWillRenderObject;
    // On an inactive object the first FinishLoad gets 0, where an active one gives 8; the arrival
    // message and the closing FinishLoad(4) are the same in both cases.
    EXPECT_THAT(Events(), ElementsAre("?:FinishLoad(0)", "?:OnDidAddComponent(0)", "?:FinishLoad(4)"));
    // Not computed while inactive, but a reader still gets the components' bits.
    EXPECT_EQ(gameObject.GetSupportedMessages(), static_cast<std::uint32_t>(GameObject::kSupportsWillRenderObject));
}

TEST_F(GameObjectTest, SupportedMessageChangesAreAnnouncedToEveryComponent)
{
    GameObject& gameObject = NewGameObject("Mask");
    RecordingComponent& recorder = AddRecorder(gameObject, "r");
    // Changed after creation, so SetupSupportedMessages has to run before the game object
    // announces it. The second run finds the same mask and announces nothing; the single event
    // carries the new mask, 1.
    recorder.supportedMessages = GameObject::kSupportsCollisionStay;
    gameObject.SetupSupportedMessages();
    gameObject.SetupSupportedMessages();
    EXPECT_THAT(Events(), ElementsAre("r:SupportedMessagesDidChange(1)"));
}

TEST_F(GameObjectTest, LookupsByClassReadTheStoredClassIDs)
{
    GameObject& gameObject = NewGameObject("Lookup");
    Component* plain = CreateComponent(gameObject, Component::kClassID, nullptr, nullptr);
    Transform* transform = gameObject.QueryComponent<Transform>();

    // A base-class query takes the earliest derived entry, even before an exact one.
    EXPECT_EQ(gameObject.QueryComponent(Component::kClassID), transform);
    // The list is Transform at 0 and plain at 1. The exact lookup passes over the Transform, while
    // the derived count takes in both.
    EXPECT_EQ(gameObject.GetComponentExact(Component::kClassID), plain);
    EXPECT_EQ(gameObject.CountDerivedComponents(Component::kClassID), 2);
    EXPECT_EQ(gameObject.GetComponentIndex(plain), 1);
    EXPECT_EQ(gameObject.GetComponentExact(RecordingComponent::kClassID), nullptr);
}

TEST_F(GameObjectTest, NewComponentHearsOfItsOwnArrival)
{
    GameObject& gameObject = NewGameObject("Arrivals");
    AddRecorder(gameObject, "old");
    auto* newcomer = static_cast<RecordingComponent*>(
        CreateComponent(gameObject, RecordingComponent::kClassID, nullptr, nullptr));
    // The new component is already listed when the arrival message goes out, after the older one,
    // and its label is still the default because none has been set.
    EXPECT_THAT(Events(), ElementsAre("?:FinishLoad(8)", "old:OnDidAddComponent(0)", "?:OnDidAddComponent(0)",
                                      "?:FinishLoad(4)"));
    EXPECT_EQ(newcomer->GetGameObject(), &gameObject);
}

TEST_F(GameObjectTest, DetachedComponentIsNamedAfterItsClass)
{
    Component* detached = static_cast<Component*>(
        Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    detached->SetName("Renamed");
    // Without a game object the new name is dropped and the class name is reported; once attached,
    // SetName renames the game object instead.
    EXPECT_STREQ(detached->GetName(), "Transform");
    DestroySingleObject(detached);

    GameObject& gameObject = NewGameObject("Owner");
    gameObject.QueryComponent<Transform>()->SetName("Renamed");
    EXPECT_STREQ(gameObject.GetName(), "Renamed");
}

TEST_F(GameObjectTest, CheckConsistencyRepairsTheComponentList)
{
    GameObject& gameObject = NewGameObject("Broken");
    GameObject& other = NewGameObject("Other");
    Component* lost = CreateComponent(gameObject, Component::kClassID, nullptr, nullptr);
    Component* foreign = CreateComponent(gameObject, RecordingComponent::kClassID, nullptr, nullptr);
    // Listing foreign under other as well leaves gameObject with an entry for a component that now
    // belongs elsewhere.
    other.AddComponentInternal(foreign);
    Component* orphan = CreateComponent(gameObject, Component::kClassID, nullptr, nullptr);
    orphan->SetGameObjectInternal(nullptr);
    Transform* unloadedTransform = gameObject.QueryComponent<Transform>();
    // Redirecting comes before destruction because it needs the live objects' IDs. Afterwards the
    // entries refer to an object that cannot be loaded, and only their stored class IDs remain to
    // name them in the log.
    RedirectReferences(gameObject, lost->GetInstanceID(), kMissingInstanceID);
    RedirectReferences(gameObject, unloadedTransform->GetInstanceID(), kMissingInstanceID);
    DestroySingleObject(lost);
    DestroySingleObject(unloadedTransform);

    LogCapture log;
    gameObject.CheckConsistency();
    EXPECT_THAT(log.Messages(),
                ElementsAre("Component Transform could not be loaded when loading game object. Cleaning up!",
                            "Component Component could not be loaded when loading game object. Cleaning up!",
                            "Failed to load component (RecordingComponent)! Removing it!",
                            "Component (Component) has a broken GameObject reference. Fixing!",
                            "Transform component could not be found on game object. Adding one!"));
    // Of Transform, lost, foreign and orphan only orphan survives, with its link restored; the
    // replacement Transform is appended behind it at index 1.
    ASSERT_EQ(gameObject.GetComponentCount(), 2);
    EXPECT_EQ(gameObject.GetComponentAtIndex(0), orphan);
    EXPECT_EQ(orphan->GetGameObject(), &gameObject);
    EXPECT_EQ(gameObject.GetComponentClassIDAtIndex(1), Transform::kClassID);
    EXPECT_EQ(foreign->GetHideFlags(), 13);
}

TEST_F(GameObjectTest, ComponentNotListedByItsOwnerIsAddedBack)
{
    GameObject& gameObject = NewGameObject("Forgetful");
    Component* component =
        static_cast<Component*>(Object::Produce(Component::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Sets only the component's side of the link, so the owner's list lacks it until
    // CheckConsistency appends it after the Transform, at index 1.
    component->SetGameObjectInternal(&gameObject);
    LogCapture log;
    component->CheckConsistency();
    EXPECT_THAT(log.Messages(), ElementsAre("CheckConsistency: GameObject does not reference component Component. Fixing."));
    EXPECT_EQ(gameObject.GetComponentIndex(component), 1);
}

TEST_F(GameObjectTest, CloneTransferLeavesTheHierarchyLinksAlone)
{
    GameObject& source = NewGameObject("Source");
    source.SetLayer(7);
    GameObject& target = NewGameObject("Target");
    Transform* targetTransform = target.QueryComponent<Transform>();

    // With this flag the target keeps its own component list and back reference while name and
    // layer are copied. The next test copies with no flags and gets the source's Transform in the
    // list.
    CopySerializedFields(source, target, kSkipHierarchyLinks);
    CopySerializedFields(*source.QueryComponent<Transform>(), *targetTransform, kSkipHierarchyLinks);
    EXPECT_STREQ(target.GetName(), "Source");
    EXPECT_EQ(target.GetLayer(), 7u);
    ASSERT_EQ(target.GetComponentCount(), 1);
    EXPECT_EQ(target.GetComponentAtIndex(0), targetTransform);
    EXPECT_EQ(targetTransform->GetGameObject(), &target);
}

TEST_F(GameObjectTest, StreamedGameObjectComesBackWithUnresolvedComponentReferences)
{
    GameObject& source = NewGameObject("Streamed");
    source.SetTag(3);
    GameObject* copy = static_cast<GameObject*>(Object::Produce(GameObject::kClassID, 0, kMemBaseObject,
                                                                kCreateObjectDefault));
    CopySerializedFields(source, *copy, 0);
    EXPECT_STREQ(copy->GetName(), "Streamed");
    EXPECT_EQ(copy->GetTag(), 3);
    EXPECT_TRUE(copy->IsActive());
    ASSERT_EQ(copy->GetComponentCount(), 1);
    EXPECT_EQ(copy->GetComponentAtIndex(0), source.QueryComponent<Transform>());
    source.SetTag(0);
    // Frees the copy alone; its listed Transform belongs to source and is destroyed with it in
    // TearDown.
    DestroySingleObject(copy);
}
} // namespace
