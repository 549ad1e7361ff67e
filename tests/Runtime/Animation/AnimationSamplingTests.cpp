/*
 * Checks which transform values come out of sampling clips on a small rig, a hero with one child
 * named Bone. Pose builds a clip that holds the bone still, On puts clips on the hero, Weigh
 * enables a state with its weight and layer, and Sample writes the blend that BoneX and
 * ExpectRotation help to check. Tests about passing time move m_Time and run the manager instead
 * of calling Sample. Rig may be called again for an untouched hierarchy; it repoints m_Hero and
 * m_Bone, so pointers taken earlier belong to the old one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/ChannelWrites.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Animation/CurveIdentity.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/NotificationManager.h"
#include "tests/Runtime/Animation/AnimationTestSupport.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{

// Keeps the masks of the transform-changed messages its game object is sent.
class TransformChangeProbe final : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 213;
    static constexpr const char* kClassName = "TransformChangeProbe";
    static constexpr bool kIsAbstract = false;
    TransformChangeProbe(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }

    // Handed to AddTestClass below as the class's initializer, which ties the message handler to
    // this class ID.
    static void InitializeClass()
    {
        RegisterMessageHandler(kClassID, kOnTransformChanged, &Record, kIntMessageParameter);
    }
    static void Record(Object* receiver, int, MessageData& data)
    {
        // The handler is registered for this class's ID, which is what makes the downcast valid.
        // Masks are appended one per message, so tests can see the number of messages as well as
        // their content.
        static_cast<TransformChangeProbe*>(receiver)->masks.push_back(data.GetInt());
    }

    std::vector<int> masks;
};
const int kProbeRegistered = AddTestClass<TransformChangeProbe, &TransformChangeProbe::InitializeClass>();

// A quarter turn about the y axis, about (0, 0.7071, 0, 0.7071).
const Quaternionf kTurned = AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 1.5707964f);

// Keys are taken in the order given, so callers list them by rising time. Slopes stay as the
// keyframe constructor leaves them; Ramp, which needs an even rise, sets its own.
template <class T> AnimationCurveTpl<T> Keys(std::initializer_list<std::pair<float, T>> keys)
{
    std::vector<KeyframeTpl<T>> frames;
    for (const auto& [time, value] : keys)
        frames.emplace_back(time, value);
    AnimationCurveTpl<T> curve;
    curve.Assign(frames.data(), frames.data() + frames.size());
    return curve;
}

// x rising from 0 to 2 over one second.
AnimationCurveVec3 Ramp()
{
    std::vector<KeyframeVec3> frames {KeyframeVec3(0.0f, Vector3f(0.0f, 0.0f, 0.0f)),
                                      KeyframeVec3(1.0f, Vector3f(2.0f, 0.0f, 0.0f))};
    // A slope of 2 at both ends matches a rise of 2 over one second, which makes the curve a
    // straight line: x at time t is 2t, so 1 at 0.5 s.
    for (KeyframeVec3& frame : frames)
        frame.inSlope = frame.outSlope = Vector3f(2.0f, 0.0f, 0.0f);
    AnimationCurveVec3 curve;
    curve.Assign(frames.data(), frames.data() + frames.size());
    return curve;
}

// Compares component by component, so a quaternion and its negative fail here although they are
// the same rotation. Expected values must therefore carry the right sign.
void ExpectRotation(const Quaternionf& actual, const Quaternionf& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
    EXPECT_NEAR(actual.w, expected.w, 1e-5f);
}

class AnimationSamplingTest : public AnimationTest
{
protected:
    void SetUp() override
    {
        AnimationTest::SetUp();
        Rig();
    }
    // A fresh hero with one bone.
    void Rig()
    {
        m_Hero = &MakeGameObject();
        GameObject& bone = CreateGameObject("Bone", {"Transform"});
        m_Bone = bone.QueryComponent<Transform>();
        // The clips address the bone by the path "Bone", so it has to be a child of the hero under
        // that name.
        m_Bone->SetParent(m_Hero->QueryComponent<Transform>());
    }

    // A one-second clip holding the bone at x (and, when given, rotation).
    AnimationClip& Pose(const char* name, float x, const Quaternionf* rotation = nullptr)
    {
        AnimationClip& clip = Clip(name, 1.0f);
        const Vector3f position(x, 0.0f, 0.0f);
        clip.GetPositionCurves().push_back({"Bone", Keys<Vector3f>({{0.0f, position}, {1.0f, position}})});
        if (rotation != nullptr)
            clip.GetRotationCurves().push_back({"Bone", Keys<Quaternionf>({{0.0f, *rotation}, {1.0f, *rotation}})});
        // The curves were pushed straight into the clip's arrays, so the clip has to be told that
        // they changed.
        clip.MarkModified();
        return clip;
    }
    Animation& On(std::initializer_list<AnimationClip*> clips) { return Component(clips, m_Hero); }
    // Enables name at weight on layer.
    AnimationState& Weigh(Animation& animation, const char* name, float weight, int layer = 0)
    {
        AnimationState& state = *animation.GetState(name);
        state.SetEnabled(true);
        state.SetWeight(weight);
        state.SetLayer(layer);
        return state;
    }
    float BoneX() const { return m_Bone->GetLocalPosition().x; }

    GameObject* m_Hero = nullptr;
    Transform* m_Bone = nullptr;
};

// In the first case B weighs nothing, so A poses fully despite its 0.3. With A on the upper layer
// at weight 1 nothing is left for B; at 0.25 the lower layer gets 0.75, giving 0.25 * 2 + 0.75 * 6
// = 5. On one layer the weights are normalised: (0.5 * 2 + 0.25 * 6) / 0.75 = 10/3.
TEST_F(AnimationSamplingTest, LayersAndWeightsShareEachChannel)
{
    struct Case
    {
        const char* what;
        float weightA;
        int layerA;
        float weightB;
        float expected;
    };
    // A holds x 2, B x 6; B is on layer 0.
    for (const Case& c : {Case {"one state poses fully", 0.3f, 0, 0.0f, 2.0f},
                          Case {"the upper layer takes all it asks", 1.0f, 1, 1.0f, 2.0f},
                          Case {"the lower layer gets the rest", 0.25f, 1, 1.0f, 5.0f},
                          Case {"one layer shares by weight", 0.5f, 0, 0.25f, 10.0f / 3.0f}})
    {
        SCOPED_TRACE(c.what);
        // Each case gets a new hierarchy, so no pose or component from the case before can affect
        // it.
        Rig();
        Animation& animation = On({&Pose("A", 2.0f), &Pose("B", 6.0f)});
        Weigh(animation, "A", c.weightA, c.layerA);
        Weigh(animation, "B", c.weightB);
        animation.Sample();
        EXPECT_NEAR(BoneX(), c.expected, 1e-5f);
    }
}

TEST_F(AnimationSamplingTest, RotationsBlendOnTheShorterArc)
{
    const Quaternionf identity = Quaternionf::identity;
    Animation& animation = On({&Pose("A", 0.0f, &identity), &Pose("B", 0.0f, &kTurned)});
    Weigh(animation, "A", 0.5f);
    Weigh(animation, "B", 0.5f);
    animation.Sample();
    // Halfway from no turn to 90 degrees is 45 degrees about y, whose quaternion holds the sine
    // and cosine of 22.5 degrees.
    ExpectRotation(m_Bone->GetLocalRotation(), Quaternionf(0.0f, 0.382683f, 0.0f, 0.923880f));

    // The negated quaternion is the same rotation, but summing the two at equal weights would
    // cancel to zero. The blend has to flip one of them first, and the expected result has the
    // sign of Q.
    const Quaternionf negated = -kTurned;
    Rig();
    Animation& opposite = On({&Pose("Q", 0.0f, &kTurned), &Pose("MinusQ", 0.0f, &negated)});
    Weigh(opposite, "Q", 0.5f);
    Weigh(opposite, "MinusQ", 0.5f);
    opposite.Sample();
    ExpectRotation(m_Bone->GetLocalRotation(), kTurned);
}

TEST_F(AnimationSamplingTest, MoreStatesThanTheCacheHoldsBlendPerChannelAlike)
{
    std::vector<AnimationClip*> clips;
    // The bound is inclusive, so there are 33 clips, S0 to S32, each holding the bone at its own
    // index.
    for (int i = 0; i <= 32; ++i)
        clips.push_back(&Pose(("S" + std::to_string(i)).c_str(), static_cast<float>(i)));
    // The component starts empty because On takes an initializer list, which cannot be made from a
    // vector filled at run time.
    Animation& animation = Component({}, m_Hero);
    for (AnimationClip* clip : clips)
        animation.AddClip(*clip, clip->GetName());
    for (AnimationClip* clip : clips)
        Weigh(animation, clip->GetName(), 1.0f);
    animation.Sample();
    // All states share one layer at equal weight, so the result is the mean of 0 to 32: 528 / 33 =
    // 16.
    EXPECT_NEAR(BoneX(), 16.0f, 1e-5f);
}

TEST_F(AnimationSamplingTest, OnlyAnimatedChannelsWithTwoKeysAreWritten)
{
    AnimationClip& clip = Pose("A", 2.0f);
    // This curve has a single key, so the scale must stay at 1 instead of becoming 5.
    clip.GetScaleCurves().push_back({"Bone", Keys<Vector3f>({{0.0f, Vector3f(5.0f, 5.0f, 5.0f)}})});
    clip.MarkModified();
    // A unit quaternion other than the identity, since 0.36 + 0.64 = 1. The clip has no rotation
    // curve, so sampling must leave it as it is.
    const Quaternionf rotation(0.0f, 0.0f, 0.6f, 0.8f);
    m_Bone->SetLocalRotation(rotation);
    Animation& animation = On({&clip});
    Weigh(animation, "A", 1.0f);
    animation.Sample();
    EXPECT_EQ(BoneX(), 2.0f);
    ExpectRotation(m_Bone->GetLocalRotation(), rotation);
    EXPECT_EQ(m_Bone->GetLocalScale().x, 1.0f);
}

TEST_F(AnimationSamplingTest, AdditiveStatesAddTheirChangeFromTheFirstKey)
{
    AnimationClip& base = Pose("Base", 1.0f);
    AnimationClip& add = Clip("Add", 1.0f);
    // From 0.5 s on the curves hold their final values, so a time in the second half gives an
    // exact change to check: 4 in x and a quarter turn.
    add.GetPositionCurves().push_back(
        {"Bone", Keys<Vector3f>({{0.0f, Vector3f(0.0f, 0.0f, 0.0f)}, {0.5f, Vector3f(4.0f, 0.0f, 0.0f)},
                                 {1.0f, Vector3f(4.0f, 0.0f, 0.0f)}})});
    add.GetRotationCurves().push_back(
        {"Bone", Keys<Quaternionf>({{0.0f, Quaternionf::identity}, {0.5f, kTurned}, {1.0f, kTurned}})});
    add.MarkModified();
    Animation& animation = On({&base, &add});
    Weigh(animation, "Base", 1.0f);
    AnimationState& additive = Weigh(animation, "Add", 0.5f);
    additive.SetBlendMode(1);

    // At its first key the additive state adds nothing.
    animation.Sample();
    EXPECT_NEAR(BoneX(), 1.0f, 1e-5f);
    ExpectRotation(m_Bone->GetLocalRotation(), Quaternionf::identity);

    // At 0.75 s the position differs from the first key by 4. Half weight adds 2 to the base's 1,
    // giving 3, and the quarter turn is halved to 45 degrees, or 0.7854 radians.
    additive.SetTime(0.75);
    animation.Sample();
    EXPECT_NEAR(BoneX(), 3.0f, 1e-5f);
    ExpectRotation(m_Bone->GetLocalRotation(),
                   AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 0.78539816f));
}

TEST_F(AnimationSamplingTest, CurveIdentitiesHashTheirNames)
{
    // The number is pinned so that a change to the hash fails here, even where binding and lookup
    // would still agree with each other.
    EXPECT_EQ(TransformCurveHash("Bone", "m_LocalRotation"), 0x05F528CF);
    EXPECT_EQ(FloatCurveHash("", 1, ""), 2);
}

TEST_F(AnimationSamplingTest, ATransformFieldNamedByAFloatCurveIsNotReadAsAVectorCurve)
{
    // The float curve has the identity of the position curve's channel.
    AnimationClip& clip = Pose("A", 2.0f);
    // The 7 differs from the posed 2, so BoneX would show it if the float curve took over the
    // position channel.
    AnimationCurve floatCurve = Keys<float>({{0.0f, 7.0f}, {1.0f, 7.0f}});
    FloatCurve record;
    record.path = "Bone";
    record.attribute = "m_LocalPosition";
    record.classID = 4;
    record.curve = floatCurve;
    clip.GetFloatCurves().push_back(record);
    Animation& animation = On({&clip});
    Weigh(animation, "A", 1.0f);
    animation.Sample();
    EXPECT_EQ(BoneX(), 2.0f);
}

TEST_F(AnimationSamplingTest, ADestroyedTargetIsUnboundBeforeTheNextSample)
{
    Object* previous = GetGlobalManager(kNotificationManagerSlot);
    auto* notifications = NewTestObject<NotificationManager>();
    SetGlobalManager(kNotificationManagerSlot, notifications);
    Animation& animation = On({&Pose("A", 2.0f)});
    Weigh(animation, "A", 1.0f);
    animation.Sample();
    // The clip has one position curve, hence one bound curve. Without this check the empty list
    // below would prove nothing.
    ASSERT_EQ(animation.GetBoundCurves().size(), 1u);
    // From here on m_Bone points at a destroyed object, so BoneX can no longer be used in this
    // test.
    DestroyObjectImmediately(m_Bone->GetGameObject());
    // Checked before the next Sample, to show that the destruction itself removes the binding and
    // not a later rebind.
    EXPECT_TRUE(animation.GetBoundCurves().empty());
    // The clip still names the missing bone, so this sample has to cope with finding no target and
    // bind nothing.
    animation.Sample();
    EXPECT_TRUE(animation.GetBoundCurves().empty());
    // The previous manager goes back before this one is destroyed, so the slot does not hold a
    // dead object.
    SetGlobalManager(kNotificationManagerSlot, previous);
    DestroyObjectLocked(notifications);
}

TEST_F(AnimationSamplingTest, SampleAnimationPosesOneClipAtItsWrappedTime)
{
    AnimationClip& clip = Clip("Wave", 1.0f);
    clip.GetPositionCurves().push_back({"Bone", Ramp()});
    clip.MarkModified();
    // The clip is posed directly on the hero, without an Animation component. In once mode 2.0 is
    // held at the end, where x is 2; in loop mode 1.5 wraps to 0.5, where x is 1.
    SampleAnimation(*m_Hero, clip, 0.5f, kWrapModeOnce);
    EXPECT_NEAR(BoneX(), 1.0f, 1e-5f);
    SampleAnimation(*m_Hero, clip, 2.0f, kWrapModeOnce);
    EXPECT_NEAR(BoneX(), 2.0f, 1e-5f);
    SampleAnimation(*m_Hero, clip, 1.5f, kWrapModeLoop);
    EXPECT_NEAR(BoneX(), 1.0f, 1e-5f);
}

TEST_F(AnimationSamplingTest, AOnceClipEndsOnItsLastPose)
{
    AnimationClip& clip = Clip("Wave", 1.0f);
    clip.GetPositionCurves().push_back({"Bone", Ramp()});
    clip.MarkModified();
    Animation& animation = On({&clip});
    animation.SetWrapMode(kWrapModeOnce);
    animation.Play("Wave", Animation::kStopSameLayer);
    m_Time.time = 0.5;
    m_Manager->Update();
    EXPECT_NEAR(BoneX(), 1.0f, 1e-5f);
    // This one step passes the end at 1.0. The state stops in it, yet the pose at the end must
    // still be written, or the bone would stay at the x of 1 from the update before.
    m_Time.time = 1.5;
    m_Manager->Update();
    EXPECT_FALSE(animation.IsPlaying());
    EXPECT_NEAR(BoneX(), 2.0f, 1e-5f);
    // Nothing plays any more, so this update must leave the bone where the stop put it.
    m_Time.time = 2.0;
    m_Manager->Update();
    EXPECT_NEAR(BoneX(), 2.0f, 1e-5f);
}

TEST_F(AnimationSamplingTest, ACrossFadeReachesTheNewClipOverItsLength)
{
    const Quaternionf identity = Quaternionf::identity;
    AnimationClip& idle = Pose("idle", 0.0f, &identity);
    AnimationClip& talk = Pose("talk", 0.0f, &kTurned);
    Animation& animation = On({&idle, &talk});
    animation.SetWrapMode(kWrapModeLoop);
    animation.SetClip(&idle);
    animation.PlayDefaultAnimation(Animation::kStopAll);
    m_Time.time = 1.0;
    m_Manager->Update();
    ExpectRotation(m_Bone->GetLocalRotation(), identity);

    animation.CrossFade("talk", 0.3f, Animation::kStopSameLayer);
    // The fade began at 1.0 and lasts 0.3 s, so at 1.15 both clips weigh one half and the bone is
    // turned by 45 degrees. At 1.3 talk has taken over completely.
    m_Time.time = 1.15;
    m_Manager->Update();
    ExpectRotation(m_Bone->GetLocalRotation(), Quaternionf(0.0f, 0.382683f, 0.0f, 0.923880f));
    m_Time.time = 1.3;
    m_Manager->Update();
    ExpectRotation(m_Bone->GetLocalRotation(), kTurned);
    // By now idle has faded out, which disables it and rewinds its time to 0.
    m_Time.time = 1.4;
    m_Manager->Update();
    EXPECT_FALSE(animation.GetState("idle")->GetEnabled());
    EXPECT_EQ(animation.GetState("idle")->GetTime(), 0.0);
}
TEST_F(AnimationSamplingTest, SampledTransformsHearWhichOfTheirPartsChanged)
{
    const Quaternionf rotation = kTurned;
    for (bool animatePhysics : {false, true})
    {
        SCOPED_TRACE(animatePhysics ? "animating physics" : "animating in the frame");
        Rig();
        AnimationClip& clip = Clip("Move", 1.0f);
        const Vector3f position(3.0f, 0.0f, 0.0f);
        clip.GetPositionCurves().push_back({"", Keys<Vector3f>({{0.0f, position}, {1.0f, position}})});
        clip.GetRotationCurves().push_back({"", Keys<Quaternionf>({{0.0f, rotation}, {1.0f, rotation}})});
        clip.MarkModified();
        std::string error;
        auto& probe = *static_cast<TransformChangeProbe*>(
            AddComponent(*m_Hero, TransformChangeProbe::kClassID, nullptr, &error));
        Animation& animation = On({&clip});
        animation.SetAnimatePhysics(animatePhysics);
        Weigh(animation, "Move", 1.0f);
        // Messages from before the sampling, such as those of the set-up, are dropped so that only
        // those sent by Sample are compared.
        probe.masks.clear();
        animation.Sample();
        // Position 1 and rotation 2; 16 tells physics the animation moved it.
        EXPECT_EQ(probe.masks, std::vector<int>({animatePhysics ? 19 : 3}));
    }
}

TEST_F(AnimationSamplingTest, AMixingTransformTakesOnlyItsPartOfTheUpperLayer)
{
    Transform& root = *m_Hero->QueryComponent<Transform>();
    // Pose has already marked the clip, but the root's curve is added afterwards, so it is marked
    // again.
    auto both = [&](const char* name, float rootX, float boneX) -> AnimationClip& {
        AnimationClip& clip = Pose(name, boneX);
        const Vector3f at(rootX, 0.0f, 0.0f);
        clip.GetPositionCurves().push_back({"", Keys<Vector3f>({{0.0f, at}, {1.0f, at}})});
        clip.MarkModified();
        return clip;
    };
    Animation& animation = On({&both("Lower", 1.0f, 2.0f), &both("Upper", 10.0f, 20.0f)});
    Weigh(animation, "Lower", 1.0f, 0);
    // At full weight on the higher layer Upper would take both transforms. Limited to the bone, it
    // gives that its 20, while the root falls through to Lower's 1.
    Weigh(animation, "Upper", 1.0f, 1).AddMixingTransform(*m_Bone, true);
    animation.Sample();
    EXPECT_NEAR(root.GetLocalPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(BoneX(), 20.0f, 1e-5f);
}
} // namespace
