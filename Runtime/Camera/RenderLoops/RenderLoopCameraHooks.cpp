/*
 * Creates, runs and deletes render loops on behalf of cameras, through two static hook objects
 * that the install function registers. The camera hooks remember in m_Loops each loop they made,
 * and the calls that take a loop do nothing for a pointer outside that set. A loop lives on the
 * heap until it is handed back to DeleteRenderLoop.
 */
#include "Runtime/Camera/RenderLoops/RenderLoopCameraHooks.h"

#include <unordered_set>

#include "Runtime/Camera/CameraRenderLoopHooks.h"
#include "Runtime/Camera/RenderLoops/RenderLoopPrivate.h"
#include "Runtime/Camera/RenderLoops/VertexLitRenderLoop.h"
#include "Runtime/GfxDevice/RenderLoopHooks.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
class RenderLoopCameraHooks final : public CameraRenderLoopHooks
{
public:
    RenderLoop* CreateRenderLoop(Camera& camera) override
    {
        RenderLoop* loop = new RenderLoop(camera);
        m_Loops.insert(loop);
        return loop;
    }
    // A camera made while other hooks were installed holds a loop of theirs.
    void DeleteRenderLoop(RenderLoop* loop) override
    {
        // Erasing first tells whether the loop was made here; a foreign, null or already deleted
        // pointer is ignored.
        if (m_Loops.erase(loop) != 0)
            delete loop;
    }
    void DoRenderLoop(RenderLoop* loop, int renderingPath, VisibleNodes& nodes) override
    {
        if (Owns(loop))
            ::DoRenderLoop(*loop, renderingPath, nodes);
    }
    void RenderSceneShaderReplacement(VisibleNodes& nodes, Shader* replacement, const std::string& tag) override
    {
        if (replacement != nullptr)
            ::RenderSceneShaderReplacement(nodes, *replacement, tag);
    }
    void ReleaseTempBuffers(RenderLoop* loop) override
    {
        if (Owns(loop))
            ::ReleaseTempBuffers(*loop);
    }
    ImageFilters* GetImageFilters(RenderLoop* loop) override { return Owns(loop) ? &loop->imageFilters : nullptr; }

private:
    bool Owns(RenderLoop* loop) const { return m_Loops.count(loop) != 0; }

    std::unordered_set<RenderLoop*> m_Loops;
};

class VertexLitStateCaching final : public RenderLoopHooks
{
public:
    bool IsRenderStateCachingOn() override { return IsVertexLitDrawing(); }
};

RenderLoopCameraHooks gRenderLoopCameraHooks;
VertexLitStateCaching gVertexLitStateCaching;
} // namespace

void InstallRenderLoopCameraHooks()
{
    // SetObjectScaleAndLodFade needs the keyword's index, which is -1 until this has run, so it
    // precedes the hooks that let cameras draw.
    RegisterLodFadeKeyword();
    InstalledHooks<CameraRenderLoopHooks>::Install(&gRenderLoopCameraHooks);
    InstalledHooks<RenderLoopHooks>::Install(&gVertexLitStateCaching);
}

void UninstallRenderLoopCameraHooks()
{
    // Loops still in m_Loops stay alive, and the static object still knows them if it is installed
    // again.
    InstalledHooks<CameraRenderLoopHooks>::Install(nullptr);
    InstalledHooks<RenderLoopHooks>::Install(nullptr);
}
