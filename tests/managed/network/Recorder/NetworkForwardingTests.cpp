/*
 * Puts recorders in place of the network internal calls and checks what the managed network API
 * passes on: which call it picks, in what order, and with which defaults filled in. A test may
 * script what a recorder returns, to steer the managed code into one branch or the other, then
 * runs cases and compares the recorded calls as text. Where the text cannot tell enough, such as
 * the identity of a string or the contents of an array, the raw recorded arguments are examined.
 * The record and the scripted results are shared by all tests, so SetUp empties the one and
 * TearDown resets the other.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/managed/support/InternalCallRecorder.h"
#include "tests/managed/support/RecordedCallText.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
// The managed view ID, three words, as a plain recorded result.
struct ViewIDRecord
{
    // Twelve bytes, printed by the descriptions as three words in brackets, such as [0x1 0x2 0x3].
    std::uint32_t words[3];
};

// A packer that answers 7 to every flag, so the managed side's reading of
// any nonzero integer shows.
void SerializeFlagAnswering7(MonoObject* self, std::int32_t* value)
{
    // Recorded before the value is overwritten, so the descriptions show the 1 or 0 that the
    // managed side sent and not the 7 it gets back.
    InternalCallRecorderDetail::Recorder<"MirunEngine.BitStream::Serializeb", void(MonoObject*, std::int32_t*)>::Call(
        self, value);
    *value = 7;
}

// The network calls that the managed members forward to, recording.
void RecordNetworkCalls()
{
    // Runs once per process, however many tests call it through SetUp.
    static const bool registered = [] {
        RecordInternalCall<"MirunEngine.NetworkPlayer::Internal_GetPlayerIndex", int()>();
        RecordInternalCall<"MirunEngine.NetworkPlayer::Internal_GetLocalIP", MonoString*()>();
        RecordInternalCall<"MirunEngine.NetworkPlayer::Internal_GetLocalPort", int()>();
        RecordInternalCall<"MirunEngine.NetworkPlayer::Internal_GetLocalGUID", MonoString*()>();
        RecordInternalCall<"MirunEngine.NetworkPlayer::Internal_GetIPAddress", MonoString*(int)>();
        RecordInternalCall<"MirunEngine.NetworkPlayer::Internal_GetPort", int(int)>();
        RecordInternalCall<"MirunEngine.NetworkPlayer::Internal_GetGUID", MonoString*(int)>();
        RecordInternalCall<"MirunEngine.NetworkPlayer::Internal_GetExternalIP", MonoString*()>();
        RecordInternalCall<"MirunEngine.NetworkPlayer::Internal_GetExternalPort", int()>();
        RecordInternalCall<"MirunEngine.NetworkViewID::get_unassigned", ViewIDRecord()>();
        RecordInternalCall<"MirunEngine.NetworkViewID::INTERNAL_CALL_Internal_Compare",
                           MonoBoolean(ViewIDRecord*, ViewIDRecord*)>();
        RecordInternalCall<"MirunEngine.NetworkViewID::INTERNAL_CALL_Internal_IsMine", MonoBoolean(ViewIDRecord*)>();
        RecordInternalCall<"MirunEngine.NetworkViewID::INTERNAL_CALL_Internal_GetOwner",
                           void(ViewIDRecord*, std::int32_t*)>();
        RecordInternalCall<"MirunEngine.NetworkViewID::INTERNAL_CALL_Internal_GetString", MonoString*(ViewIDRecord*)>();
        RecordInternalCall<"MirunEngine.NetworkMessageInfo::NullNetworkView", MonoObject*()>();
        RecordInternalCall<"MirunEngine.NetworkView::INTERNAL_CALL_Find", MonoObject*(ViewIDRecord*)>();
        RecordInternalCall<"MirunEngine.NetworkView::Internal_RPC",
                           void(MonoObject*, MonoString*, int, MonoArray*)>();
        RecordInternalCall<"MirunEngine.NetworkView::Internal_RPC_Target",
                           void(MonoObject*, MonoString*, int, MonoArray*)>();
        RecordInternalCall<"MirunEngine.NetworkView::Internal_GetViewID", void(MonoObject*, ViewIDRecord*)>();
        RecordInternalCall<"MirunEngine.Network::Internal_ConnectToSingleIP",
                           int(MonoString*, int, int, MonoString*)>();
        RecordInternalCall<"MirunEngine.Network::Internal_ConnectToIPs", int(MonoArray*, int, int, MonoString*)>();
        RecordInternalCall<"MirunEngine.Network::Internal_ConnectToGuid", int(MonoString*, MonoString*)>();
        RecordInternalCall<"MirunEngine.Network::Internal_InitializeServerDeprecated", int(int, int)>();
        RecordInternalCall<"MirunEngine.Network::Disconnect", void(int)>();
        RecordInternalCall<"MirunEngine.Network::Internal_GetPlayer", int()>();
        RecordInternalCall<"MirunEngine.Network::Internal_AllocateViewID", void(ViewIDRecord*)>();
        RecordInternalCall<"MirunEngine.Network::Internal_GetTime", void(double*)>();
        RecordInternalCall<"MirunEngine.Network::INTERNAL_CALL_Internal_RemoveRPCs",
                           void(int, ViewIDRecord*, std::uint32_t)>();
        RecordInternalCall<"MirunEngine.Network::Internal_SetSendingGlobal", void(int, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.Network::Internal_SetSendingSpecific", void(int, int, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.Network::TestConnection", int(MonoBoolean)>();
        RecordInternalCall<"MirunEngine.Network::TestConnectionNAT", int(MonoBoolean)>();
        RecordInternalCall<"MirunEngine.Network::INTERNAL_CALL_Destroy", void(ViewIDRecord*)>();
        RecordInternalCall<"MirunEngine.Network::INTERNAL_CALL_Instantiate",
                           MonoObject*(MonoObject*, Vector3f*, Quaternionf*, int)>();
        // The wrapper is registered in place of the plain recorder and calls that recorder itself,
        // so flag calls still appear in the record.
        RegisterInternalCall("MirunEngine.BitStream::Serializeb", reinterpret_cast<const void*>(&SerializeFlagAnswering7));
        RecordInternalCall<"MirunEngine.BitStream::Serializei", void(MonoObject*, std::int32_t*)>();
        RecordInternalCall<"MirunEngine.BitStream::Serializef", void(MonoObject*, float*, float)>();
        RecordInternalCall<"MirunEngine.BitStream::INTERNAL_CALL_Serializev", void(MonoObject*, Vector3f*, float)>();
        RecordInternalCall<"MirunEngine.MasterServer::RegisterHost", void(MonoString*, MonoString*, MonoString*)>();
        RecordInternalCall<"MirunEngine.Ping::DestroyPing", void(MonoObject*)>();
        return true;
    }();
    (void)registered;
}

MonoClass* Cases()
{
    return GetTestMonoManager().FindClassInAssemblies("NetworkForwarding", "");
}

std::string F(float value)
{
    return FloatHex(value);
}

class NetworkForwarding : public testing::Test
{
protected:
    void SetUp() override
    {
        GetTestMonoManager();
        RecordNetworkCalls();
        // Drops calls left by earlier tests, including finalizers that ran after their last check.
        TakeRecordedCalls();
    }
    void TearDown() override
    {
        // Each result scripted by a test in this fixture is set back to zero here. A test that
        // scripts another call has to add its name, or the answer stays in force for the tests
        // that follow.
        for (const char* name : {"MirunEngine.NetworkPlayer::Internal_GetPlayerIndex",
                                 "MirunEngine.NetworkViewID::INTERNAL_CALL_Internal_Compare",
                                 "MirunEngine.Network::Internal_ConnectToSingleIP", "MirunEngine.Network::Internal_GetPlayer"})
            ScriptRecordedResult(name, std::uint64_t {0});
    }

    // Runs the case, on the receiver if one is given, and describes what it passed on.
    static std::string Forwarded(const char* method, MonoObject* receiver = nullptr)
    {
        // The receiver goes to the case as its ordinary argument, and in the description it shows
        // as "first", while other objects show as "other".
        const std::string failure =
            receiver != nullptr ? RunManagedCase(Cases(), method, {receiver}) : RunManagedCase(Cases(), method);
        EXPECT_EQ(failure, "") << method;
        return DescribeRecordedCalls(TakeRecordedCalls(), {receiver, nullptr});
    }

    // Runs the case and keeps the calls it made whole.
    static std::vector<RecordedCall> Recorded(const char* method)
    {
        // For tests that need the raw argument bits, which a description reduces to text.
        EXPECT_EQ(RunManagedCase(Cases(), method), "") << method;
        return TakeRecordedCalls();
    }
};

// A case and the text of its calls, joined by "; " in order; an empty text demands that nothing is
// passed on.
struct ForwardingRow
{
    const char* method;
    std::string expected;
};

void ExpectRows(const std::vector<ForwardingRow>& rows, MonoObject* receiver = nullptr)
{
    // The record is taken after every row, so one row's calls cannot count for the next. A failed
    // expectation does not stop the loop, and the method name tells which row it was.
    for (const ForwardingRow& row : rows)
    {
        const std::string failure =
            receiver != nullptr ? RunManagedCase(Cases(), row.method, {receiver}) : RunManagedCase(Cases(), row.method);
        EXPECT_EQ(failure, "") << row.method;
        EXPECT_EQ(DescribeRecordedCalls(TakeRecordedCalls(), {receiver, nullptr}), row.expected) << row.method;
    }
}

TEST_F(NetworkForwarding, APlayersAddressIsTheMachinesOnlyForTheLocalIndex)
{
    // With -1 as the local index, the unassigned player counts as the local one and takes the
    // machine's own address, while player 2 is looked up by its index.
    ScriptRecordedResult("MirunEngine.NetworkPlayer::Internal_GetPlayerIndex", -1);
    // The first six rows ask for the local index and then make one further call, local or by
    // index. The external address and port do not depend on the player, so they skip the question.
    ExpectRows({
        {"UnassignedAddress", "Internal_GetPlayerIndex(); Internal_GetLocalIP()"},
        {"LocalPort", "Internal_GetPlayerIndex(); Internal_GetLocalPort()"},
        {"LocalGuid", "Internal_GetPlayerIndex(); Internal_GetLocalGUID()"},
        {"AddressOfTwo", "Internal_GetPlayerIndex(); Internal_GetIPAddress(0x2)"},
        {"PortOfTwo", "Internal_GetPlayerIndex(); Internal_GetPort(0x2)"},
        {"GuidOfTwo", "Internal_GetPlayerIndex(); Internal_GetGUID(0x2)"},
        {"ExternalAddress", "Internal_GetExternalIP()"},
        {"ExternalPort", "Internal_GetExternalPort()"},
    });
}

TEST_F(NetworkForwarding, ViewIDsAreComparedAndDescribedByTheEngineWordForWord)
{
    // The words are all different, so a swapped, dropped or repeated word would show. Equality and
    // inequality both go through the same compare call, and comparing with an object that is not a
    // view ID is settled without asking the engine. The owner comes back through an integer that
    // starts at zero.
    ExpectRows({
        {"CompareTwoIDs", "INTERNAL_CALL_Internal_Compare([0x1 0x2 0x3], [0x4 0x5 0x6])"},
        {"DifferTwoIDs", "INTERNAL_CALL_Internal_Compare([0x1 0x2 0x3], [0x4 0x5 0x6])"},
        {"EqualsOfABoxedID", "INTERNAL_CALL_Internal_Compare([0x1 0x2 0x3], [0x7 0x8 0x9])"},
        {"EqualsOfOtherObjects", ""},
        {"Owner", "INTERNAL_CALL_Internal_GetOwner([0x1 0x2 0x0], [0x0])"},
        {"IsMine", "INTERNAL_CALL_Internal_IsMine([0x1 0x2 0x0])"},
        {"IDText", "INTERNAL_CALL_Internal_GetString([0x1 0x2 0x1])"},
    });
}

TEST_F(NetworkForwarding, AMessageForNoViewLogsOnceAndNeverLooksUp)
{
    // A compare result of 1 makes the message's ID count as equal to the unassigned one, which
    // sends the managed code down the branch without a view.
    ScriptRecordedResult("MirunEngine.NetworkViewID::INTERNAL_CALL_Internal_Compare", 1);
    LogModeCapture log;
    EXPECT_EQ(Forwarded("MessageWithoutView"),
              "get_unassigned(); INTERNAL_CALL_Internal_Compare([0x0 0x0 0x0], [0x0 0x0 0x0]); NullNetworkView()");
    // Stops the test if nothing was logged, since the lines below read the first entry.
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].message, "The message's view ID is unassigned, so it has no network view.");
    EXPECT_EQ(log.entries()[0].instanceID, 0) << "no context";
}

TEST_F(NetworkForwarding, AMessageForAViewFindsIt)
{
    // Compare is not scripted here and answers 0, so the ID counts as assigned: the lookup gets
    // its words unchanged and nothing is logged.
    LogModeCapture log;
    EXPECT_EQ(Forwarded("MessageWithView"), "get_unassigned(); INTERNAL_CALL_Internal_Compare([0x0 0x9 0x0], [0x0 "
                                             "0x0 0x0]); INTERNAL_CALL_Find([0x0 0x9 0x0])");
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(NetworkForwarding, ConnectsFillTheEmptyPasswordAndLocalPortZero)
{
    // Ports print in hex: 0x61A8 is 25000. Calls that leave out the local port pass 0, and those
    // without a password pass an empty string. The rows with ports 0x1 and 0x2 use different
    // numbers so that exchanging the two would show. Disconnect fills in 0xC8, which is 200.
    ExpectRows({
        {"ConnectAddress", "Internal_ConnectToSingleIP(\"1.2.3.4\", 0x61A8, 0x0, \"\")"},
        {"ConnectAddressPassword", "Internal_ConnectToSingleIP(\"1.2.3.4\", 0x61A8, 0x0, \"pw\")"},
        {"ConnectAddresses", "Internal_ConnectToIPs(other, 0x61A8, 0x0, \"\")"},
        {"ConnectGuid", "Internal_ConnectToGuid(\"123\", \"\")"},
        {"ConnectSingleWithoutPassword", "Internal_ConnectToSingleIP(\"h\", 0x1, 0x2, \"\")"},
        {"ConnectListWithoutPassword", "Internal_ConnectToIPs(other, 0x1, 0x2, \"\")"},
        {"InitializeServerWithoutNat", "Internal_InitializeServerDeprecated(0x4, 0x61A8)"},
        {"Disconnect", "Disconnect(0xC8)"},
    });

    // The one shared empty string, not a copy or null.
    MonoObject* empty = nullptr;
    // A description prints any empty string as "", so only comparing addresses can tell the shared
    // object from an equal copy.
    ASSERT_EQ(CallManagedStatic(Cases(), "EmptyString", {}, &empty), "");
    const std::vector<RecordedCall> calls = Recorded("ConnectAddress");
    ASSERT_EQ(calls.size(), 1u);
    // The password is the last of the four arguments, at index 3, and the recorded bits of a
    // reference are its address.
    EXPECT_EQ(calls[0].arguments[3].bits, reinterpret_cast<std::uintptr_t>(empty));

    // From here until TearDown the connect call answers 23, a value the default answer of 0 cannot
    // be mistaken for.
    ScriptRecordedResult("MirunEngine.Network::Internal_ConnectToSingleIP", 23);
    EXPECT_EQ(Forwarded("ConnectResultComesBack"), "Internal_ConnectToSingleIP(\"1.2.3.4\", 0x61A8, 0x0, \"\")");
}

TEST_F(NetworkForwarding, AHostRecordGoesByGUIDOnlyWithNatAndAGUID)
{
    // Only NAT together with a GUID picks the connection by GUID. If either is missing, the host's
    // address list is used, with port 0x61A9, which is 25001. A null host must not reach the
    // engine at all.
    ExpectRows({
        {"ConnectNatHost", "Internal_ConnectToGuid(\"123\", \"\")"},
        {"ConnectHostWithoutNat", "Internal_ConnectToIPs(other, 0x61A9, 0x0, \"pw\")"},
        {"ConnectNatHostWithoutGuid", "Internal_ConnectToIPs(other, 0x61A9, 0x0, \"\")"},
        {"ConnectNullHost", ""},
    });
}

TEST_F(NetworkForwarding, RemovalsFillAnyPlayerAnyViewAndGroupMasks)
{
    // The group becomes the bit 1 << group, and a C# shift of a 32-bit value uses only the low
    // five bits of the count. Group 33 therefore gives 1 << 1 = 0x2, group -1 gives 1 << 31 =
    // 0x80000000, and group 0 gives 0x1. Where no group is named the mask is 0xFFFFFFFF, where no
    // player is named the index is -1, and where no view is named the unassigned ID is fetched
    // first.
    ExpectRows({
        {"RemovePlayerGroup33", "get_unassigned(); INTERNAL_CALL_Internal_RemoveRPCs(0x4, [0x0 0x0 0x0], 0x2)"},
        {"RemovePlayerGroupMinusOne",
         "get_unassigned(); INTERNAL_CALL_Internal_RemoveRPCs(0x4, [0x0 0x0 0x0], 0x80000000)"},
        {"RemovePlayer", "get_unassigned(); INTERNAL_CALL_Internal_RemoveRPCs(0x4, [0x0 0x0 0x0], 0xFFFFFFFF)"},
        {"RemoveGroup0", "get_unassigned(); INTERNAL_CALL_Internal_RemoveRPCs(0xFFFFFFFF, [0x0 0x0 0x0], 0x1)"},
        {"RemoveView", "INTERNAL_CALL_Internal_RemoveRPCs(0xFFFFFFFF, [0x1 0x2 0x0], 0xFFFFFFFF)"},
    });
}

TEST_F(NetworkForwarding, NetworkValuesGoThroughZeroedLocalsAndDefaults)
{
    // A nonzero answer, so a player index lost on the way back would differ from the one the
    // recorder gave.
    ScriptRecordedResult("MirunEngine.Network::Internal_GetPlayer", 7);
    MonoObject* prefab = NewEngineObject("GameObject");
    // Results that come back through a pointer start as zeroed locals, so the view ID shows three
    // zero words and the time, a double, shows two. Both connection tests pass 0x0 for their flag.
    ExpectRows({
        {"LocalPlayer", "Internal_GetPlayer()"},
        {"AllocateViewID", "Internal_AllocateViewID([0x0 0x0 0x0])"},
        {"NetworkTime", "Internal_GetTime([0x0 0x0])"},
        {"SendingGlobal", "Internal_SetSendingGlobal(0x3, 0x1)"},
        {"SendingSpecific", "Internal_SetSendingSpecific(0x2, 0x3, 0x0)"},
        {"TestConnection", "TestConnection(0x0)"},
        {"TestConnectionNAT", "TestConnectionNAT(0x0)"},
        {"DestroyView", "INTERNAL_CALL_Destroy([0x1 0x2 0x0])"},
    });
    // The position is (1, 2, 3), the rotation is the identity, whose w of 1 comes last, and the
    // group is 5. The prefab is the receiver and so shows as "first".
    EXPECT_EQ(Forwarded("Instantiate", prefab), "INTERNAL_CALL_Instantiate(first, [" + F(1.0f) + " " + F(2.0f) + " " +
                                                    F(3.0f) + "], [0x0 0x0 0x0 " + F(1.0f) + "], 0x5)");
}

TEST_F(NetworkForwarding, DestroyingAGameObjectNeedsALiveOneWithAView)
{
    LogModeCapture log;
    // A missing object and a destroyed one are both passed over in silence: no internal call and
    // no log entry.
    EXPECT_EQ(Forwarded("DestroyNothing"), "");
    EXPECT_EQ(Forwarded("DestroyDeadObject", NewEngineObject("GameObject")), "");
    EXPECT_TRUE(log.entries().empty());

    MonoObject* id = nullptr;
    // The case makes its game object itself and returns the instance ID boxed, which is the only
    // way for this test to know what the log's context should be.
    ASSERT_EQ(CallManagedStatic(Cases(), "DestroyObjectWithoutView", {}, &id), "");
    // The refusal has to come from the managed side, before anything is sent to the engine.
    EXPECT_EQ(DescribeRecordedCalls(TakeRecordedCalls(), {nullptr, nullptr}), "");
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].message,
              "The game object has no network view, so it cannot be destroyed across the network.");
    EXPECT_EQ(log.entries()[0].instanceID, *static_cast<int*>(mono_object_unbox(id))) << "the game object as context";
}

TEST_F(NetworkForwarding, RPCsGoOutOnTheViewItselfWithTheirArguments)
{
    MonoObject* view = NewEngineObject("NetworkView");
    // Run directly instead of through Forwarded, because the recorded call is needed itself: the
    // text shows the argument array only as "other".
    ASSERT_EQ(RunManagedCase(Cases(), "SendToAll", {view}), "");
    const std::vector<RecordedCall> calls = TakeRecordedCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(DescribeRecordedCall(calls[0], {view, nullptr}), "Internal_RPC(first, \"Hit\", 0x2, other)");
    // The array is the fourth argument; its recorded bits are the address of the managed object.
    auto* arguments = reinterpret_cast<MonoArray*>(calls[0].arguments[3].bits);
    ASSERT_EQ(mono_array_length(arguments), 2u);
    MonoObject* number = mono_array_get(arguments, MonoObject*, 0);
    // Values travel boxed and must keep their exact type: a number boxed as another integer type
    // would fail here even if its value were 5.
    EXPECT_EQ(mono_object_get_class(number), mono_get_int32_class());
    EXPECT_EQ(*static_cast<int*>(mono_object_unbox(number)), 5);
    // Mono allocates this copy, so it has to be given back with mono_free. The check in between is
    // an expectation, not an assertion, so the free is reached even when it fails.
    char* text = mono_string_to_utf8(mono_array_get(arguments, MonoString*, 1));
    EXPECT_STREQ(text, "x");
    mono_free(text);

    // The recorder leaves the view ID it is handed at zero, so the calls that follow it in a row
    // get an ID of three zero words.
    ExpectRows(
        {
            {"SendToPlayer", "Internal_RPC_Target(first, \"Hit\", 0x3, other)"},
            {"ReadViewID", "Internal_GetViewID(first, [0x0 0x0 0x0]); INTERNAL_CALL_Internal_GetString([0x0 0x0 0x0])"},
            {"ViewOwner", "Internal_GetViewID(first, [0x0 0x0 0x0]); INTERNAL_CALL_Internal_GetOwner([0x0 0x0 0x0], "
                          "[0x0])"},
        },
        view);
    EXPECT_EQ(Forwarded("FindView"), "INTERNAL_CALL_Find([0x1 0x2 0x0])");
}

TEST_F(NetworkForwarding, FlagsAndPlayersTravelAsIntegersAndFloatsTakeTheDefaultDelta)
{
    // Flags go out as whole integers, 1 and 0. The packer answers 7 to both, so the case passes
    // only if the managed side copes with a nonzero word other than 1.
    EXPECT_EQ(Forwarded("SerializeFlags"), "Serializeb(other, [0x1]); Serializeb(other, [0x0])");
    // 0xFFFFFFFE is -2, so a negative index keeps its sign bits. The player uses the same integer
    // call as a plain int.
    EXPECT_EQ(Forwarded("SerializePlayer"), "Serializei(other, [0xFFFFFFFE])");
    EXPECT_EQ(Forwarded("SerializeInt"), "Serializei(other, [0xFFFFFFFE])");
    const std::string half = "[" + F(0.5f) + "]";
    // 0x3727C5AC is the bit pattern of 0.00001f, the delta passed in all three of these float and
    // vector calls.
    EXPECT_EQ(Forwarded("SerializeFloat"), "Serializef(other, " + half + ", 0x3727C5AC)");
    EXPECT_EQ(Forwarded("SerializeFloatDelta"), "Serializef(other, " + half + ", 0x3727C5AC)");
    EXPECT_EQ(Forwarded("SerializeVector"),
              "INTERNAL_CALL_Serializev(other, [" + F(1.0f) + " " + F(2.0f) + " " + F(3.0f) + "], 0x3727C5AC)");
}

TEST_F(NetworkForwarding, AHostRegisteredWithoutACommentHasAnEmptyOne)
{
    // The comment left out arrives as an empty string and not as null, which would print
    // differently.
    EXPECT_EQ(Forwarded("RegisterWithoutComment"), "RegisterHost(\"t\", \"n\", \"\")");
}

TEST_F(NetworkForwarding, DroppedPingsReleaseTheirShareOnce)
{
    // Pings dropped by earlier tests are finalized first and their calls thrown away, so the count
    // below starts from nothing.
    ASSERT_EQ(RunManagedCase(Cases(), "Settle"), "");
    TakeRecordedCalls();
    int count = 500;
    ASSERT_EQ(RunManagedCase(Cases(), "DropPings", {&count}), "");
    ASSERT_EQ(RunManagedCase(Cases(), "Settle"), "");
    int released = 0;
    for (const RecordedCall& call : TakeRecordedCalls())
        released += call.name == "MirunEngine.Ping::DestroyPing";
    // The helper gets both numbers, since how many of the 500 pings are released by now depends on
    // what the collector found unreachable.
    ExpectDroppedReleased(released, count);
}
} // namespace
