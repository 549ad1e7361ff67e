/*
 * Drives game objects, components and transforms from C# and compares the results with the native
 * scene. The tests build small hierarchies natively, wrap them for the managed case, and then look
 * at native state, the captured log or the record of script calls. That record is emptied each
 * time it is read, so tests read it once after attaching scripts and again after each action.
 * Objects are wrapped before they are destroyed wherever a case needs a dead receiver.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// A light of a class of its own: the light shortcut takes only the class itself.
class DerivedTestLight final : public Light
{
public:
    using Super = Light;
    static constexpr int kClassID = 212;
    static constexpr const char* kClassName = "DerivedTestLight";
    static constexpr bool kIsAbstract = false;

    DerivedTestLight(MemLabelId label, ObjectCreationMode mode) : Light(label, mode) {}
    int GetClassID() const override { return kClassID; }
};

// Initialising this constant registers the class before a test here runs, so that AddNative can
// make one by name.
const int kDerivedTestLightRegistered = AddTestClass<DerivedTestLight>();

} // namespace

class SceneBindingTest : public BindingTest
{
protected:
    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RunManagedCase(ScriptClass("SceneCases"), method, arguments);
    }
    static MonoObject* Wrapped(Object* object) { return WrapNativeObject(object); }
    static Transform& TransformOf(GameObject& gameObject) { return *gameObject.QueryComponent<Transform>(); }
    // Makes a named object under the parent. Names appear in the recorded script calls, and the
    // order in which children are attached is the order in which a broadcast reaches them.
    GameObject& Child(GameObject& parent, const char* name)
    {
        GameObject& child = MakeGameObject();
        child.SetName(name);
        TransformOf(child).SetParent(&TransformOf(parent));
        return child;
    }
    // Adds a component by class name, as scripts may do; if none is made, the failure shows the
    // reason given by AddComponentByName.
    Component& AddNative(GameObject& gameObject, const char* className)
    {
        std::string error;
        Component* added = AddComponentByName(gameObject, className, &error);
        EXPECT_NE(added, nullptr) << error;
        return *added;
    }
};

TEST_F(SceneBindingTest, TheAnimationShortcutGivesOneTwinAndNeedsAGameObject)
{
    GameObject& character = MakeGameObject();
    AddNative(character, "Animation");
    // A transform made by itself belongs to no game object, which is the state the second half of
    // the case needs.
    Transform* detached = NewTestObject<Transform>();
    EXPECT_EQ(Run("TheAnimationShortcut", {Wrapped(&TransformOf(character)), Wrapped(detached)}), "");
    DestroyObjectLocked(detached);
}

// Two rules side by side: the light shortcut must pass over a DerivedTestLight although it is a
// Light, while a MeshRenderer is there for a shortcut that accepts derived classes.
TEST_F(SceneBindingTest, ShortcutsMatchExactlyOrByDerivation)
{
    GameObject& lit = MakeGameObject();
    AddNative(lit, "DerivedTestLight");
    GameObject& rendered = MakeGameObject();
    AddNative(rendered, "MeshRenderer");
    EXPECT_EQ(Run("ShortcutsMatchExactlyOrByDerivation", {Wrapped(&lit), Wrapped(&rendered)}), "");
}

TEST_F(SceneBindingTest, ScriptsMakeGameObjectsWithTheirComponents)
{
    EXPECT_EQ(Run("ConstructorsMakeAndBindTheObject"), "");

    // Created after the constructor case, so that only what MakeWithTypes logs is counted.
    LogModeCapture log;
    MonoObject* made = nullptr;
    ASSERT_EQ(CallManagedStatic(ScriptClass("SceneCases"), "MakeWithTypes", {}, &made), "");
    auto* typed = static_cast<GameObject*>(GetNativeObjectOfManaged(&made));
    ASSERT_NE(typed, nullptr);
    EXPECT_NE(typed->QueryComponent<Rigidbody>(), nullptr);
    // One refused type does not undo the rest: the object exists and has its Rigidbody, and the
    // single entry carries the new object's ID. The ASSERT guards the reads of entry 0 below.
    ASSERT_EQ(log.entries().size(), 1u) << "the Material is refused";
    EXPECT_EQ(log.entries()[0].mode, 4);
    EXPECT_EQ(log.entries()[0].instanceID, typed->GetInstanceID());
    DestroyObjectImmediately(typed);
}

TEST_F(SceneBindingTest, ComponentsAreAddedByNameOrTypeAndRefusalsLogged)
{
    LogCapture log;
    GameObject& first = MakeGameObject();
    GameObject& second = MakeGameObject();
    EXPECT_EQ(Run("AddingComponents", {Wrapped(&first), Wrapped(&second)}), "");
    EXPECT_TRUE(log.Contains("Can't add component because class 'Nope' doesn't exist!"));
    EXPECT_TRUE(log.Contains("Can't add component because 'Material' is not derived from Component."));
    // The case leads to exactly two reports, the unknown name and the class that is no component,
    // so a third message of any kind would fail here.
    EXPECT_EQ(log.Count(), 2u) << "a null type is not reported";
}

TEST_F(SceneBindingTest, TagsAreCheckedByNameBeforeAnythingChanges)
{
    GameObject& tagged = MakeGameObject();
    GameObject& unnamed = MakeGameObject();
    // Set by number from native code, so no name check is involved.
    unnamed.SetTag(4);
    Transform* doomed = NewTestObject<Transform>();
    // The wrapper is made while the object lives; once the object is destroyed, it is a managed
    // reference with nothing native behind it. The game object below is treated the same way.
    MonoObject* destroyed = Wrapped(doomed);
    DestroyObjectLocked(doomed);
    GameObject& doomedObject = MakeGameObject();
    MonoObject* destroyedObject = Wrapped(&doomedObject);
    DestroyObjectImmediately(&doomedObject);
    Transform* detached = NewTestObject<Transform>();
    EXPECT_EQ(Run("Tags", {Wrapped(&tagged), destroyed, Wrapped(&unnamed), destroyedObject, Wrapped(detached)}), "");
    // The last tag the case managed to set; a refused name must not have changed it.
    EXPECT_EQ(tagged.GetTag(), 2);
    DestroyObjectLocked(detached);
}

TEST_F(SceneBindingTest, LayersActivityAndStaticFlags)
{
    LogCapture log;
    GameObject& target = MakeGameObject();
    EXPECT_EQ(Run("LayersActivityAndStaticFlags", {Wrapped(&target)}), "");
    EXPECT_TRUE(log.Contains("A game object can only be in one layer. The layer needs to be in the range [0...31]"));
}

TEST_F(SceneBindingTest, SearchesSkipInactiveObjectsOnlyWhereAsked)
{
    GameObject& parent = MakeGameObject();
    AddNative(parent, "Rigidbody");
    AddNative(Child(parent, "Child"), "Rigidbody");
    // Done after both bodies are in place. Deactivating the parent makes the child inactive in the
    // hierarchy too, so a search that skips inactive objects passes over both.
    parent.Deactivate(GameObject::kNormalDeactivate);
    EXPECT_EQ(Run("SearchesAndInactiveObjects", {Wrapped(&parent)}), "");
    EXPECT_EQ(Run("ChildrenByIndex", {Wrapped(&TransformOf(parent))}), "");
}

// The tree is root with the children middle and sibling, and leaf below middle. Each object has
// one Listener and middle has two, which is why middle appears twice in a row in the expected
// calls.
TEST_F(SceneBindingTest, MessagesReachActiveScriptsInTheirOrder)
{
    GameObject& root = MakeGameObject();
    root.SetName("root");
    GameObject& middle = Child(root, "middle");
    GameObject& leaf = Child(middle, "leaf");
    GameObject& sibling = Child(root, "sibling");
    for (GameObject* listening : {&root, &middle, &leaf, &sibling})
        Add(*listening, Script("Listener"));
    Add(middle, Script("Listener"));
    // Throws away whatever was recorded while the scripts were attached, so that the first
    // comparison starts from an empty record.
    Calls();

    struct Case
    {
        GameObject* target;
        const char* how;
        std::string calls;
    };
    // Send stays on the target. Upwards starts at leaf and climbs through middle to root, never
    // touching sibling. Broadcast goes depth first: middle's whole subtree, leaf included, comes
    // before sibling.
    const Case cases[] = {
        {&middle, "send", "hear middle;hear middle;"},
        {&leaf, "upwards", "hear leaf;hear middle;hear middle;hear root;"},
        {&root, "broadcast", "hear root;hear middle;hear middle;hear leaf;hear sibling;"},
    };
    MonoString* hear = Text("Hear");
    for (const Case& c : cases)
    {
        EXPECT_EQ(Run("Send", {Wrapped(c.target), Text(c.how), hear, nullptr}), "");
        EXPECT_EQ(Calls(), c.calls) << c.how;
    }

    LogCapture log;
    EXPECT_EQ(Run("Send", {Wrapped(&middle), Text("send"), Text("Fail"), nullptr}), "");
    EXPECT_EQ(Calls(), "fail middle;fail middle;") << "a throwing script does not stop the next";
    // HearNumber needs one argument and none is sent, so the script is not called and the mismatch
    // is logged instead.
    EXPECT_EQ(Run("SendWithNameOnly", {Wrapped(&leaf), Text("HearNumber")}), "");
    EXPECT_EQ(Calls(), "");
    EXPECT_TRUE(log.Contains("Failed to call function HearNumber of class Listener\nCalling function HearNumber "
                             "with no parameters but the function requires 1."));
    int seven = 7;
    EXPECT_EQ(Run("Send", {Wrapped(&leaf), Text("send"), hear, mono_value_box(mono_domain_get(),
                                                                               mono_get_int32_class(), &seven)}),
              "");
    EXPECT_EQ(Calls(), "hear leaf;") << "a parameterless method is called without the value";

    // With its object inactive, middle's two scripts no longer hear even a message sent straight
    // to them.
    middle.Deactivate(GameObject::kNormalDeactivate);
    EXPECT_EQ(Run("Send", {Wrapped(&middle), Text("send"), hear, nullptr}), "");
    EXPECT_EQ(Calls(), "");
}

TEST_F(SceneBindingTest, AScriptDestroyingItsObjectMidBroadcastDoesNotStopTheWalk)
{
    GameObject& root = MakeGameObject();
    GameObject& doomed = Child(root, "doomed");
    GameObject& below = Child(doomed, "below");
    GameObject& after = Child(root, "after");
    for (GameObject* listening : {&doomed, &below, &after})
        Add(*listening, Script("Listener"));
    Calls();
    // Taken now because the reference to doomed is dead after the broadcast; the ID can still be
    // looked up.
    const int doomedID = doomed.GetInstanceID();
    EXPECT_EQ(Run("Send", {Wrapped(&root), Text("broadcast"), Text("Vanish"), nullptr}), "");
    EXPECT_EQ(ResolveObjectReference(doomedID), nullptr);
    // Root has no Listener, so doomed is the first to hear. It destroys its object, and below goes
    // with it before its turn comes, yet the walk carries on to after.
    EXPECT_EQ(Calls(), "vanish doomed;vanish after;") << "the destroyed child's own child is gone with it";
}

TEST_F(SceneBindingTest, AnimationsOnTheGameObjectAreOnlyReported)
{
    LogCapture log;
    GameObject& target = MakeGameObject();
    EXPECT_EQ(Run("PlayAndStopAnimation", {Wrapped(&target)}), "");
    // One report for playing and one for stopping; neither call raises in the script.
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains("gameObject.StopAnimation(); is not supported anymore. Use animation.Stop();"));
}

TEST_F(SceneBindingTest, TransformsFromScripts)
{
    for (const char* method : {"Hierarchy", "LookingAndTurning", "PlacesAndMatrices"})
        EXPECT_EQ(RunManagedCase(ScriptClass("TransformCases"), method), "") << method;
    // Wrapped and then destroyed, so that the transform methods are called on a reference with no
    // native object.
    Transform* doomed = NewTestObject<Transform>();
    MonoObject* destroyed = Wrapped(doomed);
    DestroyObjectLocked(doomed);
    EXPECT_EQ(RunManagedCase(ScriptClass("TransformCases"), "DestroyedReceiversRaise", {destroyed}), "");
}
