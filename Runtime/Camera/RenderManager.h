#pragma once

#include <vector>

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Geometry/Rect.h"

class Camera;

// Knows every camera that may draw: the on-screen and off-screen lists, each
// ascending by depth, the current camera and the window. Cameras are kept by
// instance ID and resolved on every walk, so a destroyed one is skipped.
// Changes made while a camera list is being rendered are queued until the
// list is done.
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

private:
    Camera* m_CurrentCamera = nullptr;
    std::vector<int> m_OnscreenCameras;
    std::vector<int> m_OffscreenCameras;
    std::vector<int> m_CamerasToAdd;
    std::vector<int> m_CamerasToRemove;
    bool m_InsideRendering = false;
    Rectf m_WindowRect{0.0f, 0.0f, 128.0f, 128.0f};
    Rectf m_CaptureRect{0.0f, 0.0f, 128.0f, 128.0f};
};

// Null until start-up loads it.
inline RenderManager* GetRenderManagerPtr()
{
    return static_cast<RenderManager*>(GetGlobalManagerTable().managers[kRenderManagerSlot]);
}
RenderManager& GetRenderManager();
