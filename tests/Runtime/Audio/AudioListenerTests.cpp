/*
 * Follows a listener from its game object's transform, through the manager, to the kit's listener
 * 0. The tests move transforms, run Update or FixedUpdate on the manager, then read the result
 * with KitListener; the kit sees a move once the matching step has run. The fake clock supplies
 * the inverse frame time that turns a move into a velocity. Other tests cover which enabled
 * listener is active and how filters beside it follow a shutdown and restart.
 */
#include <gtest/gtest.h>

#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "tests/Runtime/Audio/AudioGameObjectTestSupport.h"
#include "tests/Runtime/GameCode/GameCodeTestSupport.h"

// Listeners on game objects beside a started manager, with a clock the test sets.
class AudioListenerTest : public AudioGameObjectTestBase
{
protected:
    static AudioListener& ListenerOf(GameObject& gameObject) { return *gameObject.QueryComponent<AudioListener>(); }
    static Transform& TransformOf(GameObject& gameObject) { return *gameObject.QueryComponent<Transform>(); }

    struct Attributes
    {
        audiokit::Vector position, velocity, forward, up;
    };
    Attributes KitListener() const
    {
        Attributes kit;
        m_Manager->GetSystem().get3DListenerAttributes(0, &kit.position, &kit.velocity, &kit.forward, &kit.up);
        return kit;
    }

    FakeTimeManager m_Time;
};

TEST_F(AudioListenerTest, VelocityComesFromTheMoveSinceEnablingAndDirectionsIgnoreScale)
{
    GameObject& ear = Make("ear", {"Transform"});
    TransformOf(ear).SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    // Added after the first move, so tracking starts at x = 1. The step to 2 is then one unit,
    // times 10 gives a velocity of 10; counting from the origin would give 20.
    AddComponentsByName(ear, {"AudioListener"});
    TransformOf(ear).SetPosition(Vector3f(2.0f, 0.0f, 0.0f));
    // A scale that leaked into the directions would make forward.z and up.y 3 instead of 1.
    TransformOf(ear).SetLocalScale(Vector3f(3.0f, 3.0f, 3.0f));
    m_Time.invDeltaTime = 10.0f;
    m_Manager->Update();
    const Attributes kit = KitListener();
    EXPECT_FLOAT_EQ(kit.position.x, 2.0f);
    EXPECT_FLOAT_EQ(kit.velocity.x, 10.0f);
    EXPECT_FLOAT_EQ(kit.forward.z, 1.0f);
    EXPECT_FLOAT_EQ(kit.up.y, 1.0f);
    EXPECT_EQ(ListenerOf(ear).GetVelocityUpdateMode(), AudioListener::kVelocityUpdateDynamic);

    // Standing still: no velocity.
    m_Manager->Update();
    EXPECT_FLOAT_EQ(KitListener().velocity.x, 0.0f);
}

TEST_F(AudioListenerTest, ARigidBodyAboveMakesTheListenerUpdateInTheFixedStep)
{
    GameObject& body = Make("body", {"Transform", "Rigidbody"});
    GameObject& ear = Make("ear", {"Transform", "AudioListener"});
    TransformOf(ear).SetParent(&TransformOf(body));
    TransformOf(body).SetPosition(Vector3f(0.0f, 5.0f, 0.0f));
    // Resolves the mode to fixed and leaves the position to the fixed step, so the kit still has y
    // = 0 until FixedUpdate sends 5.
    m_Manager->Update();
    EXPECT_EQ(ListenerOf(ear).GetVelocityUpdateMode(), AudioListener::kVelocityUpdateFixed);
    EXPECT_FLOAT_EQ(KitListener().position.y, 0.0f);
    m_Manager->FixedUpdate();
    EXPECT_FLOAT_EQ(KitListener().position.y, 5.0f);

    // Back to automatic: resolved again on the next update.
    ListenerOf(ear).SetVelocityUpdateMode(AudioListener::kVelocityUpdateAuto);
    // Detaching matters as well as the mode: with the body still above it, the listener would
    // resolve to fixed again.
    TransformOf(ear).SetParent(nullptr);
    m_Manager->Update();
    EXPECT_EQ(ListenerOf(ear).GetVelocityUpdateMode(), AudioListener::kVelocityUpdateDynamic);
}

TEST_F(AudioListenerTest, TheLastEnabledListenerIsTheActiveOne)
{
    GameObject& first = Make("first", {"Transform", "AudioListener"});
    GameObject& second = Make("second", {"Transform", "AudioListener"});
    EXPECT_EQ(m_Manager->GetActiveListener(), &ListenerOf(second));
    // The first listener was never disabled, so it takes over; enabling the second again makes it
    // the latest once more.
    ListenerOf(second).SetEnabled(false);
    EXPECT_EQ(m_Manager->GetActiveListener(), &ListenerOf(first));
    ListenerOf(second).SetEnabled(true);
    EXPECT_EQ(m_Manager->GetActiveListener(), &ListenerOf(second));
}

TEST_F(AudioListenerTest, FiltersAddedBesideTheListenerJoinTheMixAndLeaveAtShutdown)
{
    GameObject& ear = Make("ear", {"Transform", "AudioListener"});
    AddComponentsByName(ear, {"AudioChorusFilter"});
    auto& chorus = *ear.QueryComponent<AudioChorusFilter>();
    EXPECT_TRUE(chorus.GetDSP());
    // Shutdown takes the unit but not the component, which is how the restart can give the same
    // filter a unit again.
    m_Manager->ShutdownAudio();
    EXPECT_FALSE(chorus.GetDSP());
    m_Manager->RestartAudioSystem();
    EXPECT_TRUE(chorus.GetDSP());
}
