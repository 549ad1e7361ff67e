#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLayers/GUIElementRegistry.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIDispatcher.h"
#include "Runtime/GUI/GUIEvent.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptedBehaviourServices.h"
#include "tests/Runtime/Dynamics/PhysicsTestSupport.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/Mono/StaticTextField.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/support/managed/ManagedTestHarness.h"

// What a pointer dispatcher looks at: cameras in a 100 x 100 window, GUI
// textures and box colliders, and the pointer and button 0 of an input
// manager of the test's own. Each named object carries the area's witness
// script, which writes every message it hears as "<object>.<message>"
// (the message without its "OnPointer") into its static text "heard".
class PointerSceneTest : public MonoBehaviourTest
{
public:
    static constexpr float kWindow = 100.0f;
    // Through a camera at the origin looking along z over the whole window,
    // the centre's ray meets z = 10 at x = 0 and the right point's at x = 4.6.
    static inline const Vector2f kCentre{50.0f, 50.0f};
    static inline const Vector2f kRight{90.0f, 50.0f};
    static inline const Vector2f kNowhere{50.0f, 95.0f};
    // The centres of the window's left and right halves.
    static inline const Vector2f kLeftHalf{25.0f, 50.0f};
    static inline const Vector2f kRightHalf{75.0f, 50.0f};
    static inline const Vector3f kAhead{0.0f, 0.0f, 10.0f};
    static inline const Vector3f kAheadRight{4.6f, 0.0f, 10.0f};

    struct Frame
    {
        Vector2f pointer;
        bool button;
        // Runs before the pass: the scene changes between frames.
        void (*before)(PointerSceneTest&) = nullptr;
    };

    // Every camera takes a GUI layer unless told otherwise; clear flags
    // start at 1 (skybox).
    Camera& AddCamera(float depth, const Rectf& viewport = Rectf(0.0f, 0.0f, 1.0f, 1.0f), bool guiLayer = true)
    {
        GameObject& gameObject = MakeGameObject();
        gameObject.SetName("Eye");
        AddComponentsByName(gameObject, {"Camera"});
        if (guiLayer)
            AddComponentsByName(gameObject, {"GUILayer"});
        Camera& camera = *gameObject.QueryComponent<Camera>();
        camera.SetDepth(depth);
        camera.SetNormalizedViewportRect(viewport);
        return camera;
    }
    // A unit box; one that is not witnessed has no script to receive messages.
    GameObject& AddBox(const char* name, const Vector3f& position, bool witnessed = true)
    {
        GameObject& gameObject = witnessed ? Witnessed(name) : MakeGameObject();
        gameObject.QueryComponent<Transform>()->SetPosition(position);
        AddComponentsByName(gameObject, {"BoxCollider"});
        return gameObject;
    }
    // A 10 x 10 pixel texture at the window's centre, placed as the layers
    // place it; the layers take it in when they next draw.
    GameObject& AddElement(const char* name)
    {
        GameObject& gameObject = Witnessed(name);
        Transform& transform = *gameObject.QueryComponent<Transform>();
        transform.SetPosition(Vector3f(0.5f, 0.5f, 0.0f));
        transform.SetLocalScale(Vector3f(0.0f, 0.0f, 0.0f));
        {
            // Without the built-in resources the texture's material is
            // missing, which only drawing would notice.
            LogCapture missingShader;
            AddComponentsByName(gameObject, {"GUITexture"});
        }
        gameObject.QueryComponent<GUITexture>()->SetPixelInset(Rectf(-5.0f, -5.0f, 10.0f, 10.0f));
        return gameObject;
    }
    GameObject& Witnessed(const char* name)
    {
        GameObject& gameObject = MakeGameObject();
        gameObject.SetName(name);
        Add(gameObject, Script(m_Witness));
        m_Named.push_back(gameObject.GetInstanceID());
        return gameObject;
    }
    // A body ahead with a unit box on a child of its own.
    void AddBodyWithPart()
    {
        GameObject& body = Witnessed("Body");
        body.QueryComponent<Transform>()->SetPosition(kAhead);
        AddComponentsByName(body, {"Rigidbody"});
        GameObject& part = Witnessed("Part");
        part.QueryComponent<Transform>()->SetParent(body.QueryComponent<Transform>());
        part.QueryComponent<Transform>()->SetLocalPosition(Vector3f(0.0f, 0.0f, 0.0f));
        AddComponentsByName(part, {"BoxCollider"});
    }
    void Destroy(const char* name)
    {
        for (int instanceID : m_Named)
        {
            auto* gameObject = dynamic_cast<GameObject*>(ResolveObjectReference(instanceID));
            if (gameObject != nullptr && std::string_view(gameObject->GetName()) == name)
                DestroyObjectImmediately(gameObject);
        }
    }

    // The immediate-mode GUI takes a mouse-down: a script of the area's,
    // "MouseTaker", uses it in its OnGUI, through the engine's dispatcher.
    void GUITakesThePointer()
    {
        if (m_Taker == nullptr)
            m_Taker = Add(MakeGameObject(), Script("MouseTaker"));
        GUIEvent press;
        press.type = kGUIMouseDown;
        GetGUIDispatcher().QueueEvent(press);
        GetGUIDispatcher().ProcessEvents();
        ASSERT_TRUE(GetGUIDispatcher().GetMouseUsed());
    }

    // The frames in turn, each one pass; what the witnesses heard, the
    // frames apart by " | ".
    std::string Run(const std::vector<Frame>& frames)
    {
        // What the layers show is what they last drew.
        if (GUIElementRegistry* registry = GUIElementRegistry::Get())
            registry->ApplyPendingChanges();
        std::string heard;
        for (const Frame& frame : frames)
        {
            if (frame.before != nullptr)
                frame.before(*this);
            m_Input->SetMousePosition(frame.pointer);
            m_Input->SetKeyState(kMouseButtonKeyCode, frame.button);
            {
                // Messages nobody receives are no error.
                LogCapture log;
                EXPECT_EQ(RunManagedCase(GetTestMonoManager().GetEngineClass(m_Dispatcher), m_Pass), "");
                EXPECT_EQ(log.Count(), 0u) << log.Messages().front();
            }
            m_Input->EndFrame();
            heard += (&frame == &frames.front() ? "" : " | ") + TakeStaticText(WitnessClass(), "heard");
        }
        return heard;
    }

protected:
    PointerSceneTest(const char* dispatcher, const char* pass, const char* witness)
        : m_Dispatcher(dispatcher), m_Pass(pass), m_Witness(witness)
    {
    }

    void SetUp() override
    {
        MonoBehaviourTest::SetUp();
        InstallMonoScriptedBehaviourServices();
        m_OwnsDispatcher = GetGUIDispatcherPtr() == nullptr;
        InitGUIDispatcher();
        m_OwnsClip = GetGUIClipStatePtr() == nullptr;
        InitGUIClip();
        m_PreviousRender = GetGlobalManager(kRenderManagerSlot);
        m_Render = NewTestObject<RenderManager>();
        SetGlobalManager(kRenderManagerSlot, m_Render);
        m_Render->SetWindowRect(Rectf(0.0f, 0.0f, kWindow, kWindow));
        m_PreviousInput = GetGlobalManager(kInputManagerSlot);
        m_Input = NewTestObject<InputManager>();
        SetGlobalManager(kInputManagerSlot, m_Input);
        ASSERT_NE(GetTestMonoManager().GetEngineClass(m_Dispatcher), nullptr) << m_Dispatcher;
        ASSERT_NE(WitnessClass(), nullptr) << m_Witness;
        TakeStaticText(WitnessClass(), "heard");
    }
    void TearDown() override
    {
        MonoBehaviourTest::TearDown();
        // The elements leave the layers' list, as a draw would take them out.
        if (GUIElementRegistry* registry = GUIElementRegistry::Get())
            registry->ApplyPendingChanges();
        SetGlobalManager(kInputManagerSlot, m_PreviousInput);
        DestroyObjectLocked(m_Input);
        SetGlobalManager(kRenderManagerSlot, m_PreviousRender);
        DestroySingleObject(m_Render);
        if (m_OwnsClip)
            CleanupGUIClip();
        if (m_OwnsDispatcher)
            CleanupGUIDispatcher();
    }

private:
    MonoClass* WitnessClass() const { return GetTestMonoManager().FindClassInAssemblies(m_Witness, ""); }

    const char* m_Dispatcher;
    const char* m_Pass;
    const char* m_Witness;
    ScopedPhysicsManager m_Physics;
    RenderManager* m_Render = nullptr;
    InputManager* m_Input = nullptr;
    Object* m_PreviousRender = nullptr;
    Object* m_PreviousInput = nullptr;
    MonoBehaviour* m_Taker = nullptr;
    bool m_OwnsDispatcher = false;
    bool m_OwnsClip = false;
    std::vector<int> m_Named;
};

// One row of a dispatcher's frame table: a scene, its frames, and what the
// witnesses heard.
struct PointerDispatchCase
{
    const char* name;
    void (*scene)(PointerSceneTest&);
    std::vector<PointerSceneTest::Frame> frames;
    const char* heard;
};

inline void PrintTo(const PointerDispatchCase& row, std::ostream* out)
{
    *out << row.name;
}

// Scenes the tables share.
namespace PointerScenes
{
inline const Rectf kLeftViewport(0.0f, 0.0f, 0.5f, 1.0f);
inline const Rectf kRightViewport(0.5f, 0.0f, 0.5f, 1.0f);

inline void BoxAhead(PointerSceneTest& scene)
{
    scene.AddCamera(0.0f);
    scene.AddBox("A", PointerSceneTest::kAhead);
}

inline void TwoBoxes(PointerSceneTest& scene)
{
    BoxAhead(scene);
    scene.AddBox("B", PointerSceneTest::kAheadRight);
}

inline void BoxOnLayerTwo(PointerSceneTest& scene)
{
    scene.AddCamera(0.0f);
    scene.AddBox("A", PointerSceneTest::kAhead).SetLayer(2);
}

inline void ElementAndBox(PointerSceneTest& scene)
{
    BoxAhead(scene);
    scene.AddElement("G");
}

// The box is ahead of a camera over the left half; the pointer over the right half.
inline void CameraOverTheLeftHalf(PointerSceneTest& scene)
{
    scene.AddCamera(0.0f, kLeftViewport);
    scene.AddBox("A", PointerSceneTest::kAhead);
}

// The box ahead, seen by a first camera; a second one over it sees nothing,
// through its far plane or its mask, and clears as told.
inline void LaterCameraSeesNothing(PointerSceneTest& scene, float far, std::uint32_t mask, std::uint32_t clearFlags)
{
    BoxAhead(scene);
    Camera& later = scene.AddCamera(1.0f);
    later.SetFar(far);
    later.SetCullingMask(mask);
    later.SetClearFlags(clearFlags);
}

inline void GUITakesThePointer(PointerSceneTest& scene)
{
    scene.GUITakesThePointer();
}
} // namespace PointerScenes
