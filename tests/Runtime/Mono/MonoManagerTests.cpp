/*
 * Checks how the script manager loads assemblies into a domain and answers lookups afterwards.
 * Tests that just look things up use the run's shared manager, while those that reload assemblies
 * build a ScopedMonoManager with names of their own. A reload takes flags matched to the names by
 * index, prints its progress to the console and reports trouble through the log, so both are
 * captured. Class tables and the reload count are read through free functions, which makes them
 * state shared between managers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/ComponentScriptingHooks.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "Runtime/Mono/AssemblyReloadCount.h"
#include "Runtime/Mono/MonoComponentScriptingHooks.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeAccess.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/File.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/Threads/LogCapture.h"

using ::testing::HasSubstr;

namespace
{
// The UTF-8 buffer belongs to the caller, so it is copied and then released with mono_free. The
// cast is unchecked: object must be a managed string.
std::string ManagedString(MonoObject* object)
{
    char* utf8 = mono_string_to_utf8(reinterpret_cast<MonoString*>(object));
    std::string text = utf8;
    mono_free(utf8);
    return text;
}

// Static fields exist once per domain, so the value is read through the class's vtable in the
// current domain.
std::string StaticStringField(MonoClass* klass, const char* name)
{
    MonoObject* value = nullptr;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass),
                                mono_class_get_field_from_name(klass, name), &value);
    return ManagedString(value);
}

// Catches standard output for this one reload and overwrites console with it. Google Test allows
// one stdout capture at a time, so the caller must not have one open.
int ReloadCapturingConsole(MonoManager& manager, const std::vector<bool>& assemblies, std::string& console)
{
    testing::internal::CaptureStdout();
    const int result = manager.ReloadAssembly(assemblies);
    console = testing::internal::GetCapturedStdout();
    return result;
}

// Walks the children from the start without a range check, so callers assert their number first.
// The result refers into the tree, which must outlive it.
const TypeTree& Child(const TypeTree& tree, std::size_t index)
{
    return *std::next(tree.m_Children.begin(), static_cast<std::ptrdiff_t>(index));
}

// Binary mode keeps the bytes as given, and an earlier file is replaced. The temporary stream
// closes at the end of the statement, so the file is complete before it gets loaded.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}
} // namespace

TEST(MonoRuntime, TheRootDomainIsTheEngines)
{
    GetTestMonoManager();
    EXPECT_STREQ(mono_domain_get_friendly_name(mono_get_root_domain()), "Mirun Root Domain");
}

// Both managed calls get an exception pointer, so a throw comes back as an object instead of going
// unhandled. The text must name file and line as well as the message.
TEST(MonoRuntime, AScriptExceptionNamesItsFileAndLine)
{
    MonoMethod* thrower = mono_class_get_method_from_name(
        GetTestMonoManager().FindClassInAssemblies("Thrower", ""), "Throw", 0);
    ASSERT_NE(thrower, nullptr);
    MonoObject* exception = nullptr;
    mono_runtime_invoke(thrower, nullptr, nullptr, &exception);
    ASSERT_NE(exception, nullptr);
    MonoObject* describeException = nullptr;
    const std::string trace = ManagedString(reinterpret_cast<MonoObject*>(mono_object_to_string(exception, &describeException)));
    EXPECT_THAT(trace, HasSubstr("thrown by a script"));
    EXPECT_THAT(trace, HasSubstr("Thrower.cs:7"));
}

TEST(MonoManager, TheRunsManagerLoadsTheEngineAndScriptsButNeverTheSecondName)
{
    MonoManager& manager = GetTestMonoManager();
    EXPECT_EQ(GetMonoManager(), &manager);
    EXPECT_EQ(GetScriptingManager(), &manager);
    // Indexes follow the list of names. The match is case sensitive, so the lower-case spelling
    // gives -1.
    EXPECT_EQ(manager.GetAssemblyIndex("Assembly-CSharp.dll"), 2);
    EXPECT_EQ(manager.GetAssemblyIndex("assembly-csharp.dll"), -1);
    EXPECT_EQ(manager.GetAssemblyIndexOfImage(manager.GetEngineImage()), 0);
    // A null image finds slot 1, whose assembly is not loaded and so has no image.
    EXPECT_EQ(manager.GetAssemblyIndexOfImage(nullptr), 1);
    EXPECT_NE(manager.FindClassInAssembly("Assembly-CSharp.dll", "", "Thrower"), nullptr);
}

// The flag at index 1 is false, so NeverLoaded.dll must not appear on the console between the two
// loaded files.
TEST(MonoManager, ReloadPrintsEachLoadedFileAndTheTime)
{
    ScopedMonoManager manager({"MirunEngine.dll", "NeverLoaded.dll", "Assembly-CSharp.dll"});
    std::string console;
    LogCapture log;
    EXPECT_EQ(ReloadCapturingConsole(*manager, {true, false, true}, console), MonoManager::kReloadLoaded);
    const std::string managed = MonoTestManagedFolder();
    EXPECT_THAT(console, testing::StartsWith("Begin MonoManager ReloadAssembly\nLoading " + managed +
                                             "/MirunEngine.dll into Mirun Child Domain\nLoading " + managed +
                                             "/Assembly-CSharp.dll into Mirun Child Domain\n- Completed reload, in "));
    EXPECT_TRUE(log.Messages().empty());

    // A second reload of the same manager still returns kReloadLoaded but logs a message. The
    // flags may be fewer than the names.
    EXPECT_EQ(ReloadCapturingConsole(*manager, {true}, console), MonoManager::kReloadLoaded);
    EXPECT_TRUE(log.Contains("Reload Assembly may not be called multiple times in the player"));
}

// Caches keyed by class or method addresses start over after each reload.
TEST(MonoManager, EveryReloadMovesTheReloadCount)
{
    ScopedMonoManager manager({"MirunEngine.dll", "NeverLoaded.dll", "Assembly-CSharp.dll"});
    std::string console;
    LogCapture log;
    // Other tests may already have moved this shared count, so the checks are relative to its
    // starting value. The second reload, which logs a message in the player, must count too.
    const std::uint32_t before = GetAssemblyReloadCount();
    ReloadCapturingConsole(*manager, {true, false, true}, console);
    EXPECT_EQ(GetAssemblyReloadCount(), before + 1);
    ReloadCapturingConsole(*manager, {true}, console);
    EXPECT_EQ(GetAssemblyReloadCount(), before + 2);
}

// FinishLoad starts the assembly load itself, without a call to ReloadAssembly. The missing file
// gets neither a console line nor a log entry, and the class tables are still filled.
TEST(MonoManager, AMissingLaterFileIsSkippedQuietlyOnLoad)
{
    ScopedMonoManager manager({"MirunEngine.dll", "NeverLoaded.dll", "NoSuchFile.dll"});
    LogCapture log;
    testing::internal::CaptureStdout();
    manager->FinishLoad(kDidLoadFromDisk);
    EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::Not(HasSubstr("NoSuchFile")));
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_NE(ClassForClassID(Object::kClassID), nullptr);
}

// One broken file gives kReloadSomeFailed, and the engine assembly must stay usable. The contents
// are plain text, an empty file and the first three bytes of an executable, so files that end too
// early are covered.
TEST(MonoManager, AGarbageAssemblyFailsAloneAndTheOthersLoad)
{
    const std::string bad = MonoTestManagedFolder() + "/Bad.dll";
    for (const std::string& bytes : {std::string("not an assembly"), std::string(), std::string("MZ\x90")})
    {
        WriteFile(bad, bytes);
        ScopedMonoManager manager({"MirunEngine.dll", "NeverLoaded.dll", "Bad.dll"});
        LogCapture log;
        std::string console;
        EXPECT_EQ(ReloadCapturingConsole(*manager, {true, false, true}, console), MonoManager::kReloadSomeFailed);
        EXPECT_THAT(console, HasSubstr("Failed loading assembly Managed/Bad.dll\n"));
        EXPECT_TRUE(log.Contains("Loading script assembly \"Managed/Bad.dll\" failed!"));
        EXPECT_NE(manager->GetEngineImage(), nullptr);
        EXPECT_NE(manager->GetEngineClass("MonoBehaviour"), nullptr);
    }
    // The folder is shared with other tests, so the broken file must not stay behind.
    std::remove(bad.c_str());
}

// Covers an engine name without a file and an empty list of names. In both cases later lookups
// must return null instead of classes from an earlier load.
TEST(MonoManager, WithoutTheEngineAssemblyScriptingIsOff)
{
    for (const std::vector<std::string>& names :
         {std::vector<std::string>{"NoEngine.dll", "NeverLoaded.dll"}, std::vector<std::string>{}})
    {
        ScopedMonoManager manager(names);
        LogCapture log;
        std::string console;
        EXPECT_EQ(ReloadCapturingConsole(*manager, {true}, console), MonoManager::kReloadNoEngineAssembly);
        // The load error names a file, so the empty list expects none.
        EXPECT_EQ(log.Contains("Loading script assembly \"Managed/NoEngine.dll\" failed!"), !names.empty());
        EXPECT_EQ(ClassForClassID(Object::kClassID), nullptr);
        EXPECT_EQ(manager->GetCommonClasses().GetClass(kCommonObject), nullptr);
        EXPECT_EQ(manager->GetEngineClass("Object", true), nullptr);
        EXPECT_EQ(manager->FindEngineMethod("StackTraceUtility", "SetProjectFolder"), nullptr);
    }
}

// GetEngineClass and GetEngineMethod log a miss, while the true argument and the Find functions
// keep it quiet. The count of 2 must therefore hold to the end.
TEST(MonoManager, LookupsLogOnlyWhenTheyMustFind)
{
    MonoManager& manager = GetTestMonoManager();
    LogCapture log;
    EXPECT_EQ(manager.GetEngineClass("NoSuchClass"), nullptr);
    EXPECT_TRUE(log.Contains("Mono Class NoSuchClass couldn't be found! This might lead to random crashes later on!"));
    EXPECT_EQ(manager.GetEngineClass("NoSuchClass", true), nullptr);
    EXPECT_EQ(manager.GetEngineMethod("StackTraceUtility", "NoSuchMethod"), nullptr);
    EXPECT_TRUE(log.Contains("Mono Class StackTraceUtility and method NoSuchMethod couldn't be found! This might "
                             "lead to random crashes later on!"));
    EXPECT_EQ(log.Count(), 2u);

    EXPECT_EQ(manager.FindEngineMethod("StackTraceUtility", "NoSuchMethod"), nullptr);
    EXPECT_NE(manager.GetEngineMethod("StackTraceUtility", "SetProjectFolder"), nullptr);
    EXPECT_NE(manager.FindMethodInEngineNamespaces("EditorOnly", "Marker"), nullptr);
    EXPECT_EQ(manager.FindClassInAssemblies(nullptr, "MirunEngine"), nullptr);
    EXPECT_EQ(manager.FindClassInAssemblies("", "MirunEngine"), nullptr);
    EXPECT_EQ(log.Count(), 2u);
}

TEST(MonoManager, FindsClassesByAssemblyDisplayNameAndAcrossLoadedAssemblies)
{
    MonoManager& manager = GetTestMonoManager();
    EXPECT_EQ(manager.FindClassInAssembly("mscorlib", "System", "String"), mono_get_string_class());
    EXPECT_EQ(manager.FindClassInAssembly("NeverLoaded.dll", "", "Thrower"), nullptr);
    EXPECT_EQ(manager.FindClassInAssembly("NoSuchAssembly", "", "Thrower"), nullptr);
    // The free function takes the namespace first and must return the very class pointer the
    // manager gives.
    EXPECT_EQ(FindClassInLoadedAssemblies("MirunEngine", "MonoBehaviour"), manager.GetEngineClass("MonoBehaviour"));
    EXPECT_EQ(FindClassInCorlib("System", "Int32"), mono_get_int32_class());
}

TEST(MonoManager, ClassTablesMapEachClassToItsNearestManagedTwin)
{
    MonoManager& manager = GetTestMonoManager();
    MonoClass* behaviour = manager.GetEngineClass("Behaviour");
    EXPECT_EQ(ClassForClassID(StringToClassID("Behaviour")), behaviour);
    // No managed twin of its own: the nearest native base's.
    EXPECT_EQ(ClassForClassID(StringToClassID("AudioListener")), behaviour);
    EXPECT_EQ(ClassForClassID(StringToClassID("GameObject")), manager.GetEngineClass("GameObject"));
    // IDs outside the table, here -1 and 1048576, give null and must not be used as an index.
    EXPECT_EQ(ClassForClassID(-1), nullptr);
    EXPECT_EQ(ClassForClassID(1 << 20), nullptr);
    // Both tables must agree over the whole range: an ID has a vtable exactly when it has a class,
    // so a caller may test either one.
    for (int classID = 0; classID < GetMaxClassID(); ++classID)
        EXPECT_EQ(manager.ClassIDToVTable(classID) != nullptr, ClassForClassID(classID) != nullptr) << classID;
}

TEST(MonoManager, TheCommonClassesComeFromTheStandIn)
{
    ScopedMonoManager manager({"MirunEngine.dll", "NeverLoaded.dll", "Assembly-CSharp.dll"});
    LogCapture log;
    std::string console;
    ReloadCapturingConsole(*manager, {true, false, true}, console);
    // A common class whose lookup fails would leave a line with this wording in the log.
    EXPECT_THAT(log.Messages(), testing::Each(testing::Not(HasSubstr("couldn't be found"))));
    const CommonScriptingClasses& common = manager->GetCommonClasses();
    EXPECT_EQ(common.GetClass(36), nullptr);
    // Two indexes share one class; the next check rules out that they match because both are null.
    EXPECT_EQ(common.GetClass(kCommonEventSecond), common.GetClass(kCommonEvent));
    EXPECT_NE(common.GetClass(kCommonEvent), nullptr);
    // Mono keeps one class per element type and rank, so the pointers can be compared. The 1 is
    // the rank of a plain float[].
    EXPECT_EQ(common.GetClass(kCommonSingleArray), mono_array_class_get(mono_get_single_class(), 1));
    EXPECT_EQ(common.GetClass(21), mono_get_enum_class());
    EXPECT_EQ(StaticStringField(manager->GetEngineClass("StackTraceUtility"), "ProjectFolder"),
              GetDataFolder() + "/");
}

TEST(MonoManager, AThrowingProjectFolderSetUpIsLoggedAndSetUpGoesOn)
{
    MonoManager* manager = &GetTestMonoManager();
    // With this folder the managed setter throws, which SetupAfterReload has to log and survive.
    SetHostFolderQueries([] { return std::string("/Refused"); }, nullptr);
    LogCapture log;
    manager->SetupAfterReload();
    // Put back ahead of the assertions, because a failing ASSERT_EQ leaves the test and later ones
    // need the real folder.
    SetHostFolderQueries([] { return MonoTestBundlePath(); }, nullptr);
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_THAT(log.Messages().front(), HasSubstr("project folder refused"));
    EXPECT_NE(manager->GetCommonClasses().GetClass(kCommonObject), nullptr);
}

TEST(MonoManager, StoredFieldsRoundTripWithTheirTypeTree)
{
    ScopedMonoManager manager({"MirunEngine.dll", "", "Assembly-CSharp.dll"});
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(*manager);
    std::vector<std::uint8_t> expected;
    AppendStreamedCount(expected, 0);
    AppendStreamedCount(expected, 3);
    AppendStreamedString(expected, "MirunEngine.dll");
    AppendStreamedString(expected, "");
    AppendStreamedString(expected, "Assembly-CSharp.dll");
    EXPECT_EQ(bytes, expected);

    // Starts without names, so what it holds afterwards came from the bytes. The returned size
    // shows that nothing was left unread.
    ScopedMonoManager read({});
    EXPECT_EQ(ReadObjectBytes(*read, bytes), bytes.size());
    EXPECT_EQ(read->GetAssemblyNames(), manager->GetAssemblyNames());
    EXPECT_EQ(WriteObjectBytes(*read), bytes);

    TypeTree tree;
    BuildTypeTree(*manager, tree, 0);
    EXPECT_EQ(tree.m_Version, 2);
    ASSERT_EQ(tree.m_Children.size(), 2u);
    // An array field is described by one Array child with a size and an element entry, even when
    // it is empty as here.
    const TypeTree& scripts = Child(tree, 0);
    EXPECT_EQ(scripts.m_Name, "m_Scripts");
    ASSERT_EQ(scripts.m_Children.size(), 1u);
    const TypeTree& array = Child(scripts, 0);
    EXPECT_EQ(array.m_Type, "Array");
    ASSERT_EQ(array.m_Children.size(), 2u);
    EXPECT_EQ(Child(array, 0).m_Name, "size");
    EXPECT_EQ(Child(array, 1).m_Name, "data");
    EXPECT_EQ(Child(array, 1).m_Type, "PPtr<MonoScript>");
    EXPECT_EQ(Child(tree, 1).m_Name, "m_AssemblyNames");
}

TEST(MonoManager, TheComponentRulesSeeManagedClassesThroughTheHooks)
{
    MonoManager& manager = GetTestMonoManager();
    InstallMonoComponentScriptingHooks();
    ComponentScriptingHooks& hooks = GetComponentScriptingHooks();
    // The hooks know managed classes under another pointer type. The cast leaves the address
    // alone, so pointers from both sides can be compared.
    const auto asScripting = [](MonoClass* klass) { return reinterpret_cast<ScriptingClass*>(klass); };
    ScriptingClass* behaviour = hooks.ClassForClassID(StringToClassID("Behaviour"));
    ASSERT_EQ(behaviour, asScripting(manager.GetEngineClass("Behaviour")));
    ScriptingClass* component = asScripting(manager.GetEngineClass("Component"));
    ScriptingClass* thrower = asScripting(manager.FindClassInAssemblies("Thrower", ""));
    EXPECT_TRUE(hooks.IsSubclassOf(*thrower, *behaviour));
    EXPECT_FALSE(hooks.IsSubclassOf(*component, *behaviour));
    EXPECT_TRUE(hooks.IsInterface(*asScripting(FindClassInCorlib("System.Collections", "IEnumerator"))));
    EXPECT_FALSE(hooks.IsInterface(*behaviour));
    // The backtick and 1 belong to the runtime's name for a generic type with one type parameter.
    EXPECT_TRUE(hooks.IsGeneric(*asScripting(FindClassInCorlib("System.Collections.Generic", "List`1"))));
    EXPECT_FALSE(hooks.IsGeneric(*behaviour));
    EXPECT_EQ(hooks.GetClassNamespace(*behaviour), "MirunEngine");
    EXPECT_EQ(hooks.GetClassName(*thrower), "Thrower");
    EXPECT_EQ(hooks.ClassForClassID(-5), nullptr);
}

namespace
{
// Records which behaviours the reload asked to drop their script instance.
class ReleaseRecorder final : public ManagedRuntimeAccess
{
public:
    // Becomes the process-wide access on construction. The destructor leaves none installed and
    // does not restore the previous one, so the test has to install the Mono access again
    // afterwards.
    ReleaseRecorder() { SetManagedRuntimeAccess(this); }
    ~ReleaseRecorder() override { SetManagedRuntimeAccess(nullptr); }

    std::string GetScriptFullClassName(Component&) override { return {}; }
    ScriptingClass* GetScriptInstanceClass(Component&) override { return nullptr; }
    bool CallDisableMessages(Component&) override { return true; }
    void ReleaseScriptInstance(Component& behaviour) override { released.push_back(behaviour.GetInstanceID()); }
    void CallPreUnloadMethod() override {}
    void CollectAllGenerations() override {}

    std::vector<int> released;
};
} // namespace

// The reload must ask the live behaviour to let go of its script instance, and must also log that
// a behaviour still existed.
TEST(MonoManager, ABehaviourAliveAtReloadLosesItsScriptAndIsReported)
{
    Object* behaviour = Object::Produce(StringToClassID("MonoBehaviour"), 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(behaviour, nullptr);
    {
        // Locals go in reverse order, so the recorder is uninstalled before the manager is
        // destroyed, and the behaviour outlives both.
        ScopedMonoManager manager({"MirunEngine.dll"});
        ReleaseRecorder access;
        LogCapture log;
        std::string console;
        EXPECT_EQ(ReloadCapturingConsole(*manager, {true}, console), MonoManager::kReloadLoaded);
        EXPECT_EQ(access.released, std::vector<int>{behaviour->GetInstanceID()});
        EXPECT_TRUE(log.Contains("Object::FindAllDerivedObjects (ClassID(MonoBehaviour), NULL) != 0"));
    }
    DestroyObjectLocked(behaviour);
    InstallMonoRuntimeAccess();
}
