/*
 * Checks the exact message order when scripts destroy objects from inside Awake, OnEnable, Start,
 * OnDisable or OnDestroy. A test builds game objects with witness scripts, hands the managed side
 * a plan of which message destroys what, triggers it, and reads the recorded messages through
 * Calls. It then runs further frames, in which nothing more may be heard, and checks which objects
 * still resolve and what was logged. Objects are remembered by instance ID because a pointer may
 * be stale once the plan has run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
const char kDestroyedTwice[] =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";

enum class Action
{
    kDeactivate,
    kActivate,
    kDeactivateRecursively,
    kDestroy
};

// One game object of a scene: its parent (or none) and its witnesses, by
// letter ("AB": WitnessA, then WitnessB).
struct Node
{
    const char* name;
    // Must name a node listed earlier in the scene, since Build looks it up among the objects
    // already made. Null leaves the object without a parent.
    const char* parent;
    const char* witnesses;
};

// A scene, a plan of which messages destroy what, an action on one object,
// and what must follow: the messages in order, who is left, and the errors.
struct Case
{
    const char* name;
    std::vector<Node> scene;
    // Entries read object.witness:message=victim and are joined by semicolons.
    // "L.B:OnDestroy=parent;P.A:OnDestroy=root" makes WitnessB on L destroy L's parent, and
    // WitnessA on P then destroy the root. The victim "self" is the game object, "this" the
    // behaviour alone; an object's name or a path such as P/L also serves.
    const char* plan;
    Action action;
    const char* target;
    const char* calls;
    // The objects that must still resolve at the end. Each object of the scene not named here must
    // be gone.
    std::vector<const char*> survivors;
    std::vector<std::string> errors;
};
} // namespace

// Scripts destroying at once from inside their own messages, on the real
// engine assembly: nothing is called on what they destroyed, every message
// comes once, and the frames after run clean.
class ScriptDestructionTest : public MonoBehaviourTest
{
protected:
    // Gives back the managed case's failure text, empty when it passed, so callers compare it with
    // "".
    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RunManagedCase(GetTestMonoManager().FindClassInAssemblies("DestructionCases", ""), method, arguments);
    }
    static MonoString* Text(const char* text) { return mono_string_new(mono_domain_get(), text); }
    static void Plan(const char* plan) { EXPECT_EQ(Run("Plan", {Text(plan)}), ""); }

    // The scene's game objects by name, made active or not, with their witnesses.
    std::map<std::string, int> Build(const std::vector<Node>& scene, bool active)
    {
        std::map<std::string, int> ids;
        for (const Node& node : scene)
        {
            GameObject& gameObject = MakeGameObject(active);
            gameObject.SetName(node.name);
            if (node.parent != nullptr)
            {
                // The lookup throws if the parent has not been built yet, which is why a scene
                // lists parents before children.
                auto* parent = static_cast<GameObject*>(ResolveObjectReference(ids.at(node.parent)));
                gameObject.QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>());
            }
            // Each letter picks a script class, and the letters' order is the order of adding:
            // "AB" adds WitnessA, then WitnessB. The expected message strings depend on that
            // order.
            for (const char* letter = node.witnesses; *letter != '\0'; ++letter)
                Add(gameObject, Script((std::string("Witness") + *letter).c_str()));
            ids[node.name] = gameObject.GetInstanceID();
        }
        return ids;
    }

    void RunFrames()
    {
        // Many frames rather than one, so that a behaviour left registered with a manager has the
        // chance to be called and show up in Calls.
        for (int frame = 0; frame < 100; ++frame)
            RunFrame();
    }

    static void Act(Action action, GameObject& target)
    {
        MonoObject* wrapped = WrapNativeObject(&target);
        // True for kActivate alone, so both deactivating actions pass false. The managed call
        // takes a value argument by address, hence &state below; destroying does not use it.
        bool state = action == Action::kActivate;
        switch (action)
        {
            case Action::kDeactivate:
            case Action::kActivate: EXPECT_EQ(Run("SetActive", {wrapped, &state}), ""); break;
            case Action::kDeactivateRecursively: EXPECT_EQ(Run("SetActiveRecursively", {wrapped, &state}), ""); break;
            case Action::kDestroy: EXPECT_EQ(Run("DestroyImmediate", {wrapped}), ""); break;
        }
    }
};

// Every row deactivates, activates or destroys one object while the plan destroys something the
// engine is in the middle of walking. The rows differ in where the destroyer stands: first, middle
// or last behaviour, child, grandchild or sibling.
TEST_F(ScriptDestructionTest, AMessageDestroyingWhatIsBeingWalkedEndsThatWalk)
{
    const std::vector<Node> threeOnOne = {{"Hero", nullptr, "ABC"}};
    const std::vector<Node> childOfOne = {{"P", nullptr, "A"}, {"C", "P", "AB"}};
    const std::vector<Node> chainOfThree = {{"R", nullptr, "A"}, {"P", "R", "A"}, {"C", "P", "A"}};
    const std::vector<Node> threeChildren = {{"P", nullptr, ""}, {"C1", "P", "A"}, {"C2", "P", "A"}, {"C3", "P", "A"}};
    const std::vector<Node> leafChain = {{"R", nullptr, "A"}, {"P", "R", "AB"}, {"L", "P", "AB"}};
    // Shared by three rows because the outcome does not depend on which behaviour destroys the
    // object: all three hear OnDisable once, and only then does the first OnDestroy come.
    const char* const allDisabledThenDestroyed =
        "Hero.A:OnDisable;Hero.B:OnDisable;Hero.C:OnDisable;Hero.A:OnDestroy;Hero.B:OnDestroy;Hero.C:OnDestroy;";
    // Two rows traced. When Hero.A destroys Hero in OnEnable, B and C have not been woken yet, so
    // they hear nothing at all, not even OnDestroy. When C.A destroys the parent P in OnDisable,
    // P.A hears OnDisable and OnDestroy first; then C.B gets its OnDisable, C.A gets no second
    // one, and both behaviours of C hear OnDestroy. In the rows that expect kDestroyedTwice, a
    // script asks for an object whose destruction is already under way: the request is logged, and
    // no message is repeated.
    const Case cases[] = {
        {"the first behaviour's OnDisable destroys its game object", threeOnOne, "Hero.A:OnDisable=self",
         Action::kDeactivate, "Hero", allDisabledThenDestroyed, {}, {}},
        {"the middle behaviour's OnDisable destroys its game object", threeOnOne, "Hero.B:OnDisable=self",
         Action::kDeactivate, "Hero", allDisabledThenDestroyed, {}, {}},
        {"the last behaviour's OnDisable destroys its game object", threeOnOne, "Hero.C:OnDisable=self",
         Action::kDeactivate, "Hero", allDisabledThenDestroyed, {}, {}},
        {"the first behaviour's OnEnable destroys its game object", threeOnOne, "Hero.A:OnEnable=self",
         Action::kActivate, "Hero", "Hero.A:Awake;Hero.A:OnEnable;Hero.A:OnDisable;Hero.A:OnDestroy;", {}, {}},
        {"the middle behaviour's OnEnable destroys its game object", threeOnOne, "Hero.B:OnEnable=self",
         Action::kActivate, "Hero",
         "Hero.A:Awake;Hero.A:OnEnable;Hero.B:Awake;Hero.B:OnEnable;Hero.A:OnDisable;Hero.B:OnDisable;"
         "Hero.A:OnDestroy;Hero.B:OnDestroy;",
         {}, {}},
        {"the last behaviour's OnEnable destroys its game object", threeOnOne, "Hero.C:OnEnable=self",
         Action::kActivate, "Hero",
         "Hero.A:Awake;Hero.A:OnEnable;Hero.B:Awake;Hero.B:OnEnable;Hero.C:Awake;Hero.C:OnEnable;"
         "Hero.A:OnDisable;Hero.B:OnDisable;Hero.C:OnDisable;Hero.A:OnDestroy;Hero.B:OnDestroy;Hero.C:OnDestroy;",
         {}, {}},
        {"a child's first behaviour destroys the parent while the parent deactivates recursively", childOfOne,
         "C.A:OnDisable=parent", Action::kDeactivateRecursively, "P",
         "C.A:OnDisable;P.A:OnDisable;P.A:OnDestroy;C.B:OnDisable;C.A:OnDestroy;C.B:OnDestroy;", {}, {}},
        {"a child's last behaviour destroys the parent while the parent deactivates recursively", childOfOne,
         "C.B:OnDisable=parent", Action::kDeactivateRecursively, "P",
         "C.A:OnDisable;C.B:OnDisable;P.A:OnDisable;P.A:OnDestroy;C.A:OnDestroy;C.B:OnDestroy;", {}, {}},
        {"a grandchild destroys the root while the root deactivates recursively", chainOfThree, "C.A:OnDisable=root",
         Action::kDeactivateRecursively, "R",
         "C.A:OnDisable;R.A:OnDisable;R.A:OnDestroy;P.A:OnDisable;P.A:OnDestroy;C.A:OnDestroy;", {}, {}},
        {"a child destroys an earlier sibling and the next child still hears", threeChildren, "C2.A:OnDisable=C1",
         Action::kDeactivateRecursively, "P", "C1.A:OnDisable;C2.A:OnDisable;C1.A:OnDestroy;C3.A:OnDisable;",
         {"P", "C2", "C3"}, {}},
        {"a child destroys a later sibling, which hears once", threeChildren, "C2.A:OnDisable=C3",
         Action::kDeactivateRecursively, "P", "C1.A:OnDisable;C2.A:OnDisable;C3.A:OnDisable;C3.A:OnDestroy;",
         {"P", "C1", "C2"}, {}},
        {"a leaf's OnDestroy destroys its parent", leafChain, "L.A:OnDestroy=parent", Action::kDestroy, "L",
         "L.A:OnDisable;L.B:OnDisable;L.A:OnDestroy;P.A:OnDisable;P.B:OnDisable;P.A:OnDestroy;P.B:OnDestroy;"
         "L.B:OnDestroy;",
         {"R"}, {}},
        {"a leaf's last OnDestroy destroys its parent, whose first destroys the root", leafChain,
         "L.B:OnDestroy=parent;P.A:OnDestroy=root", Action::kDestroy, "L",
         "L.A:OnDisable;L.B:OnDisable;L.A:OnDestroy;L.B:OnDestroy;P.A:OnDisable;P.B:OnDisable;P.A:OnDestroy;"
         "R.A:OnDisable;R.A:OnDestroy;P.B:OnDestroy;",
         {}, {}},
        {"a leaf's OnDisable destroys the root, whose OnDestroy is refused the leaf", leafChain,
         "L.A:OnDisable=root;R.A:OnDestroy=P/L", Action::kDestroy, "L",
         "L.A:OnDisable;R.A:OnDisable;R.A:OnDestroy;P.A:OnDisable;P.B:OnDisable;P.A:OnDestroy;P.B:OnDestroy;"
         "L.B:OnDisable;L.A:OnDestroy;L.B:OnDestroy;",
         {}, {kDestroyedTwice}},
        {"a leaf's OnDestroy destroys its own game object again", leafChain, "L.A:OnDestroy=self", Action::kDestroy,
         "L", "L.A:OnDisable;L.B:OnDisable;L.A:OnDestroy;L.B:OnDestroy;", {"R", "P"}, {kDestroyedTwice}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const bool activate = c.action == Action::kActivate;
        // Objects to be activated start inactive and the others start active, so the action always
        // changes something.
        const std::map<std::string, int> ids = Build(c.scene, !activate);
        RunFrame();
        // Reading the calls also empties the record. The result is dropped here to clear the
        // messages that building the scene caused, leaving only those of the action for the
        // comparison below.
        Calls();
        // Set after the scene is up, so that no message sent while building can set off the
        // destruction.
        Plan(c.plan);
        LogCapture log;
        // The reference may be dangling when Act returns, so it is not kept; from here on objects
        // are looked up by ID.
        Act(c.action, *static_cast<GameObject*>(ResolveObjectReference(ids.at(c.target))));
        EXPECT_EQ(Calls(), c.calls);
        RunFrames();
        EXPECT_EQ(Calls(), "") << "nothing is left registered on an inactive or destroyed object";
        // Checks both directions: a survivor that is gone fails, and so does an object that should
        // have been destroyed but still resolves.
        for (const auto& [name, id] : ids)
        {
            const bool survives = std::find_if(c.survivors.begin(), c.survivors.end(), [&name](const char* kept) {
                                      return name == kept;
                                  }) != c.survivors.end();
            EXPECT_EQ(ResolveObjectReference(id) != nullptr, survives) << name;
        }
        // Compares the whole log, so a row with no errors also demands that nothing was logged
        // during the action and the frames after it.
        EXPECT_EQ(log.Messages(), c.errors);
        Plan("");
    }
}

// Adds a component whose Awake destroys either the game object or only the component itself, and
// expects the add to answer null. Each row runs twice, adding by type and through the generic
// form, with the same messages expected from both. WitnessA hears OnDisable although its OnEnable
// never came.
TEST_F(ScriptDestructionTest, AnAddWhoseAwakeDestroysWhatItAddedAnswersNull)
{
    struct AddCase
    {
        const char* className;
        const char* plan;
        const char* calls;
        // True for the "this" plans, which destroy only the added behaviour, and false for "self",
        // which takes the game object too.
        bool gameObjectSurvives;
    };
    // WitnessA has OnEnable, so its Awake runs as it joins the managers while
    // its script is set; AwakeWitness's runs at the add's last step.
    const AddCase cases[] = {
        {"WitnessA", "Hero.A:Awake=self", "Hero.A:Awake;Hero.A:OnDisable;Hero.A:OnDestroy;", false},
        {"WitnessA", "Hero.A:Awake=this", "Hero.A:Awake;Hero.A:OnDisable;Hero.A:OnDestroy;", true},
        {"AwakeWitness", "Hero.Awake:Awake=self", "Hero.Awake:Awake;Hero.Awake:OnDestroy;", false},
        {"AwakeWitness", "Hero.Awake:Awake=this", "Hero.Awake:Awake;Hero.Awake:OnDestroy;", true},
    };
    for (const AddCase& c : cases)
    {
        for (bool generic : {false, true})
        {
            SCOPED_TRACE(testing::Message() << c.plan << (generic ? ", generic" : ", by type"));
            GameObject& hero = MakeGameObject();
            // Taken before the add, because under a "self" plan hero no longer exists afterwards.
            const int heroID = hero.GetInstanceID();
            Plan(c.plan);
            LogCapture log;
            EXPECT_EQ(Run("AddingGivesNull", {WrapNativeObject(&hero), Text(c.className), &generic}), "");
            EXPECT_EQ(Calls(), c.calls);
            RunFrames();
            EXPECT_EQ(Calls(), "");
            EXPECT_EQ(ResolveObjectReference(heroID) != nullptr, c.gameObjectSurvives);
            EXPECT_EQ(log.Messages(), std::vector<std::string>());
            Plan("");
        }
    }
}

// Start comes during the frames, not when the script is added, so the plan and the log capture can
// be set up after Add. The record must end with OnDestroy: an Update after Start would show as an
// extra entry.
TEST_F(ScriptDestructionTest, AStartThatDestroysItsBehaviourIsFollowedByNoUpdate)
{
    for (const char* victim : {"self", "this"})
    {
        SCOPED_TRACE(victim);
        GameObject& hero = MakeGameObject();
        hero.SetName("Hero");
        const int heroID = hero.GetInstanceID();
        Add(hero, Script("StartWitness"));
        Plan((std::string("Hero.Start:Start=") + victim).c_str());
        LogCapture log;
        RunFrames();
        EXPECT_EQ(Calls(), "Hero.Start:Start;Hero.Start:OnDestroy;");
        // Made a std::string so that the text is compared and not the pointers. The game object
        // outlives "this" and not "self".
        EXPECT_EQ(ResolveObjectReference(heroID) != nullptr, std::string(victim) == "this");
        EXPECT_EQ(log.Messages(), std::vector<std::string>());
        Plan("");
    }
}
