/*
 * Checks the script asset: how it stores its fields, resolves its class, sorts the class's methods
 * into message slots and is found again by name or class. Setting the class, directly or through
 * loading, fills the slots and logs badly declared methods, so captures and hooks must be in place
 * before it. Assets from NewScript and ScriptFor are destroyed by the fixture, those from
 * CreateScriptForClass by the test itself. The last test covers the name ordering behind method
 * lookups.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoader.h"
#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/ComponentScriptingHooks.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Mono/MonoComponentScriptingHooks.h"
#include "Runtime/Mono/MonoLoadedScriptLookup.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/RPCRegistrationHook.h"
#include "Runtime/Mono/ScriptingMethodLookup.h"
#include "Runtime/Serialize/TypeTree.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/Threads/LogCapture.h"

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace
{
// Asks the same manager the scripts resolve against, so the pointers can be compared with
// GetClass().
MonoClass* SampleClass(const char* name, const char* nameSpace = "")
{
    return GetTestMonoManager().FindClassInAssemblies(name, nameSpace);
}

} // namespace

// Script assets made by a test; none may outlive it, since the reload tests
// report every script asset still alive.
class MonoScriptTest : public testing::Test
{
protected:
    MonoScriptTest() { GetTestMonoManager(); }
    // Sitting in the destructor, the clean-up also runs when an ASSERT ends a test early.
    ~MonoScriptTest() override
    {
        for (MonoScript* script : m_Scripts)
            DestroyObjectLocked(script);
    }

    // The fixture keeps ownership: a test must not destroy the returned asset, or the destructor
    // would destroy it again.
    MonoScript* NewScript()
    {
        m_Scripts.push_back(NewTestObject<MonoScript>());
        return m_Scripts.back();
    }
    MonoScript* ScriptFor(const char* className)
    {
        MonoScript* script = NewScript();
        script->SetClass(SampleClass(className));
        return script;
    }

private:
    std::vector<MonoScript*> m_Scripts;
};

namespace
{
// The stored form of a script asset with these fields.
std::vector<std::uint8_t> StoredScript(const std::string& className, const std::string& nameSpace,
                                       const std::string& assemblyName)
{
    std::vector<std::uint8_t> bytes;
    AppendStreamedString(bytes, "Mover");
    // The signed order is stored as its 32-bit pattern, so -3 is written as 0xFFFFFFFD and must
    // read back as -3.
    AppendStreamedCount(bytes, static_cast<std::uint32_t>(-3));
    AppendStreamedCount(bytes, 0xDEADBEEFu);
    AppendStreamedString(bytes, className);
    AppendStreamedString(bytes, nameSpace);
    AppendStreamedString(bytes, assemblyName);
    bytes.push_back(1);
    return bytes;
}

// Script slots come first and the engine's messages follow in the handler's order, so message j
// sits at kScriptMessageSlotCount + j. An unknown name fails the test but lets it run on with -1.
int MessageSlot(const char* name)
{
    const MessageHandler& messages = GetMessageHandler();
    for (int j = 0; j < messages.GetMessageCount(); ++j)
    {
        if (std::strcmp(messages.GetMessageIdentifier(j).messageName, name) == 0)
            return kScriptMessageSlotCount + j;
    }
    ADD_FAILURE() << "no message " << name;
    return -1;
}

// The mode and context of every entry logged while it lives.
class LogEntryCapture
{
public:
    struct Entry
    {
        std::string message;
        int mode;
        int instanceID;
    };

    // The list is static and survives the previous capture, so it is emptied before the handler
    // goes in. Handler and list are shared, so two captures must not overlap.
    LogEntryCapture()
    {
        Entries().clear();
        SetLogPreprocessHandler(Record);
    }
    // Removes the handler without restoring an earlier one.
    ~LogEntryCapture() { SetLogPreprocessHandler(nullptr); }
    const std::vector<Entry>& Logged() const { return Entries(); }

private:
    static void Record(const std::string& message, std::string&, std::string&, int, std::string&, int&, int mode,
                       int instanceID)
    {
        Entries().push_back({message, mode, instanceID});
    }
    static std::vector<Entry>& Entries()
    {
        static std::vector<Entry> entries;
        return entries;
    }
};

// The hook is a function without a context argument, so the names go to a global, copied as
// strings, which the test clears before use.
std::vector<std::string> gRegisteredRPCs;
void RecordRPC(const char* methodName)
{
    gRegisteredRPCs.push_back(methodName);
}
} // namespace

// The bytes must survive reading and writing unchanged, with the whole input consumed. The type
// tree must then list the seven fields in the order they are stored.
TEST_F(MonoScriptTest, StoresItsFieldsAfterTheNameOnly)
{
    const std::vector<std::uint8_t> bytes = StoredScript("PlainBehaviour", "Samples", "Assembly-CSharp.dll");
    MonoScript* script = NewScript();
    EXPECT_EQ(ReadObjectBytes(*script, bytes), bytes.size());
    EXPECT_EQ(script->GetExecutionOrder(), -3);
    EXPECT_EQ(script->GetPropertiesHash(), 0xDEADBEEFu);
    EXPECT_EQ(script->GetFullClassName(), "Samples.PlainBehaviour");
    EXPECT_TRUE(script->IsEditorScript());
    EXPECT_EQ(WriteObjectBytes(*script), bytes);

    TypeTree tree;
    BuildTypeTree(*script, tree, 0);
    EXPECT_EQ(tree.m_Version, 4);
    std::vector<std::string> names;
    std::vector<std::uint32_t> flags;
    for (const TypeTree& child : tree.m_Children)
    {
        names.push_back(child.m_Name);
        // The alignment bits are masked out, so the expected values compare the remaining flags
        // alone.
        flags.push_back(child.m_MetaFlag & ~std::uint32_t{kAlignBytesMetaFlag | kAnyChildAlignsMetaFlag});
    }
    EXPECT_THAT(names, ElementsAre("m_Name", "m_ExecutionOrder", "m_PropertiesHash", "m_ClassName", "m_Namespace",
                                   "m_AssemblyName", "m_IsEditorScript"));
    EXPECT_THAT(flags, ElementsAre(1u, 16u, 16u, 16u, 16u, 16u, 1u));
}

// GetClass returns the class for usable kinds alone: a plain or abstract class was passed in, yet
// null comes back. A null class counts as not found, which differs from a script that has had no
// SetClass call.
TEST_F(MonoScriptTest, TheClassDecidesTheKind)
{
    struct Case
    {
        MonoClass* klass;
        int kind;
        bool usable;
    };
    const Case cases[] = {
        {SampleClass("PlainBehaviour"), kScriptKindMonoBehaviour, true},
        {SampleClass("SampleAsset"), kScriptKindScriptableObject, true},
        {SampleClass("CallTarget"), kScriptKindPlainClass, false},
        {nullptr, kScriptKindClassNotFound, false},
        {SampleClass("AbstractBehaviour"), kScriptKindClassIsAbstract, false},
    };
    EXPECT_EQ(NewScript()->GetScriptKind(), kScriptKindNotInitialized);
    for (const Case& c : cases)
    {
        MonoScript* script = NewScript();
        EXPECT_EQ(script->SetClass(c.klass), c.usable) << c.kind;
        EXPECT_EQ(script->GetScriptKind(), c.kind);
        EXPECT_EQ(script->GetClass(), c.usable ? c.klass : nullptr);
        EXPECT_EQ(script->FindMethod("Update") != nullptr, c.kind == kScriptKindMonoBehaviour);
    }
}

TEST_F(MonoScriptTest, LoadingResolvesTheStoredClassUnlessTheLoadingThreadDidAlready)
{
    MonoScript* loaded = NewScript();
    ReadObjectBytes(*loaded, StoredScript("NamespacedBehaviour", "Samples", "Assembly-CSharp.dll"));
    loaded->FinishLoad(kDidLoadFromDisk);
    EXPECT_EQ(loaded->GetScriptKind(), kScriptKindMonoBehaviour);
    EXPECT_EQ(loaded->GetClass(), SampleClass("NamespacedBehaviour", "Samples"));

    MonoScript* threaded = NewScript();
    ReadObjectBytes(*threaded, StoredScript("PlainBehaviour", "", "Assembly-CSharp.dll"));
    // In this mode FinishLoad leaves the class to the loading thread. Calling it ahead of
    // ThreadAwake makes that visible: the kind is still not initialized, and ThreadAwake then
    // fills the slots.
    threaded->FinishLoad(kDidLoadThreaded);
    EXPECT_EQ(threaded->GetScriptKind(), kScriptKindNotInitialized);
    threaded->ThreadAwake();
    EXPECT_NE(threaded->GetMethod(kSlotUpdate), nullptr);

    MonoScript* vanished = NewScript();
    ReadObjectBytes(*vanished, StoredScript("Gone", "", "Assembly-CSharp.dll"));
    // A stored class that does not exist is an ordinary result: the kind says so and lookups
    // return null.
    vanished->FinishLoad(kDidLoadFromDisk);
    EXPECT_EQ(vanished->GetScriptKind(), kScriptKindClassNotFound);
    EXPECT_EQ(vanished->GetMethod(kSlotUpdate), nullptr);
    EXPECT_EQ(vanished->FindMethod("Update"), nullptr);
}

// A method whose signature does not fit leaves its slot null and logs one error, which carries the
// script's instance ID as its context.
TEST_F(MonoScriptTest, MessageMethodsWithTheWrongSignatureAreLeftOutWithAScriptError)
{
    struct Case
    {
        const char* className;
        int slot;
        bool filled;
        const char* error; // empty: nothing logged
    };
    // CoroutineStart appears twice because a Start that is a coroutine goes to kSlotCoroutineStart
    // and leaves kSlotStart null, without an error. An Awake that is a coroutine is refused.
    const Case cases[] = {
        {"UpdateWithParameter", kSlotUpdate, false, "Script error: Update() can not take parameters."},
        {"CoroutineAwake", kSlotAwake, false, "Script error: Awake() can not be a coroutine."},
        {"CoroutineStart", kSlotStart, false, ""},
        {"CoroutineStart", kSlotCoroutineStart, true, ""},
        {"OneImageRenderer", kSlotOnRenderImage, false,
         "Script error: OnRenderImage.\nThe function must have exactly 2 parameters.\nThe function will be ignored."},
        {"NetworkViewSerializer", kSlotOnSerializeNetworkView, true, ""},
        {"NetworkViewSerializer", kSlotOnNetworkInstantiate, true, ""},
        {"NetworkViewSerializerWithInt", kSlotOnSerializeNetworkView, false,
         "Script error: OnSerializeNetworkView.\nThe function parameters have to be of type: BitStream and "
         "NetworkMessageInfo.\nThe function will be ignored."},
        {"AudioFilter", kSlotOnAudioFilterRead, true, ""},
        {"PlainBehaviour", kSlotUpdate, true, ""},
    };
    for (const Case& c : cases)
    {
        // Must exist before ScriptFor, since the errors come while the class is being set.
        LogEntryCapture log;
        MonoScript* script = ScriptFor(c.className);
        EXPECT_EQ(script->GetMethod(c.slot) != nullptr, c.filled) << c.className << " " << c.slot;
        if (*c.error == '\0')
        {
            // Google Test evaluates the streamed text just when the check fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(log.Logged().empty()) << c.className << ": " << log.Logged().front().message;
            continue;
        }
        ASSERT_EQ(log.Logged().size(), 1u) << c.className;
        EXPECT_EQ(log.Logged()[0].message, c.error);
        EXPECT_EQ(log.Logged()[0].mode, 2052);
        EXPECT_EQ(log.Logged()[0].instanceID, script->GetInstanceID());
    }
}

TEST_F(MonoScriptTest, EngineMessageMethodsMustTakeTheMessagesData)
{
    const std::string ignored = "The message will be ignored.";
    LogCapture log;
    MonoScript* listener = ScriptFor("MessageListener");
    struct Case
    {
        const char* message;
        bool filled;
        std::string error;
    };
    // The rule depends on the message: OnBecameVisible takes no parameter, OnApplicationQuit one
    // at most, and OnTriggerEnter needs a Collider. The count of 3 below shows that nothing else
    // was reported.
    const Case cases[] = {
        {"OnLevelWasLoaded", true, ""},
        {"OnTriggerExit", true, ""},
        {"OnApplicationPause", true, ""},
        {"OnServerInitialized", true, ""},
        {"OnBecameVisible", false, "Script error: OnBecameVisible\nThe message may not have any parameters.\n" + ignored},
        {"OnApplicationQuit", false, "Script error: OnApplicationQuit\nThe message must have 0 or 1 parameters.\n" + ignored},
        {"OnTriggerEnter", false,
         "Script error: OnTriggerEnter\nThis message parameter has to be of type: Collider\n" + ignored},
        // Not delivered to scripts: never looked at.
        {"OnTransformChanged", false, ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(listener->GetMethod(MessageSlot(c.message)) != nullptr, c.filled) << c.message;
        if (!c.error.empty())
        {
            EXPECT_TRUE(log.Contains(c.error)) << c.message;
        }
    }
    EXPECT_EQ(log.Count(), 3u);
    EXPECT_NE(ScriptFor("PlainBehaviour")->GetMethod(MessageSlot("OnJointBreak")), nullptr);
}

// The slot and the lookup by name must give the same method, the one without parameters. The empty
// log shows that no OnGUI was rejected on the way.
TEST_F(MonoScriptTest, ADerivedMethodHidesTheBasesOfItsName)
{
    LogCapture log;
    MonoScript* script = ScriptFor("GUIDerived");
    MonoMethod* onGUI = script->GetMethod(kSlotOnGUI);
    ASSERT_NE(onGUI, nullptr);
    EXPECT_EQ(MethodParameterCount(onGUI), 0);
    EXPECT_EQ(script->FindMethod("OnGUI"), onGUI);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(MonoScriptTest, RemoteProceduresAreAnnouncedInNameOrder)
{
    gRegisteredRPCs.clear();
    // Without a hook, setting the class must still work and announce nothing.
    ScriptFor("RemoteProcedures");
    EXPECT_TRUE(gRegisteredRPCs.empty());

    SetRPCRegistrationHook(RecordRPC);
    ScriptFor("RemoteProcedures");
    ScriptFor("PlainBehaviour");
    // Removed before the check, so that scripts of later tests do not reach the recorder.
    SetRPCRegistrationHook(nullptr);
    EXPECT_THAT(gRegisteredRPCs, ElementsAre("Alpha", "Zeta"));
}

// CreateScriptForClass makes the asset and also enters it with the manager, so it can be found by
// class, full name or bare class name until it is destroyed.
TEST_F(MonoScriptTest, AScriptMadeForAClassIsFoundUntilItIsDestroyed)
{
    MonoManager& manager = GetTestMonoManager();
    MonoClass* klass = SampleClass("NamespacedBehaviour", "Samples");
    MonoScript* script = CreateScriptForClass(klass);
    ASSERT_NE(script, nullptr);
    EXPECT_LT(script->GetInstanceID(), 0);
    EXPECT_EQ(script->GetPropertiesHash(), 0u);
    EXPECT_EQ(script->GetAssemblyName(), "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    EXPECT_EQ(script->GetScriptKind(), kScriptKindMonoBehaviour);
    EXPECT_EQ(script->GetClass(), klass);

    EXPECT_EQ(manager.FindScriptByFullName("NamespacedBehaviour", "Samples", script->GetAssemblyName()), script);
    // The namespace is part of the full-name key, while FindScriptByClassName below does without
    // it.
    EXPECT_EQ(manager.FindScriptByFullName("NamespacedBehaviour", "", script->GetAssemblyName()), nullptr);
    EXPECT_EQ(manager.FindScriptForClass(klass), script);
    EXPECT_EQ(manager.FindScriptForClass(nullptr), nullptr);
    EXPECT_EQ(manager.FindScriptByClassName("NamespacedBehaviour"), script);

    // Destroying must also end the lookups, or they would return a dangling pointer.
    DestroyObjectLocked(script);
    EXPECT_EQ(manager.FindScriptByClassName("NamespacedBehaviour"), nullptr);
    EXPECT_EQ(manager.FindScriptForClass(klass), nullptr);
    EXPECT_EQ(CreateScriptForClass(nullptr), nullptr);
}

TEST_F(MonoScriptTest, TheComponentRulesReadScriptsThroughTheHooks)
{
    MonoManager& manager = GetTestMonoManager();
    InstallMonoComponentScriptingHooks();
    ComponentScriptingHooks& hooks = GetComponentScriptingHooks();
    const auto asScripting = [](MonoClass* klass) { return reinterpret_cast<ScriptingClass*>(klass); };

    MonoScript* abstract = ScriptFor("AbstractBehaviour");
    // The reason shows in the validity; the class itself reads as null although SetClass was given
    // one.
    EXPECT_EQ(hooks.GetScriptValidity(*abstract), kScriptClassIsAbstractOrInterface);
    EXPECT_EQ(hooks.GetScriptClass(*abstract), nullptr);
    MonoScript* plain = ScriptFor("PlainBehaviour");
    EXPECT_EQ(hooks.GetScriptValidity(*plain), kScriptValid);
    EXPECT_FALSE(hooks.IsEditorScript(*plain));
    EXPECT_EQ(hooks.GetScriptClass(*plain), asScripting(SampleClass("PlainBehaviour")));

    MonoScript* made = CreateScriptForClass(SampleClass("NeedsCamera"));
    EXPECT_EQ(hooks.FindScriptForClass(*asScripting(SampleClass("NeedsCamera"))), made);
    EXPECT_EQ(hooks.FindScriptByClassName("NeedsCamera"), made);
    DestroyObjectLocked(made);

    // Three types come back in no fixed order, and a class without requirements gives an empty
    // list.
    EXPECT_THAT(hooks.GetRequiredComponentTypes(*asScripting(SampleClass("NeedsTwo"))),
                UnorderedElementsAre(asScripting(manager.GetEngineClass("Camera")),
                                     asScripting(manager.GetEngineClass("Transform")),
                                     asScripting(manager.GetEngineClass("Collider"))));
    EXPECT_TRUE(hooks.GetRequiredComponentTypes(*asScripting(SampleClass("PlainBehaviour"))).empty());
}

TEST_F(MonoScriptTest, BundlesBuiltAgainstAnotherVersionOfALoadedScriptAreRefused)
{
    InstallMonoLoadedScriptLookup();
    MonoScript* loaded = NewScript();
    ReadObjectBytes(*loaded, StoredScript("PlainBehaviour", "Samples", "Assembly-CSharp.dll"));
    // Reading the bytes does not finish the load, so the script is added by hand. It is matched by
    // its stored names, as its class is not resolved here.
    GetTestMonoManager().AddScript(*loaded);
    AssetBundle* bundle = NewTestObject<AssetBundle>();
    bundle->GetScriptCompatibility().push_back({"PlainBehaviour", "Samples", "Assembly-CSharp.dll", 0xDEADBEEFu});
    // A script that is not loaded has nothing to clash with, so this entry must not cause a
    // refusal.
    bundle->GetScriptCompatibility().push_back({"NotLoaded", "", "Assembly-CSharp.dll", 7});
    EXPECT_TRUE(CheckBundleCompatibility(*bundle, "b").empty());

    // The first entry now disagrees with the loaded 0xDEADBEEF. Hashes are logged as eight hex
    // digits, so 0x99 appears as 00000099.
    bundle->GetScriptCompatibility().front().hash = 0x99;
    LogCapture log;
    EXPECT_EQ(CheckBundleCompatibility(*bundle, "b"),
              std::vector<std::string>{"The asset bundle 'b' couldn't be loaded because it references scripts that are "
                                       "not compatible with the currently loaded ones. Rebuild the AssetBundle to fix "
                                       "this error."});
    EXPECT_TRUE(log.Contains("AssetBundle loading failed because the Samples.PlainBehaviour script serialization hash "
                             "does not match. Supported: deadbeef, loading: 00000099\n"));
    DestroyObjectLocked(bundle);
}

// Calls by name look keys up with C strings; the order must stay the one
// the names' own comparison gives, or lookups miss and RPCs change order.
TEST(ScriptMethodNameLess, ComparesCStringsAsStringsDo)
{
    // The names include prefixes of one another, a change of case and a first byte above 0x7F.
    // std::string compares bytes as unsigned, which puts 0xC3 after the ASCII letters; a signed
    // comparison would put it before them.
    const std::vector<std::string> names = {"", "T", "Ta", "Take", "TakeAll", "Tb", "take", "\xc3\xa9t"};
    const ScriptMethodNameLess less;
    for (const std::string& key : names)
    {
        for (const std::string& name : names)
        {
            // Both argument orders are checked, since a map search compares key with name and name
            // with key.
            EXPECT_EQ(less(key, name.c_str()), key < name) << key << " / " << name;
            EXPECT_EQ(less(name.c_str(), key), name < key) << name << " / " << key;
        }
    }
    ScriptMethodsByName methods{{"Take", nullptr}, {"TakeAll", nullptr}, {"Ta", nullptr}};
    EXPECT_EQ(methods.find("Take")->first, "Take");
    // Tak is a prefix of two keys and must still miss; comparing over the shorter length alone
    // would accept Take.
    EXPECT_EQ(methods.find("Tak"), methods.end());
}
