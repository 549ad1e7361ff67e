/*
 * Checks the rules for adding, removing and destroying components and game objects, together with
 * the text given when a request is refused. Tests build objects through the shared fixture, call
 * the utility functions and compare the component list, the error string, the captured log or the
 * recorded event order. Script questions go to a fake host that is installed as the global
 * scripting hooks in SetUp and withdrawn in TearDown. It answers from maps, so a test has to
 * register its script classes there before it adds a script by name.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ComponentScriptingHooks.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/ComponentRequirements.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "tests/Runtime/BaseClasses/GameObjectTestClasses.h"
#include "tests/Runtime/BaseClasses/TestClasses.h"
#include "tests/Runtime/Threads/LogCapture.h"

using ::testing::ElementsAre;

// The managed classes the fake scripting host knows.
struct ScriptingClass
{
    ScriptingClass(std::string inNamespace, std::string inName, ScriptingClass* inBase = nullptr)
        : nameSpace(std::move(inNamespace)), name(std::move(inName)), base(inBase)
    {
    }

    std::string nameSpace;
    std::string name;
    ScriptingClass* base;
    bool isInterface = false;
    bool isGeneric = false;
    // May contain null entries. The list is handed on as it stands, and one test puts a null
    // between two real requirements to show that it is passed over.
    std::vector<ScriptingClass*> requiredComponents;
};

namespace
{
constexpr int kScriptedComponentClassID = 114;

// Script assets are looked at only through the hooks, so any named object
// serves as one; an inactive game object carries the script's name.
struct FakeScript
{
    int validity = kScriptValid;
    bool isEditorScript = false;
    ScriptingClass* scriptClass = nullptr;
};

class FakeScriptingHost final : public ComponentScriptingHooks
{
public:
    // Indexing inserts a default entry for an object that was not registered, so these three
    // queries have no failure path: an unknown object reads as valid, not an editor script and
    // without a class.
    int GetScriptValidity(Object& script) override { return scripts[&script].validity; }
    bool IsEditorScript(Object& script) override { return scripts[&script].isEditorScript; }
    ScriptingClass* GetScriptClass(Object& script) override { return scripts[&script].scriptClass; }
    Object* FindScriptForClass(ScriptingClass& scriptClass) override
    {
        // The map is ordered by object address, so if two scripts shared a class the one returned
        // would depend on where they were allocated. The tests register one script for a class.
        for (auto& [script, info] : scripts)
        {
            if (info.scriptClass == &scriptClass)
                return script;
        }
        return nullptr;
    }
    Object* FindScriptByClassName(const std::string& className) override
    {
        for (auto& [script, info] : scripts)
        {
            // Scripts may be registered without a class, so the null test has to come before the
            // name is read. The match is on the class name alone: 'Mover' finds the object named
            // 'MoverScript'.
            if (info.scriptClass != nullptr && info.scriptClass->name == className)
                return script;
        }
        return nullptr;
    }
    ScriptingClass* ClassForClassID(int classID) override
    {
        const auto found = engineClasses.find(classID);
        return found != engineClasses.end() ? found->second : nullptr;
    }
    bool IsInterface(ScriptingClass& scriptClass) override { return scriptClass.isInterface; }
    bool IsGeneric(ScriptingClass& scriptClass) override { return scriptClass.isGeneric; }
    bool IsSubclassOf(ScriptingClass& scriptClass, ScriptingClass& baseClass) override
    {
        // Starts at the class itself, so a class counts as its own subclass. For Mover derived
        // from MonoBehaviour, the second round of the loop reaches the base and answers true.
        for (ScriptingClass* c = &scriptClass; c != nullptr; c = c->base)
        {
            if (c == &baseClass)
                return true;
        }
        return false;
    }
    std::string GetClassNamespace(ScriptingClass& scriptClass) override { return scriptClass.nameSpace; }
    std::string GetClassName(ScriptingClass& scriptClass) override { return scriptClass.name; }
    std::vector<ScriptingClass*> GetRequiredComponentTypes(ScriptingClass& scriptClass) override
    {
        return scriptClass.requiredComponents;
    }
    Object* GetBehaviourScript(Component& behaviour) override { return behaviourScripts[&behaviour]; }
    void SetBehaviourScript(Component& behaviour, Object* script) override { behaviourScripts[&behaviour] = script; }
    bool IsBehaviourBeingDestroyed(Component&) override { return false; }

    // Neither the keys nor the classes are owned: the script objects are game objects that the
    // fixture destroys, and the class structs live in the test bodies.
    std::map<Object*, FakeScript> scripts;
    std::map<int, ScriptingClass*> engineClasses;
    std::map<Component*, Object*> behaviourScripts;
};

class GameObjectUtilityTest : public GameObjectFixture
{
protected:
    void SetUp() override
    {
        // The event list is static and may still hold what an earlier teardown recorded. This call
        // empties it, drops any observer and rebuilds the message handlers.
        SetUpRecordingMessageHandlers();
        SetComponentScriptingHooks(&m_Host);
    }
    void TearDown() override
    {
        // The order matters: the base destroys the remaining objects while the host can still
        // answer, and only then is the hook pointer cleared, before m_Host goes away with the
        // fixture.
        GameObjectFixture::TearDown();
        SetComponentScriptingHooks(nullptr);
    }

    Object& NewScript(const char* name, ScriptingClass* scriptClass, int validity = kScriptValid)
    {
        GameObject& script = NewGameObject(name, false);
        m_Host.scripts[&script] = FakeScript{validity, false, scriptClass};
        return script;
    }

    static std::vector<std::string> ClassNames(const GameObject& gameObject)
    {
        std::vector<std::string> names;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            names.push_back(ClassIDToString(gameObject.GetComponentClassIDAtIndex(i)));
        return names;
    }

    FakeScriptingHost m_Host;
};

TEST_F(GameObjectUtilityTest, RequirementTableAppliesToDerivedClassesInAscendingOrder)
{
    EXPECT_THAT(GetRequiredComponentClasses(StringToClassID("HingeJoint")), ElementsAre(54));
    EXPECT_THAT(GetRequiredComponentClasses(StringToClassID("MeshRenderer")), ElementsAre(4));
    EXPECT_TRUE(GetRequiredComponentClasses(StringToClassID("Transform")).empty());
    EXPECT_TRUE(ComponentAllowsMultiple(StringToClassID("HingeJoint")));
    EXPECT_FALSE(ComponentAllowsMultiple(StringToClassID("Joint")));
}

TEST_F(GameObjectUtilityTest, RequiredComponentsAreAddedFirstAndUniquenessIsKept)
{
    GameObject& gameObject = NewGameObject("Door");
    std::string error;
    // The first hinge brings a Rigidbody in ahead of itself; the second finds one present and adds
    // only itself. The Rigidbody asked for by name is then refused, since that class may appear
    // once.
    ASSERT_NE(AddComponentByName(gameObject, "HingeJoint", &error), nullptr);
    ASSERT_NE(AddComponentByName(gameObject, "HingeJoint", &error), nullptr);
    EXPECT_EQ(AddComponentByName(gameObject, "Rigidbody", &error), nullptr);
    EXPECT_EQ(error, "Can't add component 'Rigidbody' to Door because such a component is already added to the game "
                     "object!");

    ASSERT_NE(AddComponentByName(gameObject, "SphereCollider", &error), nullptr);
    ASSERT_NE(AddComponentByName(gameObject, "BoxCollider", &error), nullptr);
    EXPECT_EQ(AddComponentByName(gameObject, "BoxCollider", &error), nullptr);

    ASSERT_NE(AddComponentByName(gameObject, "FlareLayer", &error), nullptr);
    // Eight entries result from five successful calls, as Transform came with the object, and
    // Rigidbody and Camera were pulled in by HingeJoint and FlareLayer.
    EXPECT_THAT(ClassNames(gameObject), ElementsAre("Transform", "Rigidbody", "HingeJoint", "HingeJoint",
                                                    "SphereCollider", "BoxCollider", "Camera", "FlareLayer"));
}

TEST_F(GameObjectUtilityTest, AbstractRequirementIsLoggedAndNothingIsAdded)
{
    GameObject& gameObject = NewGameObject("Speaker");
    // A sentinel value: this refusal is reported through the log, and the caller's error string
    // must stay as it was.
    std::string error = "untouched";
    LogCapture log;
    EXPECT_EQ(AddComponentByName(gameObject, "AudioEchoFilter", &error), nullptr);
    EXPECT_THAT(log.Messages(), ElementsAre("Adding component failed. Add required component of type 'AudioListener' "
                                            "or 'AudioSource' to the game object 'Speaker' first."));
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(gameObject.GetComponentCount(), 1);
}

TEST_F(GameObjectUtilityTest, RefusedAddsByClass)
{
    struct Case
    {
        const char* name;
        const char* error;
    } const cases[] = {
        {"Renderer", "Cannot add component of type 'Renderer' because it is abstract. Add component of type that is "
                     "derived from 'Renderer' instead."},
        // Refused before its Rigidbody requirement is added.
        {"Joint", "Cannot add component of type 'Joint' because it is abstract. Add component of type that is derived "
                  "from 'Joint' instead."},
        {"NoSuchThing", "Can't add component because class 'NoSuchThing' doesn't exist!"},
        {"TagManager", "Can't add component because 'TagManager' is not derived from Component."},
        {"Transform", "Can't add component 'Transform' to Plain because such a component is already added to the "
                      "game object!"},
    };
    GameObject& gameObject = NewGameObject("Plain");
    for (const Case& c : cases)
    {
        // Declared inside the loop so that a message left by one case cannot satisfy the next.
        std::string error;
        EXPECT_EQ(AddComponentByName(gameObject, c.name, &error), nullptr) << c.name;
        EXPECT_EQ(error, c.error);
    }
    // Still only the Transform, so the refused Joint left no Rigidbody behind either.
    EXPECT_EQ(gameObject.GetComponentCount(), 1);
}

TEST_F(GameObjectUtilityTest, EngineNamespacePrefixIsDropped)
{
    GameObject& gameObject = NewGameObject("Lamp");
    Component* light = AddComponentByName(gameObject, "MirunEngine.Light", nullptr);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetClassID(), 108);
}

TEST_F(GameObjectUtilityTest, RemovingWhatAnotherComponentNeedsIsRefused)
{
    GameObject& gameObject = NewGameObject("Door");
    AddComponentByName(gameObject, "HingeJoint", nullptr);
    Component& rigidbody = *gameObject.GetComponentExact(54);
    std::string error;
    EXPECT_FALSE(CanRemoveComponent(rigidbody, error));
    EXPECT_EQ(error, "Can't remove Rigidbody because HingeJoint depends on it");
    EXPECT_FALSE(CanRemoveComponent(*gameObject.QueryComponent<Transform>(), error));
    EXPECT_EQ(error, "Can't destroy Transform component. If you want to destroy the game object please call 'Destroy' "
                     "on the game object instead. Destroying the transform component is not allowed.");

    // DestroyObjectImmediately obeys the same rules but has no error parameter, so both refusals
    // show up as log messages, and rigidbody stays a valid reference for the checks below.
    LogCapture log;
    DestroyObjectImmediately(&rigidbody);
    DestroyObjectImmediately(gameObject.QueryComponent<Transform>());
    EXPECT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(gameObject.GetComponentCount(), 3);

    Component& joint = *gameObject.GetComponentExact(59);
    DestroyObjectImmediately(&joint);
    EXPECT_TRUE(CanRemoveComponent(rigidbody, error));
    // A positive answer empties the string, which still held the Transform refusal until then.
    EXPECT_EQ(error, "");
}

TEST_F(GameObjectUtilityTest, DestroyingAComponentDeactivatesAndDetachesIt)
{
    GameObject& gameObject = NewGameObject("Host");
    RecordingComponent& recorder = AddRecorder(gameObject, "r");
    DestroyObjectImmediately(&recorder);
    // Events live in a static list, so the one written by the destructor can be read after the
    // recorder is gone. Destroying a lone component passes 2 to Deactivate, while destroying a
    // game object passes 3.
    EXPECT_THAT(Events(), ElementsAre("r:Deactivate(2)", "r:WillDestroy(0)", "r:destroyed(0)"));
    EXPECT_EQ(gameObject.GetComponentCount(), 1);
}

TEST_F(GameObjectUtilityTest, HierarchyIsMarkedParentFirstAndFreedChildrenFirst)
{
    GameObject& grandParent = NewGameObject("GrandParent");
    GameObject& parent = NewGameObject("Parent");
    GameObject& child = NewGameObject("Child");
    parent.QueryComponent<Transform>()->SetParent(grandParent.QueryComponent<Transform>());
    child.QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>());
    AddRecorder(parent, "parent");
    AddRecorder(child, "child");
    // Taken now because child is freed along with its parent, and the reference may not be used
    // afterwards.
    const int childID = child.GetInstanceID();

    DestroyObjectImmediately(&parent);
    // Two passes show here: the first deactivates and announces destruction from the parent down,
    // the second frees from the child up. Both recorders are therefore still allocated while
    // either WillDestroy handler runs.
    EXPECT_THAT(Events(), ElementsAre("parent:Deactivate(3)", "parent:WillDestroy(0)", "child:Deactivate(3)",
                                      "child:WillDestroy(0)", "child:destroyed(0)", "parent:destroyed(0)"));
    EXPECT_EQ(LookUpLoadedObject(childID), nullptr);
    EXPECT_EQ(grandParent.QueryComponent<Transform>()->GetChildrenCount(), 0);
}

TEST_F(GameObjectUtilityTest, DestroyingAGameObjectTwiceFromItsOwnHandlerIsRefused)
{
    GameObject& gameObject = NewGameObject("Twice");
    AddRecorder(gameObject, "r");
    std::vector<std::string> refusals;
    // Runs inside the outer destruction, at the moment WillDestroy is recorded. It captures locals
    // by reference, so TearDown has to drop the observer before it destroys anything.
    RecordingComponent::Observer() = [&](RecordingComponent& recorder, const std::string& event) {
        if (event != "WillDestroy")
            return;
        // Captures only the two nested calls, one for the game object and one for the component;
        // both are expected to be refused with the same text.
        LogCapture log;
        DestroyObjectImmediately(recorder.GetGameObject());
        DestroyObjectImmediately(&recorder);
        refusals = log.Messages();
    };
    DestroyObjectImmediately(&gameObject);
    EXPECT_THAT(refusals, ElementsAre("Destroying object multiple times. Don't use DestroyImmediate on the same "
                                      "object in OnDisable or OnDestroy.",
                                      "Destroying object multiple times. Don't use DestroyImmediate on the same "
                                      "object in OnDisable or OnDestroy."));
}

TEST_F(GameObjectUtilityTest, ImmediateDestructionLockRefusesEverything)
{
    GameObject& gameObject = NewGameObject("Locked");
    // The lock is global state: it has to be released before the test ends, or TearDown could not
    // destroy the object either.
    SetImmediateDestructionLocked(true);
    LogCapture log;
    DestroyObjectImmediately(&gameObject);
    SetImmediateDestructionLocked(false);
    EXPECT_THAT(log.Messages(), ElementsAre("Destroying object immediately is not permitted during physics trigger "
                                            "and contact callbacks. You must use Destroy instead."));
    EXPECT_EQ(LookUpLoadedObject(gameObject.GetInstanceID()), &gameObject);
}

namespace
{
// Asset bundles belong to a later subsystem; destruction only looks at the
// class ID, so an object that answers with the bundle's ID stands in for one.
class StandInAssetBundle : public EditorExtension
{
public:
    static constexpr int kClassID = 142;
    static constexpr const char* kClassName = "AssetBundle";
    static constexpr bool kIsAbstract = false;

    StandInAssetBundle(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    int GetClassID() const override { return kClassID; }
};
} // namespace

TEST_F(GameObjectUtilityTest, AssetBundlesAreNotDestroyedDirectly)
{
    StandInAssetBundle* bundle = NewTestObject<StandInAssetBundle>();
    LogCapture log;
    DestroyObjectImmediately(bundle);
    EXPECT_THAT(log.Messages(), ElementsAre("Destroying AssetBundle directly is not permitted.\nUse "
                                            "AssetBundle.UnloadBundle to destroy an asset bundle."));
    EXPECT_EQ(LookUpLoadedObject(bundle->GetInstanceID()), bundle);
    // The bundle is not on the fixture's list and the checked route refuses it, so it is freed
    // directly.
    DestroySingleObject(bundle);
}

TEST_F(GameObjectUtilityTest, CreateGameObjectActivatesAndLogsUnknownComponents)
{
    LogCapture log;
    // Bypasses the fixture's NewGameObject, so the test destroys the object itself. The unknown
    // name is logged and skipped, and the object is still returned with the components named
    // before it.
    GameObject& gameObject = CreateGameObject("Made", {"Transform", "Camera", "Nonsense"});
    const int instanceID = gameObject.GetInstanceID();
    EXPECT_TRUE(gameObject.IsActive());
    EXPECT_THAT(ClassNames(gameObject), ElementsAre("Transform", "Camera"));
    EXPECT_THAT(log.Messages(), ElementsAre("Can't add component because class 'Nonsense' doesn't exist!"));
    DestroyObjectImmediately(&gameObject);
    EXPECT_EQ(LookUpLoadedObject(instanceID), nullptr);
}

TEST_F(GameObjectUtilityTest, ScriptsThatCannotBeAttached)
{
    // The struct has no flag for abstract classes. With the same validity code, the answer of
    // IsInterface decides between the interface message and the abstract one.
    ScriptingClass abstractClass{"", "Abstract"};
    ScriptingClass interfaceClass{"", "Walker"};
    interfaceClass.isInterface = true;
    ScriptingClass genericClass{"", "Pool"};
    genericClass.isGeneric = true;
    // The texts show the order of the checks: a script that is both uncompiled and an editor
    // script gets the editor message, so that check comes first. A generic class is turned down
    // even when its validity is kScriptValid.
    struct Case
    {
        int validity;
        bool isEditorScript;
        ScriptingClass* scriptClass;
        const char* error;
    } const cases[] = {
        {kScriptClassNameDoesNotMatchFile, false, nullptr, "Can't add script behaviour S. The scripts file name does "
                                                           "not match the name of the class defined in the script!"},
        {kScriptNotCompiledYet, true, nullptr, "Can't add script behaviour S because it is an editor script. To "
                                               "attach a script it needs to be outside the 'Editor' folder."},
        {kScriptNotCompiledYet, false, nullptr, "Script S has not finished compilation yet. Please wait until "
                                                "compilation of the script has finished and try again."},
        {kScriptClassIsAbstractOrInterface, false, &interfaceClass, "Can't add script behaviour S. The script can't "
                                                                    "be an interface!"},
        {kScriptClassIsAbstractOrInterface, false, &abstractClass, "Can't add script behaviour S. The script class "
                                                                   "can't be abstract!"},
        {7, false, nullptr, "Can't add script behaviour S. The script needs to derive from MonoBehaviour!"},
        {kScriptValid, false, nullptr, "Can't add script behaviour 'S'. The script needs to derive from "
                                       "MonoBehaviour!"},
        {kScriptValid, false, &genericClass, "Can't add script behaviour 'S'. Generic MonoBehaviours are not "
                                             "supported."},
    };
    GameObject& gameObject = NewGameObject("Scripted");
    Object& script = NewScript("S", nullptr);
    for (const Case& c : cases)
    {
        m_Host.scripts[&script] = FakeScript{c.validity, c.isEditorScript, c.scriptClass};
        std::string error;
        EXPECT_EQ(AddComponent(gameObject, kScriptedComponentClassID, &script, &error), nullptr);
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    EXPECT_EQ(AddComponent(gameObject, kScriptedComponentClassID, nullptr, &error), nullptr);
    EXPECT_EQ(error, "Can't add script behaviour because the script couldn't be found.");
    EXPECT_EQ(gameObject.GetComponentCount(), 1);
}

TEST_F(GameObjectUtilityTest, ScriptRequirementsAddEngineClassesAndOtherScripts)
{
    ScriptingClass behaviourClass{"MirunEngine", "MonoBehaviour"};
    // The namespace is in lower case here, unlike that of behaviourClass, and the requirement must
    // still produce the engine's Rigidbody.
    ScriptingClass engineRigidbody{"mirunengine", "Rigidbody"};
    ScriptingClass helperClass{"", "Helper", &behaviourClass};
    ScriptingClass unknownClass{"", "Unknown", &behaviourClass};
    ScriptingClass moverClass{"", "Mover", &behaviourClass};
    // Four entries lead to two additions: Rigidbody and Helper are added, the null is skipped, and
    // Unknown has no registered script and so contributes nothing.
    moverClass.requiredComponents = {&engineRigidbody, nullptr, &helperClass, &unknownClass};
    m_Host.engineClasses[54] = &engineRigidbody;
    NewScript("HelperScript", &helperClass);
    Object& mover = NewScript("MoverScript", &moverClass);

    GameObject& gameObject = NewGameObject("Actor");
    Component* behaviour = AddComponentByName(gameObject, "Mover", nullptr);
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(m_Host.behaviourScripts[behaviour], &mover);
    // Requirements land in list order ahead of the component that asked for them: index 1 is the
    // Rigidbody, 2 the Helper and 3 the Mover.
    EXPECT_THAT(ClassNames(gameObject), ElementsAre("Transform", "Rigidbody", "MonoBehaviour", "MonoBehaviour"));

    Component& helper = *gameObject.GetComponentAtIndex(2);
    std::string error;
    EXPECT_FALSE(CanRemoveComponent(helper, error));
    // The two halves of the message draw on different names: the component to be removed appears
    // under its script object's name, the dependent one under its class name.
    EXPECT_EQ(error, "Can't remove HelperScript (Script) because Mover (Script) depends on it");
    EXPECT_FALSE(CanRemoveComponent(*gameObject.GetComponentAtIndex(1), error));
    EXPECT_EQ(error, "Can't remove Rigidbody because Mover (Script) depends on it");

    // A second helper of the same script class makes either one removable.
    ASSERT_NE(AddComponentByName(gameObject, "Helper", nullptr), nullptr);
    EXPECT_TRUE(CanRemoveComponent(helper, error));
}
} // namespace
