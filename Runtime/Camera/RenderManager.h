#pragma once

#include <initializer_list>
#include <map>
#include <vector>

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Geometry/Rect.h"

class Camera;
class Renderable;

// Knows every camera that may draw: the on-screen and off-screen lists, each
// ascending by depth, the current camera and the window. Cameras are kept by
// instance ID and resolved on every walk, so a destroyed one is skipped.
// Changes made while a camera list is being rendered are queued until the
// list is done. It also keeps what the render loops draw by queue and the
// scripts that draw after each camera's scene.
class RenderManager final : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 30;
    static constexpr const char* kClassName = "RenderManager";
    static constexpr bool kIsAbstract = false;

    RenderManager(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }

    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    void FlushPendingCameras();

    // Once a frame, in this order: the cameras that draw into render
    // textures, then those that draw to the screen.
    void RenderTextureCameras();
    void RenderCameras();

    void SetWindowRect(const Rectf& windowRect);
    void SetWindowRect(const Rectf& windowRect, const Rectf& captureRect);
    const Rectf& GetWindowRect() const { return m_WindowRect; }
    Rectf GetWindowRectAtOrigin() const { return Rectf(0.0f, 0.0f, m_WindowRect.width, m_WindowRect.height); }
    const Rectf& GetCaptureRect() const { return m_CaptureRect; }

    Camera* GetCurrentCamera() const { return m_CurrentCamera; }
    void SetCurrentCamera(Camera* camera) { m_CurrentCamera = camera; }
    // While set, AddCamera and RemoveCamera only queue their change.
    void SetInsideRendering(bool inside) { m_InsideRendering = inside; }

    // Resolved cameras in render order; unresolved entries are left out.
    std::vector<Camera*> GetOnscreenCameras() const;
    std::vector<Camera*> GetOffscreenCameras() const;
    // On-screen cameras, then off-screen ones.
    std::vector<Camera*> GetAllCameras() const;
    // The camera of a list entry; null when it is gone.
    static Camera* ResolveCamera(int instanceID);
    // The same cameras in the same order, each handed to visit: for callers
    // that read the list every frame and keep a buffer of their own.
    template <class Visit>
    void ForEachCamera(Visit&& visit) const
    {
        for (const std::vector<int>* list : {&m_OnscreenCameras, &m_OffscreenCameras})
        {
            for (int instanceID : *list)
            {
                if (Camera* camera = ResolveCamera(instanceID))
                    visit(*camera);
            }
        }
    }

    // The integer viewport (x, y, width, height) of the camera last prepared.
    const int* GetCurrentViewport() const { return m_CurrentViewport; }
    void SetCurrentViewport(const int viewport[4]);

    using Renderables = std::multimap<int, Renderable*>;
    // After any renderables of the same queue.
    void RegisterRenderable(Renderable& renderable, int queue);
    // Every entry of the renderable.
    void UnregisterRenderable(Renderable& renderable);
    const Renderables& GetRenderables() const { return m_Renderables; }

    // Scripts with "OnRenderObject"; leaving the list unlinks the node.
    void AddOnRenderObjectBehaviour(BehaviourListNode& node) { m_OnRenderObjectBehaviours.PushBack(node); }
    // Each listed script once; scripts may join or leave the list meanwhile.
    void CallOnRenderObject();

private:
    // Cameras of one list, each culled and rendered when enabled.
    void CullAndRenderCameras(const std::vector<int>& list, bool withSceneSteps);

    Camera* m_CurrentCamera = nullptr;
    std::vector<int> m_OnscreenCameras;
    std::vector<int> m_OffscreenCameras;
    std::vector<int> m_CamerasToAdd;
    std::vector<int> m_CamerasToRemove;
    bool m_InsideRendering = false;
    Rectf m_WindowRect{0.0f, 0.0f, 128.0f, 128.0f};
    Rectf m_CaptureRect{0.0f, 0.0f, 128.0f, 128.0f};
    int m_CurrentViewport[4] = {0, 0, 128, 128};
    Renderables m_Renderables;
    BehaviourList m_OnRenderObjectBehaviours;
};

// Null until start-up loads it.
inline RenderManager* GetRenderManagerPtr()
{
    return static_cast<RenderManager*>(GetGlobalManagerTable().managers[kRenderManagerSlot]);
}
RenderManager& GetRenderManager();
