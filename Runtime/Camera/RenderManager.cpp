/*
 * Keeps cameras as instance IDs in two depth-ordered lists and renders them, off-screen list first
 * and on-screen list second. While a list is being walked, AddCamera and RemoveCamera only queue
 * their change, and FlushPendingCameras replays the queues through the same two methods once the
 * walk is over. IDs are resolved at each use, so an entry may outlive its camera. Renderables
 * sorted by queue and a list of script behaviours are held here as well.
 */
#include "Runtime/Camera/RenderManager.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <string>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/MirunScene.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"

Camera* RenderManager::ResolveCamera(int instanceID)
{
    PPtr<Camera> reference;
    reference.SetInstanceID(instanceID);
    return reference.Resolve();
}

namespace
{
// Removes every occurrence and does nothing when the ID is absent, so callers can clear a list
// without looking first.
void Erase(std::vector<int>& list, int instanceID)
{
    list.erase(std::remove(list.begin(), list.end(), instanceID), list.end());
}

// The result is a snapshot: a caller can walk it while cameras join or leave, but should not keep
// its pointers beyond the life of the cameras.
std::vector<Camera*> ResolveAll(const std::vector<int>& list)
{
    std::vector<Camera*> cameras;
    for (int instanceID : list)
    {
        if (Camera* camera = RenderManager::ResolveCamera(instanceID))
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
        // The later request wins: adding cancels a queued removal and removing cancels a queued
        // add, so no ID waits in both queues.
        Erase(m_CamerasToRemove, instanceID);
        m_CamerasToAdd.push_back(instanceID);
        return;
    }
    // Taking the camera out of both lists first makes a repeated add a move. This is how a camera
    // gets its new place after its depth or target texture has changed, as the lists are not
    // sorted anywhere else.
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
    // With depths 0, 1, 1, 2 listed, a new camera of depth 1 goes in front of the 2. Entries that
    // no longer resolve are passed over, and with nothing deeper the camera goes last.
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
    // During rendering the calls below would only queue their changes again, so the flag has to be
    // cleared first.
    assert(!m_InsideRendering);
    // The queue is moved out before the walk because RemoveCamera erases from the member queue,
    // which would invalidate the iteration. The clear gives the moved-from vector a known state.
    const std::vector<int> toRemove = std::move(m_CamerasToRemove);
    m_CamerasToRemove.clear();
    for (int instanceID : toRemove)
    {
        if (Camera* camera = ResolveCamera(instanceID))
            RemoveCamera(*camera);
        else
        {
            // A destroyed camera cannot be passed to RemoveCamera, so its ID is erased directly.
            Erase(m_OnscreenCameras, instanceID);
            Erase(m_OffscreenCameras, instanceID);
        }
    }
    const std::vector<int> toAdd = std::move(m_CamerasToAdd);
    m_CamerasToAdd.clear();
    // An ID that no longer resolves is dropped, as there is no camera left to list.
    for (int instanceID : toAdd)
    {
        if (Camera* camera = ResolveCamera(instanceID))
            AddCamera(*camera);
    }
}

void RenderManager::RenderTextureCameras()
{
    m_InsideRendering = true;
    int viewport[4];
    // Cameras drawing into textures may set a viewport of their own, so the earlier one is saved
    // and put back for what follows.
    std::copy(std::begin(m_CurrentViewport), std::end(m_CurrentViewport), viewport);
    CullAndRenderCameras(m_OffscreenCameras, false);
    SetCurrentViewport(viewport);
    m_InsideRendering = false;
    FlushPendingCameras();
}

void RenderManager::RenderCameras()
{
    m_InsideRendering = true;
    CullAndRenderCameras(m_OnscreenCameras, true);
    m_InsideRendering = false;
    FlushPendingCameras();
}

void RenderManager::CullAndRenderCameras(const std::vector<int>& list, bool withSceneSteps)
{
    // Changes to the list are queued while rendering, so it holds still.
    for (int instanceID : list)
    {
        // Only on-screen rendering drives the scene. Its two calls bracket each entry, including
        // those whose camera is disabled or gone.
        Mirun::Scene* scene = withSceneSteps ? GetScene() : nullptr;
        if (scene != nullptr)
            scene->BeginCameraCull();
        m_CurrentCamera = ResolveCamera(instanceID);
        if (m_CurrentCamera != nullptr && m_CurrentCamera->GetEnabled())
        {
            // Held by reference because a callback during culling may remove the camera, which
            // makes RemoveCamera point m_CurrentCamera elsewhere.
            Camera& camera = *m_CurrentCamera;
            camera.Cull();
            // Its "OnPreCull" may have disabled it.
            if (camera.GetEnabled())
                camera.RenderFrame(Camera::kRenderFlagSetRenderTarget, nullptr, std::string());
        }
        if (scene != nullptr)
            scene->ApplyPendingRemovals();
    }
}

void RenderManager::SetWindowRect(const Rectf& windowRect)
{
    SetWindowRect(windowRect, windowRect);
}

void RenderManager::SetWindowRect(const Rectf& windowRect, const Rectf& captureRect)
{
    // Both rectangles are stored before the cameras refresh, so that one reading them meanwhile
    // gets the new values. Off-screen cameras are not refreshed.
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

std::vector<Camera*> RenderManager::GetAllCameras() const
{
    std::vector<Camera*> cameras = GetOnscreenCameras();
    const std::vector<Camera*> offscreen = GetOffscreenCameras();
    cameras.insert(cameras.end(), offscreen.begin(), offscreen.end());
    return cameras;
}

void RenderManager::SetCurrentViewport(const int viewport[4])
{
    std::copy(viewport, viewport + 4, m_CurrentViewport);
}

void RenderManager::RegisterRenderable(Renderable& renderable, int queue)
{
    // A multimap inserts after the entries of an equal key.
    m_Renderables.emplace(queue, &renderable);
}

void RenderManager::UnregisterRenderable(Renderable& renderable)
{
    // The map is keyed by queue, so finding a renderable takes a full walk. erase returns the
    // following entry, which keeps the iteration valid.
    for (auto entry = m_Renderables.begin(); entry != m_Renderables.end();)
        entry = entry->second == &renderable ? m_Renderables.erase(entry) : std::next(entry);
}

void RenderManager::CallOnRenderObject()
{
    if (m_OnRenderObjectBehaviours.empty())
        return;
    // Each script is back in the list before its call, so one that leaves
    // or joins during a call is handled like any other change of the list.
    BehaviourList waiting;
    // Moving all nodes to a local list bounds the loop: it only shrinks, and a script that joins
    // during a call lands in the member list and waits for the next round.
    waiting.SpliceBack(m_OnRenderObjectBehaviours);
    while (BehaviourListNode* node = waiting.front())
    {
        m_OnRenderObjectBehaviours.PushBack(*node);
        GetManagedRuntimeAccess().CallOnRenderObject(*node->GetData());
    }
}

// For callers that run once start-up has loaded the manager. Earlier ones should use
// GetRenderManagerPtr and test for null.
RenderManager& GetRenderManager()
{
    RenderManager* manager = GetRenderManagerPtr();
    assert(manager != nullptr);
    return *manager;
}
