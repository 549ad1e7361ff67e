/*
 * Tests an animation clip from editing to storage. Curves are set one attribute at a time and
 * gathered into rotation, position, scale and float lists, while events are kept in time order. A
 * static hook records which clip was reported as changed, and the fixture resets that record for
 * each test. The storage tests write a clip to bytes or a file, read it into another clip and
 * compare the two, including compressed, truncated and corrupted data.
 */
#include "Runtime/Animation/AnimationClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/serialize/SerializedFileWriter.h"

namespace
{
// Curves set under this class go to the rotation, position and scale lists; the other component
// classes used here land in the float list.
constexpr int kTransformClass = Transform::kClassID;

AnimationCurve FloatKeys(std::initializer_list<std::pair<float, float>> keys)
{
    std::vector<Keyframe> frames;
    for (const auto& [time, value] : keys)
        frames.emplace_back(time, value);
    AnimationCurve curve;
    curve.Assign(frames.data(), frames.data() + frames.size());
    return curve;
}

// The function name matters just where two events share a time and must be told apart.
AnimationEvent EventAt(float time, const char* function = "Step")
{
    AnimationEvent event;
    event.time = time;
    event.functionName = function;
    return event;
}

// Calls the clip-modified hook saw, with the clip it named.
struct HookCalls
{
    // The hook is a plain function without an object to record into, so the list is static and
    // outlives a single test.
    static inline std::vector<AnimationClip*> clips;
    static void Record(AnimationClip* clip, AnimationClip::UserList&) { clips.push_back(clip); }
};

class AnimationClipTest : public ::testing::Test
{
protected:
    AnimationClipTest()
    {
        // Entries left by an earlier test, including those from destroying its clips, are dropped
        // before the hook goes in.
        HookCalls::clips.clear();
        AnimationClip::SetClipModifiedHook(&HookCalls::Record);
    }
    ~AnimationClipTest() override
    {
        // The hook is still installed here, so these destructions are recorded too; it is removed
        // afterwards so that it does not outlast the fixture.
        for (AnimationClip* clip : m_Clips)
            DestroyObjectLocked(clip);
        AnimationClip::SetClipModifiedHook(nullptr);
    }
    // The fixture keeps the clip and destroys it at the end. A test that destroys a clip itself
    // must therefore create it another way, or it would be destroyed twice.
    AnimationClip& NewClip(const char* name = "Walk")
    {
        m_Clips.push_back(NewTestObject<AnimationClip>());
        m_Clips.back()->SetName(name);
        // As after loading or creation.
        m_Clips.back()->FinishLoad(0);
        return *m_Clips.back();
    }
    // Rotation, position and float curves keyed every 1/30 s over 1 s.
    AnimationClip& KeyedClip()
    {
        AnimationClip& clip = NewClip();
        clip.SetSampleRate(30.0f);
        std::vector<Keyframe> keys;
        // Both ends are included, which gives 31 keys from 0 to 1 second.
        for (int frame = 0; frame <= 30; ++frame)
            keys.emplace_back(frame / 30.0f, std::sin(frame / 10.0f));
        AnimationCurve curve;
        curve.Assign(keys.data(), keys.data() + keys.size());
        // The x and w components share one rotation curve, so the finished clip has one rotation,
        // one position and one float curve.
        for (const char* attribute : {"m_LocalRotation.x", "m_LocalRotation.w", "m_LocalPosition.y"})
            clip.SetCurve("Hips", kTransformClass, 0, attribute, &curve);
        clip.SetCurve("Hips", 23, 0, "m_Enabled", &curve);
        return clip;
    }

private:
    std::vector<AnimationClip*> m_Clips;
};

TEST_F(AnimationClipTest, TimeRangeSpansCurvesAndEventsOrFallsBackToOneSecond)
{
    AnimationClip& empty = NewClip();
    EXPECT_EQ(empty.GetTimeRange(), std::make_pair(0.0f, 1.0f));
    EXPECT_EQ(empty.GetLength(), 1.0f);

    // A clip made this way is not in the fixture's list, so the test destroys it.
    AnimationClip* scripted = AnimationClip::CreateForScript();
    EXPECT_NE(scripted->GetInstanceID(), 0);
    EXPECT_EQ(scripted->GetTimeRange(), std::make_pair(0.0f, 1.0f));
    EXPECT_EQ(scripted->GetSampleRate(), 60.0f);
    DestroyObjectLocked(scripted);

    AnimationClip& evented = NewClip();
    // With one event and no curves, both ends of the range are 2.5; the one-second fallback does
    // not widen it.
    evented.AddEvent(EventAt(2.5f));
    EXPECT_EQ(evented.GetTimeRange(), std::make_pair(2.5f, 2.5f));

    AnimationClip& keyed = NewClip();
    const AnimationCurve curve = FloatKeys({{0.5f, 1.0f}, {1.5f, 2.0f}});
    keyed.SetCurve("", kTransformClass, 0, "m_LocalPosition.x", &curve);
    // The event lies between the keys and leaves the range at 0.5 to 1.5. The length is the end
    // time, 1.5, rather than the distance of 1.0 between first and last key.
    keyed.AddEvent(EventAt(0.75f));
    EXPECT_EQ(keyed.GetLength(), 1.5f);
    keyed.ClearCurves();
    EXPECT_EQ(keyed.GetTimeRange(), std::make_pair(0.75f, 0.75f));
    EXPECT_EQ(keyed.GetEventCount(), 1u);

    // Removing what is not there is no change: the hook hears nothing.
    HookCalls::clips.clear();
    keyed.SetCurve("Arm", 23, 0, "m_Enabled", nullptr);
    EXPECT_TRUE(HookCalls::clips.empty());
}

TEST_F(AnimationClipTest, EventsGoBeforeTheFirstEventThatIsNotEarlier)
{
    AnimationClip& clip = NewClip();
    for (float time : {0.0f, 1.0f, 2.0f})
        clip.AddEvent(EventAt(time, "Old"));
    // The new event ties with the old one at 1.0 and goes before it, so the order becomes Old 0,
    // New 1, Old 1, Old 2.
    clip.AddEvent(EventAt(1.0f, "New"));
    ASSERT_EQ(clip.GetEventCount(), 4u);
    EXPECT_EQ(clip.GetEvents()[1].functionName, "New");
    EXPECT_EQ(clip.GetEvents()[2].functionName, "Old");
}

TEST_F(AnimationClipTest, SetCurveMergesTransformComponentsAndGuardsWholeCurves)
{
    AnimationClip& clip = NewClip();
    const AnimationCurve curve = FloatKeys({{0.0f, 1.0f}, {1.0f, 3.0f}});
    // The y and x components are set by separate calls but end in one curve for the path. The z
    // component was not set and reads as 0, hence (3, 3, 0) at the second key.
    clip.SetCurve("", kTransformClass, 0, "m_LocalPosition.y", &curve);
    clip.SetCurve("", kTransformClass, 0, "m_LocalPosition.x", &curve);
    ASSERT_EQ(clip.GetPositionCurves().size(), 1u);
    EXPECT_EQ(clip.GetPositionCurves()[0].path, "");
    EXPECT_EQ(clip.GetPositionCurves()[0].curve.GetKey(1).value, Vector3f(3.0f, 3.0f, 0.0f));

    // Gives Arm a rotation curve, so the first case is refused although there is something to
    // remove. Arm has no position curve, yet the second case is refused with a message as well.
    clip.SetCurve("Arm", kTransformClass, 0, "m_LocalRotation.w", &curve);
    // One rejected SetCurve call on the path Arm, with the exact message it must log.
    struct Case
    {
        const char* name;
        int classID;
        const char* attribute;
        bool withCurve;
        std::string error;
    };
    // The messages repeat the attribute as it was passed, so localPosition.z stays without its
    // prefix, but name the whole curve as m_LocalPosition.
    const Case cases[] = {
        {"one rotation component cannot go", kTransformClass, "m_LocalRotation.x", false,
         "Can't remove individual animation rotation curve m_LocalRotation.x you must remove the entire animation "
         "curve with m_LocalRotation."},
        {"one position component cannot go", kTransformClass, "localPosition.z", false,
         "Can't remove individual position animation curve localPosition.z you must remove the entire animation "
         "curve with m_LocalPosition."},
        {"a scale without a component", kTransformClass, "m_LocalScale", true,
         "Can't assign curve because m_LocalScale is not a valid Transform property."},
        {"a type that is no component", -1, "m_Enabled", true,
         "Can't assign curve because the type does not inherit from Component."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // A null curve asks for removal, which is what the first two cases do.
        clip.SetCurve("Arm", c.classID, 0, c.attribute, c.withCurve ? &curve : nullptr);
        // Comparing the whole list also proves that nothing else was logged.
        EXPECT_EQ(log.Messages(), std::vector<std::string> {c.error});
    }
    EXPECT_EQ(clip.GetRotationCurves().size(), 1u);
    EXPECT_EQ(clip.GetPositionCurves().size(), 1u);
    // The rejected scale call leaves an entry without keys behind, so code that walks the scale
    // curves has to cope with an empty curve.
    ASSERT_EQ(clip.GetScaleCurves().size(), 1u);
    EXPECT_EQ(clip.GetScaleCurves()[0].curve.GetKeyCount(), 0);
    EXPECT_TRUE(clip.GetFloatCurves().empty());

    // Without a component suffix the whole rotation curve is meant, and that may be removed. The
    // name is accepted without its m_ prefix.
    clip.SetCurve("Arm", kTransformClass, 0, "localRotation", nullptr);
    EXPECT_TRUE(clip.GetRotationCurves().empty());
}

TEST_F(AnimationClipTest, FloatCurvesAreKeyedByClassPathAttributeAndScript)
{
    AnimationClip& clip = NewClip();
    AnimationCurve first = FloatKeys({{0.0f, 1.0f}});
    first.SetPostInfinity(kWrapModeLoop);
    const AnimationCurve second = FloatKeys({{0.0f, 5.0f}, {2.0f, 6.0f}});
    clip.SetCurve("Body", 23, 0, "m_Enabled", &first);
    clip.SetCurve("Body", 114, 7, "m_Enabled", &first);
    // Class, path, attribute and script match the first call, so that entry is replaced in place:
    // it stays at index 0 and now has two keys. The entry for class 114 and script 7 differs and
    // is untouched.
    clip.SetCurve("Body", 23, 0, "m_Enabled", &second);
    ASSERT_EQ(clip.GetFloatCurves().size(), 2u);
    EXPECT_EQ(clip.GetFloatCurves()[0].curve.GetKeyCount(), 2);
    EXPECT_EQ(clip.GetFloatCurves()[1].classID, 114);
    EXPECT_EQ(clip.GetFloatCurves()[1].script.GetInstanceID(), 7);
    // The curve's wrap setting is taken over along with its keys.
    EXPECT_EQ(clip.GetFloatCurves()[1].curve.GetPostInfinity(), kWrapModeLoop);
    // Removal needs the same four-part match, so the entry for class 114 survives and moves to
    // index 0.
    clip.SetCurve("Body", 23, 0, "m_Enabled", nullptr);
    ASSERT_EQ(clip.GetFloatCurves().size(), 1u);
    EXPECT_EQ(clip.GetFloatCurves()[0].classID, 114);
}

TEST_F(AnimationClipTest, TheHookHearsChangesWithTheClipAndTheDestructionWithNone)
{
    // Created without NewClip because the test destroys the clip itself to see that report.
    AnimationClip* clip = NewTestObject<AnimationClip>();
    clip->FinishLoad(0);
    clip->AddEvent(EventAt(1.0f));
    clip->EnsureQuaternionContinuity();
    clip->SetWrapMode(kWrapModeLoop);
    DestroyObjectLocked(clip);
    // The three entries naming the clip come from the event, the continuity pass and the wrap
    // mode. Destruction adds the null entry, and finishing the load adds none.
    EXPECT_EQ(HookCalls::clips, (std::vector<AnimationClip*> {clip, clip, clip, nullptr}));
}

TEST_F(AnimationClipTest, CroppingKeepsTheFramesFromTimeZeroAndCanCloseTheLoop)
{
    for (bool loop : {false, true})
    {
        SCOPED_TRACE(loop);
        AnimationClip& clip = KeyedClip();
        clip.CropToFrames(20, 10, loop);
        ASSERT_EQ(clip.GetRotationCurves().size(), 1u);
        // Ten frame steps with both ends included leave 11 keys. Closing the loop adds a twelfth,
        // one frame after the last.
        const std::size_t keys = loop ? 12 : 11;
        const AnimationCurveQuat& rotation = clip.GetRotationCurves()[0].curve;
        const AnimationCurveVec3& position = clip.GetPositionCurves()[0].curve;
        const AnimationCurve& value = clip.GetFloatCurves()[0].curve;
        for (int count : {rotation.GetKeyCount(), position.GetKeyCount(), value.GetKeyCount()})
            EXPECT_EQ(count, static_cast<int>(keys));
        // The kept keys are shifted so that the first lies at time 0, wherever the cut began.
        EXPECT_EQ(value.GetKey(0).time, 0.0f);
        EXPECT_EQ(value.GetInternalPreInfinity(), AnimationCurve::kInternalClamp);
        EXPECT_EQ(rotation.GetInternalPostInfinity(), AnimationCurveQuat::kInternalClamp);
        if (loop)
        {
            // The extra key sits at 11/30 s and repeats the first key's value, so playback returns
            // to its starting pose without a jump.
            EXPECT_NEAR(value.GetKey(11).time, 11.0f / 30.0f, 1e-6f);
            EXPECT_EQ(value.GetKey(11).value, value.GetKey(0).value);
            EXPECT_EQ(position.GetKey(11).value, position.GetKey(0).value);
        }
    }

    AnimationClip& single = NewClip();
    // Cropping a curve with a single key removes the curve from the clip altogether.
    const AnimationCurve one = FloatKeys({{0.5f, 1.0f}});
    single.SetCurve("", 23, 0, "m_Enabled", &one);
    single.CropToFrames(0, 30, false);
    EXPECT_TRUE(single.GetFloatCurves().empty());
}

TEST_F(AnimationClipTest, StoresItsElevenFieldsAndRoundTripsThroughAFile)
{
    AnimationClip& clip = KeyedClip();
    clip.AddEvent(EventAt(0.25f, "Footstep"));
    // The second event gets values in its data, number and option fields, so losing one of them
    // shows in the byte comparison below.
    AnimationEvent second = EventAt(0.5f, "Land");
    second.data = "heavy";
    second.floatParameter = 2.5f;
    second.intParameter = 3;
    second.messageOptions = 1;
    clip.AddEvent(second);
    // The source curve belongs to the clip's own float list, which a scale assignment does not
    // change, so the pointer holds for the call.
    clip.SetCurve("Hips", kTransformClass, 0, "m_LocalScale.z", &clip.GetFloatCurves()[0].curve);
    clip.SetWrapMode(kWrapModePingPong);
    clip.SetBounds(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));

    TypeTree tree;
    BuildTypeTree(clip, tree, 0);
    EXPECT_EQ(tree.m_Name, "Base");
    EXPECT_EQ(tree.m_Type, "AnimationClip");
    EXPECT_EQ(tree.m_Version, 3);
    std::vector<std::string> names;
    for (const TypeTree& field : tree.m_Children)
        names.push_back(field.m_Name);
    // The order is compared as well as the names, because fields are stored one after another in
    // this order.
    EXPECT_EQ(names, (std::vector<std::string> {"m_Name", "m_Compressed", "m_RotationCurves",
                                                "m_CompressedRotationCurves", "m_PositionCurves", "m_ScaleCurves",
                                                "m_FloatCurves", "m_SampleRate", "m_WrapMode", "m_Bounds",
                                                "m_Events"}));
    // An array's element type sits two levels below its field, under Array and then data.
    const TypeTree* floatCurve = FindFieldByPath(tree, "m_FloatCurves.Array.data");
    ASSERT_NE(floatCurve, nullptr);
    std::vector<std::string> floatFields;
    for (const TypeTree& field : floatCurve->m_Children)
        floatFields.push_back(field.m_Name);
    EXPECT_EQ(floatFields, (std::vector<std::string> {"curve", "attribute", "path", "classID", "script"}));
    // The renames are the other names under which stored data may hold the field.
    const auto* renames = FindFieldRenames("AnimationClip", "m_Compressed");
    ASSERT_NE(renames, nullptr);
    EXPECT_EQ(renames->count("m_UseCompression"), 1u);

    quorva::test::TemporaryDirectory folder;
    const std::string path = folder.file("clip.assets");
    SerializedFileWriter writer;
    // The number 1 is the object's ID within the file, and the lookup below asks for the same one.
    writer.AddObject(clip, 1);
    ASSERT_TRUE(writer.WriteToFile(path));
    PathNamePersistentManager manager {2};
    // The path and file ID become an instance ID, and resolving that brings the object in from the
    // file. The cast gives null if the object has another type.
    auto* loaded = DynamicCast<AnimationClip>(ResolveObjectReference(manager.GetInstanceIDFromPathAndFileID(path, 1)));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetEventCount(), 2u);
    EXPECT_EQ(loaded->GetEvents()[1].data, "heavy");
    EXPECT_EQ(loaded->GetWrapMode(), kWrapModePingPong);
    // Writing both clips again and comparing the bytes covers the stored fields that are not
    // checked one by one.
    SerializedFileWriter again;
    again.AddObject(*loaded, 1);
    SerializedFileWriter first;
    first.AddObject(clip, 1);
    EXPECT_EQ(again.Write(), first.Write());
    // The loaded clip is not in the fixture's list and has to be unloaded here.
    UnloadObject(loaded->GetInstanceID());
}

TEST_F(AnimationClipTest, CompressedClipsStoreQuantisedRotationsAndLeaveTheirCurvesAlone)
{
    AnimationClip& clip = NewClip("Wave");
    clip.SetCompressed(true);
    // The third time does not survive exactly. As a float, 0.53 lies just below 0.53, so cutting
    // it to whole hundredths gives 0.52 when the clip is read back.
    const AnimationCurve times = FloatKeys({{0.0f, 1.0f}, {0.5f, 1.0f}, {0.53f, 1.0f}, {1.0f, 1.0f}});
    clip.SetCurve("Arm", kTransformClass, 0, "m_LocalRotation.w", &times);
    // The key at -0.5 is set on two paths, yet one warning is expected: it is reported once per
    // write, not once per curve.
    const AnimationCurve early = FloatKeys({{-0.5f, 1.0f}, {0.5f, 1.0f}});
    clip.SetCurve("Hand", kTransformClass, 0, "m_LocalRotation.w", &early);
    clip.SetCurve("Finger", kTransformClass, 0, "m_LocalRotation.w", &early);
    // Taken before the write, to show that compressing works on the side and leaves the clip's own
    // curves as they were.
    const AnimationClip::QuaternionCurves before = clip.GetRotationCurves();

    LogCapture log;
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(clip);
    EXPECT_EQ(log.Messages(),
              std::vector<std::string> {"Animation Clip Wave contains negative time keys. This may cause your animation "
                                        "to look wrong, as negative time keys are not supported in compressed "
                                        "animation clips!"});
    // The name "Wave", the flag with its padding, the empty plain array and
    // the three compressed curves.
    ASSERT_GT(bytes.size(), 20u);
    // The name takes four length bytes and four letters, so the flag is byte 8 and padding fills
    // up to byte 12.
    EXPECT_EQ(bytes[8], 1);
    // Two four-byte counts, lowest byte first: 0 plain rotation curves, then 3 compressed ones.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 12, bytes.begin() + 20),
              (std::vector<std::uint8_t> {0, 0, 0, 0, 3, 0, 0, 0}));
    EXPECT_EQ(clip.GetRotationCurves().size(), before.size());
    EXPECT_EQ(clip.GetRotationCurves()[1].curve.GetKey(0).time, -0.5f);

    AnimationClip& read = NewClip();
    // The returned count equals the size, so reading used up exactly what writing produced.
    EXPECT_EQ(ReadObjectBytes(read, bytes), bytes.size());
    ASSERT_EQ(read.GetRotationCurves().size(), 3u);
    EXPECT_EQ(read.GetRotationCurves()[0].path, "Arm");
    EXPECT_EQ(read.GetRotationCurves()[2].path, "Finger");
    std::vector<float> keyTimes;
    for (const KeyframeQuat& key : read.GetRotationCurves()[0].curve.GetArray())
        keyTimes.push_back(key.time);
    EXPECT_EQ(keyTimes, (std::vector<float> {0.0f, 0.5f, 0.52f, 1.0f}));
    // A negative time is stored as 0, whereas the source clip still has -0.5.
    EXPECT_EQ(read.GetRotationCurves()[1].curve.GetKey(0).time, 0.0f);
    // Quantised rotations come back close to the original rather than equal, hence the tolerance.
    EXPECT_NEAR(read.GetRotationCurves()[0].curve.GetKey(0).value.w, 1.0f, 1e-5f);

    // Every write reports again.
    LogCapture again;
    WriteObjectBytes(clip);
    EXPECT_EQ(again.Count(), 1u);
}
} // namespace

namespace
{
TEST_F(AnimationClipTest, DamagedStoredClipsAreReadWithoutACrash)
{
    AnimationClip& clip = KeyedClip();
    clip.SetCompressed(true);
    clip.AddEvent(EventAt(0.5f));
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(clip);
    // The cuts fall early, in the middle and just before the end, so that reading runs out of data
    // at different places.
    for (std::size_t length : {bytes.size() / 3, bytes.size() / 2, bytes.size() - 4})
    {
        SCOPED_TRACE(length);
        AnimationClip& read = NewClip();
        LogCapture log;
        ReadObjectBytes(read, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(length)));
        // The source has one rotation curve, so a damaged copy may yield that one or none.
        EXPECT_LE(read.GetRotationCurves().size(), 1u);
    }

    // A huge element count in the rotation array claims more than the data holds.
    std::vector<std::uint8_t> inflated = bytes;
    // The name Walk also has four letters, so the layout matches the previous test and the
    // compressed count starts at byte 16. Lowest byte first, the four bytes make 0x7FFFFFFF, or
    // 2147483647 curves.
    inflated[12 + 4] = 0xFF;
    inflated[12 + 5] = 0xFF;
    inflated[12 + 6] = 0xFF;
    inflated[12 + 7] = 0x7F;
    AnimationClip& read = NewClip();
    LogCapture log;
    ReadObjectBytes(read, inflated);
    EXPECT_LE(read.GetRotationCurves().size(), 1u);
}
} // namespace
