/*
 * Checks the managed network types on the engine's side of the boundary: that value records have
 * the sizes and field offsets native code relies on, and that a script's remote procedures and
 * network callbacks are found by the host. The behaviour of the value types is tested in managed
 * cases, run by one parameterized test in which an empty result means success.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/RPCRegistrationHook.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/support/managed/ManagedTestHarness.h"

using ::testing::ElementsAre;

struct ManagedCase
{
    const char* className;
    const char* method;
};

class ManagedNetworkCases : public testing::TestWithParam<ManagedCase>
{
};

namespace
{
MonoClass* ScriptClass(const char* name)
{
    return GetTestMonoManager().FindClassInAssemblies(name, "");
}

// Gives names such as NetworkValueCases_PlayersAreTheirIndex. GoogleTest needs them unique and
// made of letters, digits and underscores.
std::string CaseName(const testing::TestParamInfo<ManagedCase>& info)
{
    return std::string(info.param.className) + "_" + info.param.method;
}

// Where a field of an engine value type starts, counted from its first byte.
int ValueFieldOffset(const char* className, const char* field)
{
    // Mono counts field offsets from the start of a boxed object, even for value types, so the
    // object header is subtracted: a first field comes out as 0.
    MonoClass* klass = GetTestMonoManager().GetEngineClass(className);
    return static_cast<int>(mono_field_get_offset(mono_class_get_field_from_name(klass, field))) -
           static_cast<int>(sizeof(MonoObject));
}

int ValueSize(const char* className)
{
    return mono_class_value_size(GetTestMonoManager().GetEngineClass(className), nullptr);
}

// Filled by Announce, which receives nothing but the method name and so needs a global to write
// to.
std::vector<std::string> gAnnounced;

void Announce(const char* methodName)
{
    gAnnounced.emplace_back(methodName);
}
} // namespace

TEST_P(ManagedNetworkCases, Passes)
{
    EXPECT_EQ(RunManagedCase(ScriptClass(GetParam().className), GetParam().method), "");
}

INSTANTIATE_TEST_SUITE_P(Network, ManagedNetworkCases,
                         testing::Values(ManagedCase{"NetworkValueCases", "PlayersAreTheirIndex"},
                                         ManagedCase{"NetworkValueCases", "ViewIDsHashByTheirWords"},
                                         ManagedCase{"NetworkValueCases", "ADefaultMessageIsAllZero"},
                                         ManagedCase{"NetworkValueCases", "HostFlagsAreStoredAsIntegers"}),
                         CaseName);

// The native side reads and writes these records whole.
TEST(ManagedNetwork, ValueRecordsHaveTheNativeLayout)
{
    EXPECT_EQ(ValueSize("NetworkPlayer"), 4);
    EXPECT_EQ(ValueSize("NetworkViewID"), 12);
    EXPECT_EQ(ValueFieldOffset("NetworkViewID", "levelPrefix"), 0);
    EXPECT_EQ(ValueFieldOffset("NetworkViewID", "id"), 4);
    EXPECT_EQ(ValueFieldOffset("NetworkViewID", "type"), 8);
    // An 8-byte time, a 4-byte player and a 12-byte view ID: 8 + 4 + 12 = 24, with no padding.
    EXPECT_EQ(ValueSize("NetworkMessageInfo"), 24);
    EXPECT_EQ(ValueFieldOffset("NetworkMessageInfo", "m_TimeStamp"), 0);
    EXPECT_EQ(ValueFieldOffset("NetworkMessageInfo", "m_Sender"), 8);
    EXPECT_EQ(ValueFieldOffset("NetworkMessageInfo", "m_ViewID"), 12);
}

// The host finds the engine's RPC attribute and message classes by name: a
// script's remote procedures are announced and its network callbacks kept.
TEST(ManagedNetwork, AScriptsRemoteProceduresAndCallbacksAreFound)
{
    gAnnounced.clear();
    SetRPCRegistrationHook(Announce);
    MonoScript* script = CreateScriptForClass(ScriptClass("RemoteCaller"));
    // The hook is removed before the assertion, which may leave the test early and would otherwise
    // keep Announce installed for later tests.
    SetRPCRegistrationHook(nullptr);
    ASSERT_NE(script, nullptr);
    // Matches the exact list in order, so a method announced twice or without being a remote
    // procedure fails too.
    EXPECT_THAT(gAnnounced, ElementsAre("Aim", "Hit"));
    EXPECT_NE(script->GetMethod(kSlotOnSerializeNetworkView), nullptr);
    EXPECT_NE(script->GetMethod(kSlotOnNetworkInstantiate), nullptr);
    DestroyObjectLocked(script);
}
