/*
 * Checks how an Animation's culling type decides which box it reports and whether it is advanced
 * at all. The fixture supplies clips with known boxes and child objects that carry a mesh
 * renderer; the tests switch the type on a component, then read back its box, its renderer list
 * and its playback time. The renderer tests set m_Time.time by hand and expect the clip to follow
 * either on m_Manager->Update() or on a visibility callback. They parent the child before
 * switching renderer culling on, because its renderer has to be in the hierarchy when the
 * component takes charge of it.
 */
#include <gtest/gtest.h>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "tests/Runtime/Animation/AnimationTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
// Compares component by component with a tolerance of 1e-5, since boxes that went through a
// transform need not match to the last bit.
void ExpectBox(const AABB& actual, const AABB& expected)
{
    const auto expectNear = [](const Vector3f& a, const Vector3f& b) {
        EXPECT_NEAR(a.x, b.x, 1e-5f);
        EXPECT_NEAR(a.y, b.y, 1e-5f);
        EXPECT_NEAR(a.z, b.z, 1e-5f);
    };
    expectNear(actual.m_Center, expected.m_Center);
    expectNear(actual.m_Extent, expected.m_Extent);
}

class AnimationCullingTest : public AnimationTest
{
protected:
    // The extent is a half size, so the box reaches 1 unit to both sides of the centre: a centre
    // of x = 2 covers x from 1 to 3.
    AnimationClip& Bounded(const char* name, const Vector3f& center)
    {
        AnimationClip& clip = Clip(name, 1.0f);
        clip.SetBounds(AABB(center, Vector3f(1.0f, 1.0f, 1.0f)));
        return clip;
    }
    // The MeshRenderer is what the tests later fetch through its base type Renderer.
    static GameObject& ChildOf(GameObject& parent, const char* name)
    {
        GameObject& child = CreateGameObject(name, {"Transform", "MeshRenderer"});
        child.QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>());
        return child;
    }
};

TEST_F(AnimationCullingTest, ClipBoundsSpanTheClipsAndFollowTheObject)
{
    Animation& animation = Component({&Bounded("a", Vector3f(0.0f, 0.0f, 0.0f)), &Bounded("b", Vector3f(2.0f, 0.0f, 0.0f))});
    animation.SetCullingType(Animation::kCulling_BasedOnClipBounds);
    // The clips cover x from -1 to 1 and from 1 to 3. Their union runs from -1 to 3, which is
    // centre 1 and half size 2.
    ExpectBox(animation.GetLocalBounds(), AABB(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(2.0f, 1.0f, 1.0f)));

    Transform& transform = *animation.GetGameObject()->QueryComponent<Transform>();
    transform.SetLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
    transform.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    // The scale applies before the move: centre 1 * 2 + 10 = 12, and the half sizes double from
    // (2, 1, 1) to (4, 2, 2).
    ExpectBox(animation.GetWorldCullingBounds(), AABB(Vector3f(12.0f, 0.0f, 0.0f), Vector3f(4.0f, 2.0f, 2.0f)));

    // Without clips the box is empty, at the object.
    animation.RemoveClip("a");
    animation.RemoveClip("b");
    ExpectBox(animation.GetWorldCullingBounds(), AABB(Vector3f(10.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)));
}

TEST_F(AnimationCullingTest, LocalBoundsAndTheVisibleOnlyFlagSetTheType)
{
    Animation& animation = Component({&Clip("a", 1.0f)});
    const AABB box(Vector3f(1.0f, 2.0f, 3.0f), Vector3f(4.0f, 5.0f, 6.0f));
    // Setting a box by hand also switches the type, so that the component goes on reporting this
    // box.
    animation.SetLocalBounds(box);
    EXPECT_EQ(animation.GetCullingType(), Animation::kCulling_BasedOnUserBounds);
    EXPECT_EQ(animation.GetLocalBounds(), box);
    animation.SetAnimateOnlyIfVisible(true);
    EXPECT_TRUE(animation.GetAnimateOnlyIfVisible());
    // The user box no longer counts once the flag has changed the type.
    EXPECT_EQ(animation.GetLocalBounds(), AABB::zero);
    animation.SetAnimateOnlyIfVisible(false);
    EXPECT_EQ(animation.GetCullingType(), Animation::kCulling_AlwaysAnimate);
}

TEST_F(AnimationCullingTest, RendererCullingTakesTheRenderersBelowAndStopsWhileNoneIsVisible)
{
    GameObject& hero = MakeGameObject();
    GameObject& arm = ChildOf(hero, "Arm");
    Animation& animation = Component({&Clip("a", 1.0f)}, &hero);
    animation.SetWrapMode(kWrapModeLoop);
    animation.Play("a", Animation::kStopSameLayer);
    animation.SetCullingType(Animation::kCulling_BasedOnRenderers);
    auto* renderer = arm.QueryComponent<Renderer>();
    ASSERT_EQ(animation.GetCullingRenderers().size(), 1u);
    EXPECT_EQ(renderer->GetCullingAnimation(), &animation);
    // The renderer has not been reported visible, so the component stays off the list and the
    // update below leaves its time at 0 although the clock has moved to 0.5.
    EXPECT_FALSE(InRegularList(animation));
    m_Time.time = 0.5;
    m_Manager->Update();
    EXPECT_EQ(animation.GetState("a")->GetTime(), 0.0);

    // The callback is called directly here while the renderer still exists; it alone must empty
    // the list.
    animation.RendererRemoved(*renderer);
    EXPECT_TRUE(animation.GetCullingRenderers().empty());
}

TEST_F(AnimationCullingTest, ARendererBecomingVisibleUpdatesTheComponentAtOnce)
{
    GameObject& hero = MakeGameObject();
    GameObject& arm = ChildOf(hero, "Arm");
    Animation& animation = Component({&Clip("a", 10.0f)}, &hero);
    animation.Play("a", Animation::kStopSameLayer);
    animation.SetCullingType(Animation::kCulling_BasedOnRenderers);
    auto& renderer = *arm.QueryComponent<Renderer>();
    m_Time.time = 0.5;
    m_Manager->Update();
    EXPECT_EQ(animation.GetState("a")->GetTime(), 0.0);

    // No Update() follows this call. The callback itself has to bring the state from 0 to the
    // current 0.5 s, or the object would show an outdated pose when it appears.
    renderer.BecameVisible();
    EXPECT_TRUE(InRegularList(animation));
    EXPECT_NEAR(animation.GetState("a")->GetTime(), 0.5, 1e-6);
    renderer.BecameInvisible();
    EXPECT_FALSE(InRegularList(animation));

    // Destroying the child has to take its renderer off the component's list. The references arm
    // and renderer must not be used after this line.
    DestroyObjectImmediately(&arm);
    EXPECT_TRUE(animation.GetCullingRenderers().empty());
}

TEST_F(AnimationCullingTest, ASecondRendererCullingComponentInAHierarchyTurnsItsCullingOff)
{
    GameObject& hero = MakeGameObject();
    GameObject& arm = ChildOf(hero, "Arm");
    Animation& upper = Component({&Clip("a", 1.0f)}, &hero);
    upper.GetStateCount();
    // The upper component goes first and claims Arm's renderer. The order decides which of the two
    // is turned off.
    upper.SetCullingType(Animation::kCulling_BasedOnRenderers);
    Animation& lower = Component({&Clip("b", 1.0f)}, &arm);
    lower.GetStateCount();
    // The capture has to exist before the call that logs the message.
    LogCapture log;
    lower.SetCullingType(Animation::kCulling_BasedOnRenderers);
    EXPECT_TRUE(log.Contains("Multiple visibility culling animations in the same hierarchy, animation culling for "
                             "animation component in Arm will be turned off."));
    // The refused component falls back to animating all the time, so it joins the regular list,
    // and the renderer stays with the upper one.
    EXPECT_EQ(lower.GetCullingType(), Animation::kCulling_AlwaysAnimate);
    EXPECT_TRUE(lower.GetCullingRenderers().empty());
    EXPECT_TRUE(InRegularList(lower));
    EXPECT_EQ(arm.QueryComponent<Renderer>()->GetCullingAnimation(), &upper);
}
} // namespace
