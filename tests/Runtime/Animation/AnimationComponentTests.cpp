/*
 * Drives an animation component through playing, fading, queueing, clip changes and storage. The
 * component turns its clips into states at the first lookup, and the calls under test then change
 * the enabled flag, weight, fade and time of those states. Queued playback works on clones that
 * borrow curves from their source state, which ties their lifetime to stopping and removal. The
 * remaining tests watch which manager list the component joins as its settings and the play mode
 * change.
 */
#include "Runtime/Animation/Animation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/Animation/AnimationTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// Most tests start from the same three states, so that layer 0 has one playing and one idle state
// and layer 1 has a state that same-layer calls must leave alone.
class AnimationComponentTest : public AnimationTest
{
protected:
    // a (on layer 0, playing fully), b, and c on layer 1.
    Animation& ThreeStates()
    {
        Animation& animation = Component({&Clip("a", 2.0f), &Clip("b", 2.0f), &Clip("c", 2.0f)});
        // Looking up a state also builds them all, so this works straight after the component is
        // made.
        animation.GetState("c")->SetLayer(1);
        animation.Play("a", Animation::kStopSameLayer);
        // A time other than 0 lets tests tell a state that was stopped and rewound from one that
        // is still fading out.
        animation.GetState("a")->SetTime(0.7);
        return animation;
    }
};

TEST_F(AnimationComponentTest, StatesAreBuiltLazilyInClipOrderSkippingMissingClips)
{
    AnimationClip& walk = Clip("Walk", 1.0f);
    AnimationClip& run = Clip("Run", 1.0f);
    run.SetWrapMode(kWrapModePingPong);
    AnimationClip& gone = Clip("Gone", 1.0f);
    Animation& animation = Component({&walk, &gone, &run});
    animation.SetWrapMode(kWrapModeLoop);
    // The clip goes before any state is built, so the component still lists it but finds no object
    // for it.
    DestroyObjectLocked(&gone);
    // Reading the state list does not build it, whereas asking for the count does.
    EXPECT_TRUE(animation.GetStates().empty());

    ASSERT_EQ(animation.GetStateCount(), 2);
    EXPECT_EQ(animation.GetStateAtIndex(0)->GetName(), "Walk");
    // Walk has no wrap mode of its own and takes the component's loop mode. Run sets ping-pong,
    // which wins while the states are being built.
    EXPECT_EQ(animation.GetStateAtIndex(0)->GetWrapMode(), kWrapModeLoop);
    EXPECT_EQ(animation.GetStateAtIndex(1)->GetWrapMode(), kWrapModePingPong);
    EXPECT_EQ(animation.GetState("Missing"), nullptr);

    // The component's wrap mode reaches every state, clip modes included.
    animation.SetWrapMode(kWrapModeOnce);
    EXPECT_EQ(animation.GetState("Run")->GetWrapMode(), kWrapModeOnce);
}

TEST_F(AnimationComponentTest, CrossFadeFadesTheLayerOverTheLength)
{
    Animation& animation = ThreeStates();
    animation.GetState("c")->SetEnabled(true);
    // Gives c full weight without a fade, so a later fade on it can come from nothing but the
    // calls under test.
    animation.GetState("c")->SetWeightImmediate(1.0f, false);
    animation.CrossFade("b", 0.3f, Animation::kStopSameLayer);

    AnimationState& a = *animation.GetState("a");
    AnimationState& b = *animation.GetState("b");
    AnimationState& c = *animation.GetState("c");
    EXPECT_TRUE(b.GetEnabled());
    EXPECT_TRUE(b.IsFading());
    // The weight goes from 0 to 1 in 0.3 s, which is 1 / 0.3, or about 3.333 per second.
    EXPECT_NEAR(b.GetFadeSpeed(), 3.333f, 1e-3f);
    EXPECT_FLOAT_EQ(b.GetAutoFadeOutLength(), 0.3f);
    EXPECT_TRUE(a.IsFading());
    // The old state keeps running while its weight falls and is stopped when the fade ends, so its
    // time is still 0.7 here.
    EXPECT_TRUE(a.GetStopWhenFaded());
    EXPECT_EQ(a.GetTargetWeight(), 0.0f);
    EXPECT_NEAR(a.GetTime(), 0.7, 1e-9);
    EXPECT_FALSE(c.IsFading());

    // The same fade with the wider stop mode now reaches c on layer 1.
    animation.CrossFade("b", 0.3f, Animation::kStopAll);
    EXPECT_TRUE(c.IsFading());
    EXPECT_TRUE(c.GetStopWhenFaded());
}

TEST_F(AnimationComponentTest, AnInstantFadeSwitchesAtOnceAndBlendTouchesOneState)
{
    Animation& animation = ThreeStates();
    // A millisecond is short enough to skip the fade: b gets full weight at once, and a is
    // disabled and rewound from 0.7 to 0.
    animation.CrossFade("b", 0.001f, Animation::kStopSameLayer);
    AnimationState& a = *animation.GetState("a");
    AnimationState& b = *animation.GetState("b");
    EXPECT_EQ(b.GetWeight(), 1.0f);
    EXPECT_FALSE(b.IsFading());
    EXPECT_FALSE(a.GetEnabled());
    EXPECT_EQ(a.GetWeight(), 0.0f);
    EXPECT_EQ(a.GetTime(), 0.0);

    // Going from weight 0 to 0.5 in 0.2 s gives a speed of 2.5. Unlike a cross fade, a blend
    // leaves the other states as they are.
    animation.Blend("c", 0.5f, 0.2f);
    AnimationState& c = *animation.GetState("c");
    EXPECT_TRUE(c.GetEnabled());
    EXPECT_EQ(c.GetTargetWeight(), 0.5f);
    EXPECT_FLOAT_EQ(c.GetFadeSpeed(), 2.5f);
    EXPECT_EQ(b.GetWeight(), 1.0f);
    EXPECT_FALSE(b.IsFading());
}

TEST_F(AnimationComponentTest, QueuedClonesShareTheirSourceAndLeaveWithStop)
{
    Animation& animation = ThreeStates();
    AnimationState& a = *animation.GetState("a");
    // With curves in place before cloning, the test can see that the clone points to the same ones
    // without owning them.
    a.AllocateCurves(2);
    // This mode waits for the others to finish, so the clone is put in the queue and does not
    // start yet.
    AnimationState* clone = animation.CrossFadeQueued("a", 0.5f, Animation::kCompleteOthers, Animation::kStopSameLayer);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetName(), "a - Queued Clone");
    EXPECT_EQ(clone->GetParentName(), "a");
    EXPECT_TRUE(clone->IsClone());
    EXPECT_EQ(clone->GetCurves(), a.GetCurves());
    EXPECT_FALSE(clone->OwnsCurves());
    ASSERT_EQ(animation.GetQueue().size(), 1u);
    EXPECT_EQ(animation.GetQueue()[0].fadeLength, 0.5f);
    EXPECT_FALSE(animation.IsPlaying("b"));

    // Stopping by the source's name also drops the queue entries of its clones.
    animation.Stop("a");
    EXPECT_TRUE(animation.GetQueue().empty());
    // The clone never started: it stays, stopped, and is not marked.
    EXPECT_EQ(animation.GetStateCount(), 4);
    EXPECT_FALSE(clone->IsMarkedForRemoval());

    // A clone started at once plays for its source's name; stopping marks it.
    AnimationState* now = animation.PlayQueued("b", Animation::kPlayNow, Animation::kStopSameLayer);
    ASSERT_NE(now, nullptr);
    // Playing now skips the queue, so the clone is enabled as soon as the call returns.
    EXPECT_TRUE(now->GetEnabled());
    EXPECT_TRUE(animation.IsPlaying("b"));
    // The clone plays on the layer of its source, b, which is 0.
    EXPECT_TRUE(animation.IsPlayingLayer(0));
    EXPECT_FALSE(animation.IsPlayingLayer(1));
    animation.Stop("b");
    // The stopped clone is marked and not destroyed on the spot, so the pointer can still be read
    // here.
    EXPECT_TRUE(now->IsMarkedForRemoval());
    // State a was stopped earlier, so with this clone stopped nothing is left playing.
    EXPECT_FALSE(animation.IsPlaying());
}

TEST_F(AnimationComponentTest, PlayWithQueueModeQueuesAndCrossFadeDropsTheLayersQueue)
{
    Animation& animation = ThreeStates();
    EXPECT_TRUE(animation.Play("b", Animation::kPlayQueued));
    ASSERT_EQ(animation.GetQueue().size(), 1u);
    // Kept before the cross fade empties the queue. The clone itself remains as a state and is
    // just marked for removal.
    AnimationState* clone = animation.GetQueue()[0].state;
    animation.CrossFade("a", 0.0f, Animation::kStopSameLayer);
    EXPECT_TRUE(animation.GetQueue().empty());
    EXPECT_TRUE(clone->IsMarkedForRemoval());
}

TEST_F(AnimationComponentTest, MissingAndForeignStatesAreReported)
{
    Animation& animation = ThreeStates();
    Animation& other = Component({&Clip("x", 1.0f)});
    // A valid state, but one that belongs to the other component.
    AnimationState& foreign = *other.GetState("x");
    const std::string missing = "The animation state nope could not be played because it couldn't be found!\nPlease "
                                "attach an animation clip with the name 'nope' or call this function only for "
                                "existing animations.";
    const std::string notAttached = "The animation state x could not be played because it is not attached to the "
                                    "animation component!\nYou have to provide an animation state that is attached to "
                                    "the same animation component.";
    LogCapture log;
    // Play returns true even for an unknown name, so the caller learns of the failure from the
    // log. The queued call below returns null instead.
    EXPECT_TRUE(animation.Play("nope", Animation::kStopSameLayer));
    EXPECT_TRUE(log.Contains(missing));
    EXPECT_EQ(animation.CrossFadeQueued("nope", 0.1f, 0, 0), nullptr);
    EXPECT_EQ(log.Count(), 2u);

    // The foreign state is refused before anything is touched. Otherwise the stop-all mode would
    // have faded out a.
    animation.CrossFade(foreign, 0.2f, Animation::kStopAll, true);
    EXPECT_TRUE(log.Contains(notAttached));
    EXPECT_EQ(animation.QueueCrossFade(foreign, 0.2f, 0, 0), nullptr);
    EXPECT_TRUE(animation.GetState("a")->GetEnabled());
    EXPECT_FALSE(animation.GetState("a")->IsFading());
    EXPECT_FALSE(foreign.GetEnabled());
}

TEST_F(AnimationComponentTest, TheDefaultClipPlaysWhenItHasAState)
{
    AnimationClip& idle = Clip("Idle", 1.0f);
    Animation& animation = Component({&idle});
    // The clip is attached, but no default has been chosen yet, so there is nothing to play.
    EXPECT_FALSE(animation.PlayDefaultAnimation(Animation::kStopAll));
    animation.SetClip(&idle);
    EXPECT_TRUE(animation.PlayDefaultAnimation(Animation::kStopAll));
    EXPECT_TRUE(animation.IsPlaying("Idle"));

    // This clip is the default but is not in the component's list, so it has no state to play.
    animation.SetClip(&Clip("Elsewhere", 1.0f));
    LogCapture log;
    EXPECT_FALSE(animation.PlayDefaultAnimation(Animation::kStopAll));
    EXPECT_TRUE(log.Contains("Default clip could not be found in attached animations list."));
}

TEST_F(AnimationComponentTest, AddClipUsesTheClipOrACutCopyAndReplacesByName)
{
    AnimationClip& walk = Clip("Walk", 2.0f);
    // At 10 samples per second, frames 10 to 20 used below make a cut of exactly one second.
    walk.SetSampleRate(10.0f);
    Animation& animation = Component({&walk});
    // Without a cut the component refers to the clip itself, not to a copy.
    EXPECT_EQ(animation.GetClips()[0].Resolve(), &walk);
    ASSERT_EQ(animation.GetStateCount(), 1);

    // The name is already taken, so the cut copy replaces the clip in its slot and the state is
    // rebuilt for it. Both counts stay at 1, and the state's length drops from 2 s to 1 s.
    animation.AddClip(walk, "Walk", 10, 20);
    AnimationClip* cut = animation.GetClips()[0].Resolve();
    ASSERT_NE(cut, nullptr);
    EXPECT_NE(cut, &walk);
    EXPECT_STREQ(cut->GetName(), "Walk");
    EXPECT_FLOAT_EQ(cut->GetTimeRange().second, 1.0f);
    ASSERT_EQ(animation.GetStateCount(), 1);
    EXPECT_EQ(animation.GetState("Walk")->GetClip(), cut);
    EXPECT_FLOAT_EQ(animation.GetState("Walk")->GetLength(), 1.0f);

    animation.AddClip(walk, "Stroll");
    EXPECT_EQ(animation.GetClipCount(), 2);
    EXPECT_NE(animation.GetState("Stroll"), nullptr);

    // A clip can be removed by name, as here, or by object, as below, and its state goes with it.
    animation.RemoveClip("Walk");
    EXPECT_EQ(animation.GetClipCount(), 1);
    EXPECT_EQ(animation.GetState("Walk"), nullptr);
    AnimationClip* stroll = animation.GetClips()[0].Resolve();
    animation.RemoveClip(*stroll);
    EXPECT_EQ(animation.GetClipCount(), 0);
    EXPECT_EQ(animation.GetStateCount(), 0);
    // Removal detaches clips without destroying them, so the test disposes of these two itself.
    DestroyObjectLocked(cut);
    DestroyObjectLocked(stroll);
}

TEST_F(AnimationComponentTest, RemovingAClipsSourceStateLeavesItsClonesNoBorrowedCurves)
{
    Animation& animation = ThreeStates();
    // The curves must exist before the clone is made, or it would have nothing to borrow.
    animation.GetState("b")->AllocateCurves(4);
    AnimationState* clone = animation.CrossFadeQueued("b", 0.0f, Animation::kCompleteOthers, 0);
    animation.RemoveClip("b");
    // The source state owned the curves and is gone, so the clone's pointer is cleared instead of
    // being left dangling.
    EXPECT_EQ(clone->GetCurves(), nullptr);
    // The queue entry stays, because the clone does not need its source state in order to exist.
    EXPECT_TRUE(animation.GetQueue().size() == 1u);
}

TEST_F(AnimationComponentTest, RewindAndStopResetTimes)
{
    Animation& animation = ThreeStates();
    // b is not playing, but it has a time to reset. Rewinding a by name must leave it alone, and
    // rewinding without a name must clear it.
    animation.GetState("b")->SetTime(1.0);
    animation.Rewind("a");
    EXPECT_EQ(animation.GetState("a")->GetTime(), 0.0);
    EXPECT_EQ(animation.GetState("b")->GetTime(), 1.0);
    animation.Rewind();
    EXPECT_EQ(animation.GetState("b")->GetTime(), 0.0);
    animation.Stop();
    EXPECT_FALSE(animation.IsPlaying());
}

TEST_F(AnimationComponentTest, ManagerListsHoldOnlyComponentsThatMayPlay)
{
    Animation& playing = Component({&Clip("Walk", 1.0f)});
    EXPECT_FALSE(InRegularList(playing)); // no states yet
    // Called for its side effect: it builds the states, and with them the component may join a
    // list.
    playing.GetStateCount();
    EXPECT_TRUE(InRegularList(playing));
    // The physics setting moves the component from one list to the other, so it is not updated
    // twice.
    playing.SetAnimatePhysics(true);
    EXPECT_TRUE(InPhysicsList(playing));
    EXPECT_FALSE(InRegularList(playing));
    playing.SetEnabled(false);
    EXPECT_FALSE(InPhysicsList(playing));
    playing.SetEnabled(true);
    EXPECT_TRUE(InPhysicsList(playing));

    Animation& hidden = Component({&Clip("Walk", 1.0f)});
    // This component has no visible renderer, so with this culling type it stays off the list even
    // though it has a state.
    hidden.SetCullingType(Animation::kCulling_BasedOnRenderers);
    hidden.GetStateCount();
    EXPECT_FALSE(InRegularList(hidden));

    // The component is enabled and has a state, but its game object is inactive.
    Animation& inactive = Component({&Clip("Walk", 1.0f)}, &MakeGameObject(false));
    inactive.GetStateCount();
    EXPECT_FALSE(InRegularList(inactive));

    // Outside play mode, an active component is listed regardless.
    SetPlayingFlag(false);
    Animation& editing = Component({});
    EXPECT_TRUE(InRegularList(editing));

    DestroyObjectImmediately(playing.GetGameObject());
    EXPECT_FALSE(InPhysicsList(playing));
}

TEST_F(AnimationComponentTest, AwakePlaysTheDefaultClipOnlyInPlayMode)
{
    AnimationClip& idle = Clip("Idle", 1.0f);
    for (bool playing : {false, true})
    {
        SetPlayingFlag(playing);
        Animation& animation = Component({&idle});
        animation.SetClip(&idle);
        // Finishing the load is the step that may start the default clip. The two rounds differ in
        // the playing flag alone, so the outcome has to equal that flag.
        animation.FinishLoad(kDidLoadFromDisk);
        EXPECT_EQ(animation.IsPlaying("Idle"), playing);
    }
}

TEST_F(AnimationComponentTest, DeactivationStopsEverythingAndAsksForRebinding)
{
    Animation& animation = ThreeStates();
    // Leaves one state playing and one clone waiting, so that deactivation has both to clear.
    animation.Play("b", Animation::kPlayQueued);
    animation.GetGameObject()->Deactivate(0);
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_TRUE(animation.GetQueue().empty());
    // Tests the one bit, since other bits in the mask may be set too.
    EXPECT_NE(animation.GetDirtyMask() & Animation::kRebindCurves, 0);
    EXPECT_FALSE(InRegularList(animation));
}

TEST_F(AnimationComponentTest, TheStoredComponentRoundTripsAndReadsItsOldFieldName)
{
    AnimationClip& walk = Clip("Walk", 1.0f);
    Animation& animation = Component({&walk});
    animation.SetClip(&walk);
    animation.SetWrapMode(kWrapModeLoop);
    animation.SetPlayAutomatically(false);
    animation.SetAnimatePhysics(true);
    animation.SetCullingType(Animation::kCulling_BasedOnUserBounds);
    animation.SetLocalBounds(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(animation);

    auto* copy = NewTestObject<Animation>();
    EXPECT_EQ(ReadObjectBytes(*copy, bytes), bytes.size());
    // Writing the copy again and comparing bytes covers the wrap mode and bounds, which are not
    // checked separately.
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
    // The clip is stored as a reference, so the copy finds the same living object and not a
    // duplicate.
    EXPECT_EQ(copy->GetClip(), &walk);
    EXPECT_TRUE(copy->GetAnimatePhysics());
    EXPECT_FALSE(copy->GetPlayAutomatically());
    EXPECT_EQ(copy->GetCullingType(), Animation::kCulling_BasedOnUserBounds);
    DestroyObjectLocked(copy);

    TypeTree tree;
    BuildTypeTree(animation, tree, 0);
    EXPECT_EQ(tree.m_Type, "Animation");
    EXPECT_EQ(tree.m_Version, 3);
    std::vector<std::pair<std::string, std::uint32_t>> fields;
    // Keeps one bit of the flags beside each name and masks out the rest, which this test does not
    // fix.
    for (const TypeTree& field : tree.m_Children)
        fields.emplace_back(field.m_Name, field.m_MetaFlag & 0x800);
    // Both the order of the fields and the bit beside each one must match.
    const std::vector<std::pair<std::string, std::uint32_t>> expected {
        {"m_GameObject", 0},        {"m_Enabled", 0},          {"m_Animation", 0x800}, {"m_Animations", 0x800},
        {"m_WrapMode", 0},          {"m_PlayAutomatically", 0x800}, {"m_AnimatePhysics", 0}, {"m_CullingType", 0},
        {"m_UserAABB", 0}};
    EXPECT_EQ(fields, expected);
    const auto* renames = FindFieldRenames("Animation", "m_AnimatePhysics");
    ASSERT_NE(renames, nullptr);
    EXPECT_EQ(renames->count("m_PlayFixedFrameRate"), 1u);
    // This name is not among the nine stored fields above, yet it has an alternative name
    // registered for reading.
    const auto* cullingRenames = FindFieldRenames("Animation", "m_AnimateOnlyIfVisible");
    ASSERT_NE(cullingRenames, nullptr);
    EXPECT_EQ(cullingRenames->count("m_AnimateIfVisible"), 1u);
}
} // namespace
