/*
 * Builds a camera's list of visible renderers and keeps it free of renderers that go away while it
 * is in use. Cull lets the scene report each visible node to OnNodeVisible, then tells the
 * renderers that asked for it that they are about to be drawn, and then refreshes the transforms.
 * A Culler keeps a pointer to the caller's list after Cull returns. Through the global set of live
 * cullers, FlushAll and ForgetRenderer reach those lists, and a global depth count tells them
 * whether rendering is under way.
 */
#include "Runtime/Camera/Culler.h"

#include <cstddef>
#include <set>

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/MirunScene.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr const char* kSource = "Runtime/Camera/Culler";
constexpr const char* kFlushWhileRendering =
    "Flushing Culler but we havent completed rendering. Are you setting material.shader inside of a Render call?";

std::set<Culler*>& LiveCullers()
{
    // A local static is built on first use, so even a Culler made during program start finds the
    // set ready.
    static std::set<Culler*> cullers;
    return cullers;
}

// A count and not a flag, because a cull or a render can begin inside another; only the outermost
// end brings it back to 0.
int gRenderingDepth = 0;

// Most renderers are clean by now: only the others pay for the call.
const TransformInfo& CurrentTransformInfo(BaseRenderer& renderer)
{
    if (renderer.IsTransformInfoDirty())
        renderer.GetWorldState();
    return renderer.GetTransformInfo();
}
} // namespace

void SetRenderingActive(bool active)
{
    gRenderingDepth += active ? 1 : -1;
}

int GetRenderingDepth()
{
    return gRenderingDepth;
}

Culler::Culler()
{
    LiveCullers().insert(this);
}

Culler::~Culler()
{
    // Clears the list through the stored pointer, so the list given to the last Cull must still
    // exist here.
    Flush();
    LiveCullers().erase(this);
}

void Culler::Cull(CullingParameters& parameters, const std::vector<BaseRenderer*>* extra, VisibleNodes& visibleList)
{
    SetRenderingActive(true);
    // A script told by the messages below can ask for the same camera again. A nested run would
    // replace m_Output and empty m_WillRender while the outer loop is still reading it.
    if (m_InCull)
    {
        LogConsoleMessage("Recursive culling with the same camera is not possible", 0, kSource, 114, kLogError, 0);
        SetRenderingActive(false);
        return;
    }
    m_Output = &visibleList;
    m_InCull = true;
    // Only this list is emptied; OnNodeVisible appends to whatever visibleList already holds.
    m_WillRender.clear();
    Mirun::Scene* scene = GetScene();
    bool scriptsRan = false;
    if (parameters.cullingMask != 0 && scene != nullptr)
        scriptsRan = scene->Cull(parameters, &Culler::OnNodeVisible, this, extra);

    // The scene stays locked while the messages run, as scripts may try to change it.
    if (scene != nullptr)
        scene->SetLocked(true);
    // Entries are read by index: a renderer forgotten meanwhile reads as null.
    for (std::size_t i = 0; i < m_WillRender.size(); ++i)
    {
        if (BaseRenderer* renderer = m_WillRender[i])
        {
            MessageData none;
            // The cast holds only if wantsWillRender is set on nothing but nodes whose renderer is
            // a Renderer.
            static_cast<Renderer*>(renderer)->SendMessage(kOnWillRenderObject, none);
        }
    }
    if (scene != nullptr)
        scene->SetLocked(false);

    // Each entry took its transform info when it was accepted; scripts told
    // since may have moved anything, so then every entry takes it again.
    if (scriptsRan || !m_WillRender.empty())
        CaptureTransformInfo(visibleList);
    m_InCull = false;
    SetRenderingActive(false);
}

// The renderers lie scattered over the heap: the transform info of the ones
// a few entries ahead is fetched while this one's is copied.
void Culler::CaptureTransformInfo(VisibleNodes& visibleList)
{
    constexpr std::size_t kFetchAhead = 4;
    const std::size_t count = visibleList.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        // With 10 entries, the first six turns fetch entries 4 to 9 and the last four fetch
        // nothing.
        if (i + kFetchAhead < count)
        {
            if (const BaseRenderer* ahead = visibleList[i + kFetchAhead].renderer)
                ahead->PrefetchTransformInfo();
        }
        VisibleNode& node = visibleList[i];
        // Entries set to null by ForgetRenderer are kept but skipped, so code that reads the list
        // must test for null too.
        if (node.renderer != nullptr)
            node.transformInfo = CurrentTransformInfo(*node.renderer);
    }
}

bool Culler::OnNodeVisible(void* userData, const Mirun::SceneNode& node, const AABB&)
{
    auto* culler = static_cast<Culler*>(userData);
    // Intermediate nodes are drawn but get no message, whatever their flag says.
    if (!node.isIntermediate && node.wantsWillRender)
        culler->m_WillRender.push_back(node.renderer);
    // Renderers of no LOD group keep the node's default fade.
    float lodFade = VisibleNode::kDefaultLODFade;
    if (node.lodMask != 0)
    {
        if (const LODGroupManager* lod = GetLODGroupManagerPtr())
            lodFade = lod->CalculateLODFade(node.lodGroupIndex, node.lodMask);
    }
    // Refreshes a dirty transform before it is copied into the entry.
    culler->m_Output->emplace_back(CurrentTransformInfo(*node.renderer), node.renderer, lodFade);
    return true;
}

void Culler::ClearOutput()
{
    // Null until the first Cull.
    if (m_Output != nullptr)
        m_Output->clear();
}

void Culler::Flush()
{
    // The error is only reported; the list is cleared all the same.
    if (gRenderingDepth != 0 && m_Output != nullptr && !m_Output->empty())
        LogConsoleMessage(kFlushWhileRendering, 0, kSource, 100, kLogError, 0);
    ClearOutput();
}

void Culler::FlushAll()
{
    if (gRenderingDepth != 0)
        LogConsoleMessage(kFlushWhileRendering, 0, kSource, 163, kLogError, 0);
    // Calls ClearOutput and not Flush, so the error above is logged once and not again for each
    // culler.
    for (Culler* culler : LiveCullers())
        culler->ClearOutput();
    if (Mirun::Scene* scene = GetScene())
    {
        scene->NotifyBecameInvisible();
        scene->ClearVisibility();
    }
}

void Culler::ForgetRenderer(const BaseRenderer& renderer)
{
    if (gRenderingDepth == 0)
        return;
    for (Culler* culler : LiveCullers())
    {
        for (BaseRenderer*& entry : culler->m_WillRender)
        {
            // Entries are set to null and not erased, because Cull or a render loop may be partway
            // through these lists and erasing would shift the entries under it.
            if (entry == &renderer)
                entry = nullptr;
        }
        if (culler->m_Output == nullptr)
            continue;
        for (VisibleNode& node : *culler->m_Output)
        {
            if (node.renderer == &renderer)
                node.renderer = nullptr;
        }
    }
}
