/*
 * Compares what the engine's managed assembly declares with what native code provides for it. For
 * internal calls, the declared names are read from the assembly's metadata and matched against the
 * registered names, and the registrations are counted per class against a table. For records that
 * native code mirrors, the field offsets are checked against the loaded classes. Both comparisons
 * are also given deliberately wrong input, which shows that they report differences and do not
 * merely stay silent.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ManagedRecordLayouts.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/Threads/LogCapture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
// Every method the assembly declares as an internal call, by its full name.
std::vector<std::string> DeclaredInternalCalls(MonoImage* image)
{
    std::vector<std::string> names;
    const int types = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
    // Row 1 is the module's own pseudo-class.
    for (int row = 2; row <= types; ++row)
    {
        // A metadata token is the table's tag combined with the row number, so row 2 becomes
        // 0x02000002.
        MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | static_cast<std::uint32_t>(row));
        const std::string nameSpace = mono_class_get_namespace(klass);
        const std::string className = (nameSpace.empty() ? "" : nameSpace + ".") + mono_class_get_name(klass);
        // Mono keeps its position in this pointer: it must start as null for each class, and the
        // walk ends when null is returned.
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            std::uint32_t implementation = 0;
            // The implementation flags come back through the out parameter; the return value holds
            // the ordinary method attributes and is not needed. Names are collected without
            // signatures, so overloads appear under one name.
            mono_method_get_flags(method, &implementation);
            if ((implementation & MONO_METHOD_IMPL_ATTR_INTERNAL_CALL) != 0)
                names.push_back(className + "::" + mono_method_get_name(method));
        }
    }
    return names;
}

// What keeps the declared and the registered calls from being the same set,
// each registered once; by name.
std::vector<std::string> InternalCallMismatches(const std::vector<std::string>& declared,
                                                const std::vector<std::string>& registered)
{
    // The map counts repeats and keeps names sorted, which fixes the order of the messages from
    // the second loop.
    std::map<std::string, int> registrations;
    for (const std::string& name : registered)
        ++registrations[name];
    std::vector<std::string> mismatches;
    for (const std::string& name : declared)
    {
        if (registrations.count(name) == 0)
            mismatches.push_back("declared, not registered: " + name);
    }
    for (const auto& [name, count] : registrations)
    {
        // The two checks are independent, so a name registered twice and declared nowhere gives
        // two messages.
        if (count > 1)
            mismatches.push_back("registered twice: " + name);
        if (std::find(declared.begin(), declared.end(), name) == declared.end())
            mismatches.push_back("registered, not declared: " + name);
    }
    return mismatches;
}
} // namespace

TEST(InternalCallRegistry, TheEngineAssemblyDeclaresExactlyTheRegisteredCalls)
{
    MonoImage* engine = GetTestMonoManager().GetEngineImage();
    ASSERT_NE(engine, nullptr);
    const std::vector<std::string> declared = DeclaredInternalCalls(engine);
    // Without a lower bound, two empty lists would count as a match.
    EXPECT_GE(declared.size(), 17u);
    EXPECT_THAT(InternalCallMismatches(declared, GetRegisteredInternalCallNames()), IsEmpty());
}

// The table's count of each class is what its bindings register.
TEST(InternalCallRegistry, EachClassRegistersAsManyCallsAsTheTableGivesIt)
{
    std::map<std::string, int> registered;
    // Everything before the first "::" is the class, so "A::Kept" counts towards "A".
    for (const std::string& name : GetRegisteredInternalCallNames())
        ++registered[name.substr(0, name.find("::"))];
    std::vector<std::string> mismatches;
    for (const InternalCallClass& entry : GetInternalCallClasses())
    {
        // Indexing the map gives 0 for a class without registrations, so such a class is reported
        // instead of skipped.
        if (registered[entry.name] != entry.internalCalls)
            mismatches.push_back(std::string(entry.name) + ": " + std::to_string(registered[entry.name]) +
                                 " registered, " + std::to_string(entry.internalCalls) + " in the table");
    }
    EXPECT_THAT(mismatches, IsEmpty());
}

TEST(InternalCallRegistry, MismatchesAreReportedByName)
{
    // A::Kept matches and stays out of the result. A::Undeclared comes from the pass over declared
    // names, which runs first, and B::Extra then fails both checks of the second pass.
    EXPECT_THAT(InternalCallMismatches({"A::Kept", "A::Undeclared"}, {"A::Kept", "B::Extra", "B::Extra"}),
                ElementsAre("declared, not registered: A::Undeclared", "registered twice: B::Extra",
                            "registered, not declared: B::Extra"));
}

TEST(ManagedRecordLayouts, TheEngineAssemblyMatchesEveryMirror)
{
    LogCapture log;
    EXPECT_EQ(CheckManagedRecordLayouts(GetTestMonoManager()), 0);
    EXPECT_EQ(log.Count(), 0u);
}

TEST(ManagedRecordLayouts, AMovedOrMissingFieldIsLogged)
{
    MonoClass* moved = GetTestMonoManager().FindClassInAssemblies("MovedObject", "");
    ASSERT_NE(moved, nullptr);
    LogCapture log;
    // The lookup ignores the requested name and hands back the class with moved fields. Both of
    // the first two mirrored fields are then out of place, and the return value counts them.
    EXPECT_EQ(CheckMirroredFields(GetMirroredFields().first(2), [moved](const char*) { return moved; }), 2);
    EXPECT_TRUE(log.Contains("Managed layout mismatch: MirunEngine.Object.instanceID is at 24, native code expects 16."));
    // A class that cannot be found counts once for each of its fields, with -1 logged as the
    // offset.
    EXPECT_EQ(CheckMirroredFields(GetMirroredFields().first(2), [](const char*) { return nullptr; }), 2);
    EXPECT_TRUE(log.Contains("Managed layout mismatch: MirunEngine.Object.nativePointer is at -1, native code "
                             "expects 24."));
}
