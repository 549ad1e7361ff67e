/*
 * Puts recorders in place of the navigation internal calls, runs managed cases and compares the
 * calls they made, written out as text, with the expected text. The recorders are registered once
 * per process, while the record of calls and the scripted results are shared by the tests. SetUp
 * therefore empties the record, and TearDown sets the scripted results back to zero. Forwarded
 * ties this together: it runs one case, takes the calls recorded so far and describes them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/managed/support/InternalCallRecorder.h"
#include "tests/managed/support/RecordedCallText.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
// The managed layouts of a point, a hit record and the link data.
struct Floats3
{
    float values[3];
};
// Nine 32-bit words, which is why a hit shows as nine words in the expected texts: three for the
// position, three for the normal, then distance, mask and hit. A text ending in 0x5 0x1 thus has
// mask 5 and hit 1.
struct HitRecord
{
    float position[3];
    float normal[3];
    float distance;
    std::int32_t mask;
    std::int32_t hit;
};
// Ten words returned by value. A scripted result has only 64 bits, so it speaks for the first two
// words alone.
struct LinkRecord
{
    std::int32_t words[10];
};

// A sampling query whose answer has 7 in the hit word.
MonoBoolean SampleWithHitWordSeven(Floats3*, HitRecord* hit, float, int)
{
    *hit = HitRecord{};
    // Nonzero but not 1, so managed code that compared the word with 1 instead of with zero would
    // read this hit as a miss.
    hit->hit = 7;
    return 1;
}

// The navigation calls that the managed members forward to, recording.
void RecordNavigationCalls()
{
    // The initializer of a static local runs once per process, so calling this from every SetUp
    // registers the calls a single time.
    static const bool registered = [] {
        RecordInternalCall<"MirunEngine.NavMeshAgent::Stop", void(MonoObject*, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.NavMeshAgent::INTERNAL_CALL_SetDestination",
                           MonoBoolean(MonoObject*, Floats3*)>();
        RecordInternalCall<"MirunEngine.NavMeshAgent::INTERNAL_get_destination", void(MonoObject*, Floats3*)>();
        RecordInternalCall<"MirunEngine.NavMeshAgent::INTERNAL_set_destination", void(MonoObject*, Floats3*)>();
        RecordInternalCall<"MirunEngine.NavMeshAgent::INTERNAL_get_velocity", void(MonoObject*, Floats3*)>();
        RecordInternalCall<"MirunEngine.NavMeshAgent::INTERNAL_set_nextPosition", void(MonoObject*, Floats3*)>();
        RecordInternalCall<"MirunEngine.NavMeshAgent::INTERNAL_get_steeringTarget", void(MonoObject*, Floats3*)>();
        RecordInternalCall<"MirunEngine.NavMeshAgent::INTERNAL_CALL_Move", void(MonoObject*, Floats3*)>();
        RecordInternalCall<"MirunEngine.NavMeshAgent::INTERNAL_CALL_Raycast",
                           MonoBoolean(MonoObject*, Floats3*, HitRecord*)>();
        RecordInternalCall<"MirunEngine.NavMeshAgent::SetPath", MonoBoolean(MonoObject*, MonoObject*)>();
        RecordInternalCall<"MirunEngine.NavMeshAgent::CopyPathTo", void(MonoObject*, MonoObject*)>();
        RecordInternalCall<"MirunEngine.NavMeshAgent::INTERNAL_CALL_CalculatePathInternal",
                           MonoBoolean(MonoObject*, Floats3*, MonoObject*)>();
        RecordInternalCall<"MirunEngine.NavMeshAgent::GetCurrentOffMeshLinkDataInternal", LinkRecord(MonoObject*)>();
        RecordInternalCall<"MirunEngine.OffMeshLinkData::GetOffMeshLinkInternal", MonoObject*(int)>();
        RecordInternalCall<"MirunEngine.NavMesh::INTERNAL_CALL_Raycast",
                           MonoBoolean(Floats3*, Floats3*, HitRecord*, int)>();
        RecordInternalCall<"MirunEngine.NavMesh::INTERNAL_CALL_CalculatePathInternal",
                           MonoBoolean(Floats3*, Floats3*, int, MonoObject*)>();
        // The path's constructor is an internal call itself, so each path a case makes shows up as
        // .ctor in the expected texts.
        RecordInternalCall<"MirunEngine.NavMeshPath::.ctor", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.NavMeshPath::CalculateCornersInternal", MonoArray*(MonoObject*)>();
        RecordInternalCall<"MirunEngine.NavMeshPath::DestroyNavMeshPath", void(MonoObject*)>();
        // Registered directly instead of through a recorder, so sampling queries leave no trace in
        // the recorded calls.
        RegisterInternalCall("MirunEngine.NavMesh::INTERNAL_CALL_SamplePosition",
                             reinterpret_cast<const void*>(&SampleWithHitWordSeven));
        return true;
    }();
    (void)registered;
}

// A point as the call descriptions print it: the bits of each float in hex, so 1.0f reads
// 0x3F800000. Comparing bits also tells apart values that float comparison cannot, such as NaNs.
std::string Point(float x, float y, float z)
{
    return "[" + FloatHex(x) + " " + FloatHex(y) + " " + FloatHex(z) + "]";
}

// The navigation calls only: finalizers of other areas' objects may record
// at any time.
std::vector<RecordedCall> NavigationCalls()
{
    std::vector<RecordedCall> own;
    // Taking the calls empties the record, so calls of other areas are dropped here and do not
    // turn up in a later description. The first prefix also covers the agent and path classes.
    for (RecordedCall& call : TakeRecordedCalls())
        if (call.name.starts_with("MirunEngine.NavMesh") || call.name.starts_with("MirunEngine.OffMeshLink"))
            own.push_back(std::move(call));
    return own;
}

class NavigationForwarding : public testing::Test
{
protected:
    void SetUp() override
    {
        // Called for its effect, before any internal call is registered; the returned manager is
        // not needed here.
        GetTestMonoManager();
        RecordNavigationCalls();
        // Throws away what earlier tests or late finalizers recorded.
        TakeRecordedCalls();
        m_Agent = NewEngineObject("NavMeshAgent");
    }
    void TearDown() override
    {
        // Scripted results outlast the test that set them. Without this, later tests would get
        // this test's link words, or a pointer to one of its arrays.
        ScriptRecordedResult("MirunEngine.NavMeshAgent::GetCurrentOffMeshLinkDataInternal", std::uint64_t {0});
        ScriptRecordedResult("MirunEngine.NavMeshPath::CalculateCornersInternal", std::uint64_t {0});
    }

    // Runs the case and describes what it passed on; the agent shows as "first".
    std::string Forwarded(const char* method, std::initializer_list<void*> arguments = {})
    {
        MonoClass* cases = GetTestMonoManager().FindClassInAssemblies("NavigationForwarding", "");
        // A failing case is reported without stopping, and its calls are still taken, so they
        // cannot spill into the next description. Objects other than the agent show as "other".
        EXPECT_EQ(RunManagedCase(cases, method, arguments), "") << method;
        return DescribeRecordedCalls(NavigationCalls(), {m_Agent, nullptr});
    }
    std::string OnAgent(const char* method) { return Forwarded(method, {m_Agent}); }

    MonoObject* m_Agent = nullptr;
};

// One managed case and the calls it should make, joined by "; " in order. An empty text means that
// the case must make no navigation call.
struct ForwardingRow
{
    const char* method;
    std::string expected;
};

TEST_F(NavigationForwarding, AgentMembersForwardWithTheirDefaultsAndPointsByReference)
{
    const std::string point = Point(1, 2, 3);
    const std::string zero = Point(0, 0, 0);
    // The getters pass a zeroed local by reference, and the recorder leaves it as it is, hence the
    // zero points. The odd destination is a NaN with payload bits and two values near the float
    // limits, which must arrive bit for bit. Calculating into a null path must stop on the managed
    // side, before any internal call.
    const ForwardingRow rows[] = {
        {"StopDefault", "Stop(first, 0x0)"},
        {"StopUpdates", "Stop(first, 0x1)"},
        {"SetDestination", "INTERNAL_CALL_SetDestination(first, " + point + ")"},
        {"SetOddDestination", "INTERNAL_CALL_SetDestination(first, [" + Hex(0x7FC00123) + " " + FloatHex(3e38f) + " " +
                                   FloatHex(-3e38f) + "])"},
        {"AssignDestination", "INTERNAL_set_destination(first, " + point + ")"},
        {"ReadDestination", "INTERNAL_get_destination(first, " + zero + ")"},
        {"ReadVelocity", "INTERNAL_get_velocity(first, " + zero + ")"},
        {"WriteNextPosition", "INTERNAL_set_nextPosition(first, " + point + ")"},
        {"ReadSteeringTarget", "INTERNAL_get_steeringTarget(first, " + zero + ")"},
        {"MoveBy", "INTERNAL_CALL_Move(first, " + point + ")"},
        {"RaycastTo", "INTERNAL_CALL_Raycast(first, " + point + ", [0x0 0x0 0x0 0x0 0x0 0x0 0x0 0x0 0x0])"},
        {"AssignPath", ".ctor(other); SetPath(first, other)"},
        {"CalculateIntoNull", ""},
    };
    for (const ForwardingRow& row : rows)
        EXPECT_EQ(OnAgent(row.method), row.expected) << row.method;

    // The hit record goes as the caller holds it: a hit set true is the word 1.
    EXPECT_EQ(Forwarded("NavMeshRaycastFromAMarkedHit"),
              "INTERNAL_CALL_Raycast(" + point + ", " + Point(4, 5, 6) +
                  ", [0x0 0x0 0x0 0x0 0x0 0x0 0x0 0x5 0x1], 0x9)");
}

TEST_F(NavigationForwarding, EveryPathReadIsANewPathFilledByTheAgent)
{
    // Two reads give two constructor and copy pairs; a path kept from the first read would show
    // only one.
    EXPECT_EQ(OnAgent("ReadPathTwice"), ".ctor(other); CopyPathTo(first, other); .ctor(other); CopyPathTo(first, other)");
}

TEST_F(NavigationForwarding, LinkDataIsTheAgentsWordsAndNamesItsComponentByID)
{
    // Handed to the case by address, to tell it whether the scripted words or the zeros left by
    // default are to be expected.
    bool scripted = false;
    EXPECT_EQ(Forwarded("LinkData", {m_Agent, &scripted}),
              "GetCurrentOffMeshLinkDataInternal(first); GetOffMeshLinkInternal(0x0)");
    scripted = true;
    // The low half is the first word and the high half the second, so the record starts with 1 and
    // 7. The lookup below still gets 0x0, so the ID it passes is taken from neither of these
    // words.
    ScriptRecordedResult("MirunEngine.NavMeshAgent::GetCurrentOffMeshLinkDataInternal",
                         std::uint64_t {1} | std::uint64_t {7} << 32);
    EXPECT_EQ(Forwarded("LinkData", {m_Agent, &scripted}),
              "GetCurrentOffMeshLinkDataInternal(first); GetOffMeshLinkInternal(0x0)");
}

TEST_F(NavigationForwarding, HitWordsAndRecordLayouts)
{
    // No text is expected even where sampling is used, because SampleWithHitWordSeven does not
    // record.
    EXPECT_EQ(Forwarded("AnyNonzeroHitWord"), "");
    EXPECT_EQ(Forwarded("RecordLayouts"), "");
}

// The corners are asked for once per calculation: only the two path
// calculations and ClearCorners drop the array kept.
TEST_F(NavigationForwarding, CornersAreCachedUntilThePathIsCalculatedAgain)
{
    // Four arrays of different lengths, so each answer is a distinct object. ReadCorners is handed
    // the array it should see, which tells a kept answer from a fresh one.
    MonoClass* vector3 = GetTestMonoManager().GetEngineClass("Vector3");
    MonoArray* answers[] = {mono_array_new(mono_domain_get(), vector3, 1), mono_array_new(mono_domain_get(), vector3, 2),
                            mono_array_new(mono_domain_get(), vector3, 3), mono_array_new(mono_domain_get(), vector3, 4)};
    auto answer = [&](int index) {
        ScriptRecordedResult("MirunEngine.NavMeshPath::CalculateCornersInternal", answers[index]);
    };
    const std::string corners = "CalculateCornersInternal(other)";
    // The later cases are not given a path, so they work on the one made here, which the managed
    // side keeps between calls.
    ASSERT_EQ(Forwarded("NewPath"), ".ctor(other)");

    answer(0);
    EXPECT_EQ(Forwarded("ReadCorners", {answers[0]}), corners);
    // The answer changes before the path is handed around: had the kept array been dropped, the
    // next read would ask again and get answers[1] instead of answers[0].
    answer(1);
    EXPECT_EQ(Forwarded("HandToTheAgent", {m_Agent}),
              "SetPath(first, other); CopyPathTo(first, other); SetPath(first, other)");
    EXPECT_EQ(Forwarded("ReadCorners", {answers[0]}), "") << "kept across SetPath, CopyPathTo and path";

    // From here on every step drops the array, so each following read must make exactly one new
    // request and return the answer set just before.
    EXPECT_EQ(Forwarded("CalculateThroughTheMesh"),
              "INTERNAL_CALL_CalculatePathInternal(" + Point(0, 0, 0) + ", " + Point(1, 1, 1) + ", 0x3, other)");
    EXPECT_EQ(Forwarded("ReadCorners", {answers[1]}), corners);
    answer(2);
    EXPECT_EQ(Forwarded("CalculateThroughTheAgent", {m_Agent}),
              "INTERNAL_CALL_CalculatePathInternal(first, " + Point(1, 1, 1) + ", other)");
    EXPECT_EQ(Forwarded("ReadCorners", {answers[2]}), corners);
    answer(3);
    // Clearing makes no internal call; it only shows in the next read, which has to ask again.
    EXPECT_EQ(Forwarded("Clear"), "");
    EXPECT_EQ(Forwarded("ReadCorners", {answers[3]}), corners);
}

// Every dropped path gives its native path back from its finalizer.
TEST_F(NavigationForwarding, DroppedPathsReleaseTheirNativePaths)
{
    MonoClass* cases = GetTestMonoManager().FindClassInAssemblies("NavigationForwarding", "");
    // Settling and then emptying the record keeps finalizers of paths from earlier tests out of
    // the count of destroyed paths.
    ASSERT_EQ(RunManagedCase(cases, "Settle"), "");
    TakeRecordedCalls();
    int count = 1000;
    ASSERT_EQ(RunManagedCase(cases, "DropPaths", {&count}), "");
    ASSERT_EQ(RunManagedCase(cases, "Settle"), "");
    int made = 0;
    int destroyed = 0;
    for (const RecordedCall& call : TakeRecordedCalls())
    {
        // A comparison adds 1 or 0. The record is taken unfiltered here because the exact names
        // already leave out everything else.
        made += call.name == "MirunEngine.NavMeshPath::.ctor";
        destroyed += call.name == "MirunEngine.NavMeshPath::DestroyNavMeshPath";
    }
    // Constructions are exact, 1000 for 1000 paths, whereas releases depend on what the collector
    // found unreachable, so they are judged by the helper.
    EXPECT_EQ(made, count);
    ExpectDroppedReleased(destroyed, count);
}
} // namespace
