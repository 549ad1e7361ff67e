#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Geometry/AABB.h"

struct CullingParameters;
namespace Mirun
{
struct SceneNode;
}

// One renderer a camera will draw, with its placement as it was after the
// renderer's "OnWillRenderObject" scripts ran. An entry whose renderer left
// the scene or was destroyed during the render has no renderer and is skipped.
struct VisibleNode
{
    static constexpr float kDefaultLODFade = 0.999f;

    VisibleNode() = default;
    VisibleNode(const TransformInfo& info, BaseRenderer* visibleRenderer, float fade)
        : transformInfo(info), renderer(visibleRenderer), lodFade(fade)
    {
    }

    TransformInfo transformInfo;
    BaseRenderer* renderer = nullptr;
    float lodFade = kDefaultLODFade;
};
using VisibleNodes = std::vector<VisibleNode>;

// The per-camera side of culling: runs the scene's cull, turns what it
// accepts into the camera's visible list, sends "OnWillRenderObject" and then
// captures each visible renderer's transform info.
class Culler
{
public:
    Culler();
    // Flushes its list first.
    ~Culler();
    Culler(const Culler&) = delete;
    Culler& operator=(const Culler&) = delete;

    // extra: the camera's own one-frame renderers, or null. visibleList is
    // the camera's, emptied by it before the call; it must outlive the
    // culler, which keeps it until the next cull or flush.
    void Cull(CullingParameters& parameters, const std::vector<BaseRenderer*>* extra, VisibleNodes& visibleList);
    void Flush();
    // Every live culler, in address order; then the scene's visibility is
    // closed and cleared, so visible renderers get fresh notifications.
    static void FlushAll();
    // A renderer that leaves the scene or is destroyed while rendering is
    // under way: the entries of every live culler stop pointing at it.
    static void ForgetRenderer(const BaseRenderer& renderer);

    static bool OnNodeVisible(void* culler, const Mirun::SceneNode& node, const AABB& bounds);

private:
    static void CaptureTransformInfo(VisibleNodes& visibleList);
    void ClearOutput();

    VisibleNodes* m_Output = nullptr;
    std::vector<BaseRenderer*> m_WillRender;
    bool m_InCull = false;
};

// Raised by the camera around its cull and its render, and by Culler::Cull.
void SetRenderingActive(bool active);
int GetRenderingDepth();
