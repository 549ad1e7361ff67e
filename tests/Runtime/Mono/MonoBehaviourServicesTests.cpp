/*
 * Checks what scripted behaviours ask of the GUI, rendering and physics subsystems through
 * ScriptedBehaviourServices. A recording implementation installs itself as the global services
 * while it lives, notes registrations, and supplies the event type and the managed collision
 * objects. Tests drive a behaviour through DoGUI, RenderImageFilter or messages, then read Calls()
 * for the script's methods and GUICalls() for the managed GUIUtility. Reading takes the text out,
 * so a test may read once just to drop what came before.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Mono/RunGUIMethod.h"
#include "Runtime/Mono/ScriptedBehaviourServices.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

using ::testing::ElementsAre;

// Records what scripted components ask of the later subsystems.
class RecordingBehaviourServices final : public ScriptedBehaviourServices
{
public:
    RecordingBehaviourServices() { SetScriptedBehaviourServices(this); }
    ~RecordingBehaviourServices() override { SetScriptedBehaviourServices(nullptr); }

    void AddGUIBehaviour(BehaviourListNode& node) override
    {
        calls.push_back("gui");
        // The node is really linked, not just noted, so a test can see it leave the list when the
        // behaviour is disabled.
        guiList.PushBack(node);
    }
    void AddRenderObjectBehaviour(BehaviourListNode& node) override
    {
        calls.push_back("render object");
        renderList.PushBack(node);
    }
    int GetManagedEventType(MonoObject*) override { return eventType; }
    void AddImageFilter(Component&, MonoBehaviour&, bool opaque, bool transformsToLDR) override
    {
        calls.push_back(std::string("filter ") + (opaque ? "opaque" : "-") + " " + (transformsToLDR ? "ldr" : "-"));
    }
    void RemoveImageFilter(Component&, MonoBehaviour&) override { calls.push_back("no filter"); }
    // Ignores the native record and gives a new object of the managed class: the tests look at
    // whether the script receives one, not at its contents.
    MonoObject* CollisionToManaged(void*) override
    {
        return mono_object_new(mono_domain_get(), GetTestMonoManager().GetEngineClass("Collision"));
    }
    MonoObject* ControllerHitToManaged(void*) override
    {
        return mono_object_new(mono_domain_get(), GetTestMonoManager().GetEngineClass("ControllerColliderHit"));
    }

    std::vector<std::string> calls;
    BehaviourList guiList;
    BehaviourList renderList;
    int eventType = 0;
};

namespace
{
std::string GUICalls()
{
    return TakeStaticText(GetTestMonoManager().GetEngineClass("GUIUtility"), "Calls");
}

void SetGUIHandlesExceptions(bool handles)
{
    MonoClass* utility = GetTestMonoManager().GetEngineClass("GUIUtility");
    MonoBoolean value = handles ? 1 : 0;
    mono_field_static_set_value(mono_class_vtable(mono_domain_get(), utility),
                                mono_class_get_field_from_name(utility, "HandleExceptions"), &value);
}
} // namespace

class MonoBehaviourServicesTest : public MonoBehaviourTest
{
protected:
    void SetUp() override
    {
        MonoBehaviourTest::SetUp();
        // The text is in a managed static, so what an earlier test left there is dropped first.
        GUICalls();
    }
    // Lives as long as the fixture, so it is installed before SetUp and still there while TearDown
    // runs.
    RecordingBehaviourServices services;
};

TEST_F(MonoBehaviourServicesTest, OnGUIRunsBetweenTheManagedGUIsBeginAndEnd)
{
    MonoBehaviour* behaviour = Add("GUIScript");
    EXPECT_THAT(services.calls, ElementsAre("render object", "gui"));
    // Drops what adding the script recorded, so the next reading holds OnGUI alone.
    Calls();
    services.eventType = 12;
    EXPECT_TRUE(behaviour->DoGUI(nullptr, 1, 2, 3, 4));
    EXPECT_EQ(Calls(), "OnGUI;");
    // Of the arguments 1, 2, 3 and 4, the managed begin receives 4 and 1, on either side of the
    // instance ID, and the end receives 2 and 3.
    EXPECT_EQ(GUICalls(), "begin True 4 " + std::to_string(behaviour->GetInstanceID()) +
                              " 1 True;BeginGUI;end 2 3 True;");
    MonoObject* idList = behaviour->GetGUIIDList();
    // The list is made once and kept: a second request must give the same managed object.
    EXPECT_EQ(behaviour->GetGUIIDList(), idList);

    services.eventType = 0;
    // With event type 0 the result is false although OnGUI still runs, as the next reading of
    // Calls() shows.
    EXPECT_FALSE(behaviour->DoGUI(nullptr, 1, 2, 3, 4));
    behaviour->CallOnRenderObject();
    EXPECT_EQ(Calls(), "OnGUI;render object;");

    behaviour->SetEnabled(false);
    EXPECT_TRUE(services.guiList.empty());
    EXPECT_TRUE(services.renderList.empty());
    EXPECT_FALSE(Loose(nullptr)->DoGUI(nullptr, 1, 2, 3, 4));
}

TEST_F(MonoBehaviourServicesTest, AThrowingOnGUIEndsThroughTheManagedGUI)
{
    MonoBehaviour* behaviour = Add("ThrowingGUI");
    GUICalls();
    services.eventType = 12;
    for (bool handled : {true, false})
    {
        SetGUIHandlesExceptions(handled);
        LogCapture log;
        // DoGUI returns whether GUIUtility handled the exception. A handled one is not logged, an
        // unhandled one is logged once, and in both cases "fromException" stands where the end
        // call would be.
        EXPECT_EQ(behaviour->DoGUI(nullptr, 0, 0, 0, 0), handled);
        EXPECT_EQ(GUICalls(), "begin True 0 " + std::to_string(behaviour->GetInstanceID()) +
                                  " 0 True;BeginGUI;fromException;");
        EXPECT_EQ(log.Count(), handled ? 0u : 1u);
    }
    SetGUIHandlesExceptions(false);
}

TEST_F(MonoBehaviourServicesTest, AGUIMethodWithParametersNeedsArguments)
{
    MonoBehaviour* behaviour = Add("GUIScript");
    LogCapture log;
    EXPECT_FALSE(RunGUIMethod(behaviour, behaviour->FindMethodByName("TakesDepth"), nullptr, 0, nullptr, 0, 0, 0));
    EXPECT_TRUE(log.Contains("Trying to call input method with no parameters but method requires parameters"));
    // Empty because the method is refused before the managed begin is reached.
    EXPECT_EQ(GUICalls(), "");
}

TEST_F(MonoBehaviourServicesTest, AnImageEffectOnACameraRegistersOneFilterWithItsAttributes)
{
    GameObject& gameObject = MakeGameObject();
    AddComponentsByName(gameObject, {"Camera"});
    MonoBehaviour* effect = Add(gameObject, Script("OpaqueEffect"));
    EXPECT_THAT(services.calls, ElementsAre("filter opaque -"));
    effect->RenderImageFilter(nullptr, nullptr);
    EXPECT_EQ(Calls(), "image False False;");
    effect->SetEnabled(false);
    EXPECT_THAT(services.calls, ElementsAre("filter opaque -", "no filter"));

    services.calls.clear();
    // This object is given no Camera, and the same script then registers no filter.
    Add("OpaqueEffect");
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(MonoBehaviourServicesTest, CollisionsArriveAsTheManagedTwinPhysicsMakes)
{
    MonoBehaviour* behaviour = Add("CollisionListener");
    int record = 0;
    // An int will do as the record, since CollisionToManaged above ignores the pointer; the
    // parameter kind marks the message as carrying a collision.
    MessageData collision = MessageData::FromPointer(&record, kCollisionMessageParameter);
    behaviour->GetGameObject()->SendMessageToComponents(kOnCollisionEnter, collision);
    EXPECT_EQ(Calls(), "collision True;");
}

TEST_F(MonoBehaviourServicesTest, ControllerHitsReachScriptsOnlyAsTheManagedHitTheHookMakes)
{
    MonoBehaviour* behaviour = Add("ControllerHitListener");
    // What the controller sends: its own native record.
    struct
    {
        void* controller;
        float point[3];
    } record{};
    MessageData hit = MessageData::FromPointer(&record, kControllerHitMessageParameter);
    LogCapture log;
    behaviour->GetGameObject()->SendMessageToComponents(kOnControllerColliderHit, hit);
    EXPECT_EQ(Calls(), "hit True;");

    // Until the bindings fill the hook, the script is not called at all.
    SetScriptedBehaviourServices(nullptr);
    // The same record is sent again. With nothing to turn it into a managed hit, the message is
    // dropped without a log entry.
    behaviour->GetGameObject()->SendMessageToComponents(kOnControllerColliderHit, hit);
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(log.Count(), 0u);
}
