/*
 * Checks when behaviours join and leave the update, fixed update and late update passes, and that
 * a pass survives changes made to its list while it runs. Behaviours are attached to the fixture's
 * game object and log their calls into passes, so the log shows both who ran and in which order.
 * Each test edits that membership through the enabled switch, the object's activity or
 * destruction, then runs a pass and compares the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/TypeTree.h"
#include "tests/Runtime/GameCode/GameCodeTestSupport.h"
#include "tests/Runtime/GameCode/TestBehaviour.h"

namespace
{
using Passes = std::vector<std::string>;

class BehaviourTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gameObject = NewTestObject<GameObject>();
        gameObject->Activate();
    }
    void TearDown() override
    {
        // Each component is detached before it is destroyed, so the game object holds no pointer
        // to a dead one. Removing index 0 until none is left works for however many a test added.
        while (gameObject->GetComponentCount() > 0)
        {
            Component* component = gameObject->GetComponentAtIndex(0);
            gameObject->RemoveComponentAtIndex(0);
            DestroyObjectLocked(component);
        }
        DestroyObjectLocked(gameObject);
    }

    // Name, key and log are set before the component is attached, because attaching to an active
    // game object joins the passes at once and AddToManager() reads orderKey then. A null owner
    // means the fixture's game object.
    TestBehaviour& Add(const std::string& name, int orderKey = 0, GameObject* owner = nullptr)
    {
        TestBehaviour* behaviour = NewTestObject<TestBehaviour>();
        behaviour->name = name;
        behaviour->orderKey = orderKey;
        behaviour->passLog = &passes;
        (owner != nullptr ? owner : gameObject)->AddComponentInternal(behaviour);
        return *behaviour;
    }

    // Clears the log first, so the result holds this pass alone.
    Passes RunUpdatePass()
    {
        passes.clear();
        GetBehaviourManager()->Update();
        return passes;
    }

    GameObject* gameObject = nullptr;
    Passes passes;
};

TEST_F(BehaviourTest, PassesRunInAscendingOrderKeyThenJoiningOrder)
{
    Add("five", 5);
    Add("minus", -1);
    Add("zero", 0);
    Add("zero2", 0);
    EXPECT_EQ(RunUpdatePass(), (Passes{"U:minus", "U:zero", "U:zero2", "U:five"}));
    passes.clear();
    GetFixedBehaviourManager()->Update();
    GetLateBehaviourManager()->Update();
    // The behaviours have no node in this manager, so running it adds nothing to the log.
    GetUpdateManager()->Update();
    EXPECT_EQ(passes, (Passes{"F:minus", "F:zero", "F:zero2", "F:five", "L:minus", "L:zero", "L:zero2", "L:five"}));
    EXPECT_EQ(RunUpdatePass(), (Passes{"U:minus", "U:zero", "U:zero2", "U:five"}));
}

TEST_F(BehaviourTest, BehavioursDisabledDuringAPassAreNotCalledAgain)
{
    TestBehaviour& first = Add("first");
    TestBehaviour& victim = Add("victim");
    Add("last");
    // The first behaviour removes its own node, on which the walk stands, and one the walk has yet
    // to reach. The walk must still get to "last" and must skip the victim.
    first.onUpdate = [&victim](TestBehaviour& self) {
        self.SetEnabled(false);
        victim.SetEnabled(false);
    };
    EXPECT_EQ(RunUpdatePass(), (Passes{"U:first", "U:last"}));
    EXPECT_EQ(RunUpdatePass(), Passes{"U:last"});
    EXPECT_FALSE(first.IsAddedToManager());
}

TEST_F(BehaviourTest, BehavioursEnabledDuringAPassFirstRunInTheNext)
{
    TestBehaviour& sleeper = Add("sleeper");
    sleeper.SetEnabled(false);
    TestBehaviour& waker = Add("waker");
    waker.onUpdate = [&sleeper](TestBehaviour& self) {
        sleeper.SetEnabled(true);
        // Leaving and joining again in one pass also waits for the next.
        self.SetEnabled(false);
        self.SetEnabled(true);
        self.onUpdate = nullptr;
    };
    EXPECT_EQ(RunUpdatePass(), Passes{"U:waker"});
    // The sleeper comes first although both have key 0: it joined before the waker left and joined
    // again.
    EXPECT_EQ(RunUpdatePass(), (Passes{"U:sleeper", "U:waker"}));
}

TEST_F(BehaviourTest, MembershipFollowsTheEnabledSwitchAndTheGameObjectsActivity)
{
    GameObject* inactive = NewTestObject<GameObject>();
    TestBehaviour& behaviour = Add("b", 0, inactive);
    EXPECT_FALSE(behaviour.IsAddedToManager());
    // Switching on an inactive game object only changes the flag. Joining needs both the switch
    // and an active object, so addCount stays 0 until Activate().
    behaviour.SetEnabled(false);
    behaviour.SetEnabled(true);
    EXPECT_EQ(behaviour.addCount, 0);
    EXPECT_EQ(RunUpdatePass(), Passes{});

    inactive->Activate();
    EXPECT_TRUE(behaviour.IsAddedToManager());
    EXPECT_EQ(RunUpdatePass(), Passes{"U:b"});

    // Setting the current value joins or leaves nothing.
    behaviour.SetEnabled(true);
    EXPECT_EQ(behaviour.addCount, 1);
    EXPECT_EQ(behaviour.removeCount, 0);

    inactive->Deactivate(0);
    EXPECT_EQ(behaviour.removeCount, 1);
    EXPECT_EQ(RunUpdatePass(), Passes{});
    // Deactivating takes the behaviour out of the passes but leaves its own switch on.
    EXPECT_TRUE(behaviour.GetEnabled());

    // TearDown() clears only the fixture's game object, so this one is taken apart by hand,
    // component first.
    inactive->RemoveComponentAtIndex(0);
    DestroyObjectLocked(&behaviour);
    DestroyObjectLocked(inactive);
}

TEST_F(BehaviourTest, BehavioursDestroyedDuringAPassLeaveNoNodeBehind)
{
    TestBehaviour& destroyer = Add("destroyer");
    TestBehaviour& victim = Add("victim");
    TestBehaviour& self = Add("self");
    Add("last");
    destroyer.onUpdate = [this, &victim](TestBehaviour&) {
        // The index is looked up at the time of the call, since earlier removals shift the
        // positions.
        gameObject->RemoveComponentAtIndex(gameObject->GetComponentIndex(&victim));
        DestroyObjectLocked(&victim);
    };
    self.onUpdate = [this](TestBehaviour& me) {
        gameObject->RemoveComponentAtIndex(gameObject->GetComponentIndex(&me));
        DestroyObjectLocked(&me);
    };
    EXPECT_EQ(RunUpdatePass(), (Passes{"U:destroyer", "U:self", "U:last"}));
    destroyer.onUpdate = nullptr;
    EXPECT_EQ(RunUpdatePass(), (Passes{"U:destroyer", "U:last"}));
    passes.clear();
    // The victims were destroyed during the update pass, but each also had a node in the late
    // list; this run shows that those are gone as well.
    GetLateBehaviourManager()->Update();
    EXPECT_EQ(passes, (Passes{"L:destroyer", "L:last"}));
}

TEST_F(BehaviourTest, EnabledSwitchIsStoredAsAnAlignedByte)
{
    TestBehaviour& behaviour = Add("b");
    TypeTree tree;
    BuildTypeTree(behaviour, tree, 0);
    const TypeTree* enabled = FindFieldByPath(tree, "m_Enabled");
    ASSERT_NE(enabled, nullptr);
    EXPECT_EQ(enabled->m_Type, "UInt8");
    // Masking before comparing requires both bits of 257 and ignores other flags.
    EXPECT_EQ(enabled->m_MetaFlag & 257u, 257u);
    EXPECT_NE(FindFieldByPath(tree, "m_GameObject"), nullptr);
}
} // namespace
