#include "Runtime/Camera/RenderManager.h"

#include <algorithm>
#include <cassert>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"

namespace
{
Camera* ResolveCamera(int instanceID)
{
    PPtr<Camera> reference;
    reference.SetInstanceID(instanceID);
    return reference.Resolve();
}

void Erase(std::vector<int>& list, int instanceID)
{
    list.erase(std::remove(list.begin(), list.end(), instanceID), list.end());
}

std::vector<Camera*> ResolveAll(const std::vector<int>& list)
{
    std::vector<Camera*> cameras;
    for (int instanceID : list)
    {
        if (Camera* camera = ResolveCamera(instanceID))
            cameras.push_back(camera);
    }
    return cameras;
}
} // namespace

RenderManager::RenderManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

void RenderManager::AddCamera(Camera& camera)
{
    const int instanceID = camera.GetInstanceID();
    if (m_InsideRendering)
    {
        Erase(m_CamerasToRemove, instanceID);
        m_CamerasToAdd.push_back(instanceID);
        return;
    }
    Erase(m_CamerasToAdd, instanceID);
    Erase(m_CamerasToRemove, instanceID);
    Erase(m_OnscreenCameras, instanceID);
    Erase(m_OffscreenCameras, instanceID);

    std::vector<int>& list = camera.GetTargetTexture() != nullptr ? m_OffscreenCameras : m_OnscreenCameras;
    // Before the first deeper camera, so equal depths keep the order they came in.
    const auto deeper = std::find_if(list.begin(), list.end(), [&camera](int other) {
        const Camera* listed = ResolveCamera(other);
        return listed != nullptr && listed->GetDepth() > camera.GetDepth();
    });
    list.insert(deeper, instanceID);
}

void RenderManager::RemoveCamera(Camera& camera)
{
    const int instanceID = camera.GetInstanceID();
    Erase(m_CamerasToAdd, instanceID);
    Erase(m_CamerasToRemove, instanceID);
    if (m_InsideRendering)
    {
        m_CamerasToRemove.push_back(instanceID);
    }
    else
    {
        Erase(m_OnscreenCameras, instanceID);
        Erase(m_OffscreenCameras, instanceID);
    }
    if (m_CurrentCamera != &camera)
        return;
    // A queued removal leaves the camera listed; it must not stay current,
    // or the pointer dangles once the camera is destroyed.
    m_CurrentCamera = nullptr;
    for (int other : m_OnscreenCameras)
    {
        if (other == instanceID)
            continue;
        m_CurrentCamera = ResolveCamera(other);
        break;
    }
}

void RenderManager::FlushPendingCameras()
{
    assert(!m_InsideRendering);
    const std::vector<int> toRemove = std::move(m_CamerasToRemove);
    m_CamerasToRemove.clear();
    for (int instanceID : toRemove)
    {
        if (Camera* camera = ResolveCamera(instanceID))
            RemoveCamera(*camera);
        else
        {
            Erase(m_OnscreenCameras, instanceID);
            Erase(m_OffscreenCameras, instanceID);
        }
    }
    const std::vector<int> toAdd = std::move(m_CamerasToAdd);
    m_CamerasToAdd.clear();
    for (int instanceID : toAdd)
    {
        if (Camera* camera = ResolveCamera(instanceID))
            AddCamera(*camera);
    }
}

void RenderManager::SetWindowRect(const Rectf& windowRect)
{
    SetWindowRect(windowRect, windowRect);
}

void RenderManager::SetWindowRect(const Rectf& windowRect, const Rectf& captureRect)
{
    m_WindowRect = windowRect;
    m_CaptureRect = captureRect;
    for (Camera* camera : GetOnscreenCameras())
        camera->RefreshComputedAspect();
}

std::vector<Camera*> RenderManager::GetOnscreenCameras() const
{
    return ResolveAll(m_OnscreenCameras);
}

std::vector<Camera*> RenderManager::GetOffscreenCameras() const
{
    return ResolveAll(m_OffscreenCameras);
}

RenderManager& GetRenderManager()
{
    RenderManager* manager = GetRenderManagerPtr();
    assert(manager != nullptr);
    return *manager;
}
