/*
 * Connects the player loop's GUI hooks to the dispatcher, the text mesh generators and the font
 * cache through one static object, installed or replaced by null.
 */
#include "Runtime/GUI/GUIPlayerLoopHooks.h"

#include "Runtime/Filters/Misc/GlyphRasterizer.h"
#include "Runtime/GUI/GUIDispatcher.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/Misc/GUIHooks.h"

namespace
{
class GUIPlayerLoopHooks final : public GUIHooks
{
public:
    // Reaches the dispatcher by reference, so it must exist for as long as these hooks are
    // installed.
    void DispatchQueuedEvents() override { GetGUIDispatcher().ProcessEvents(); }
    void DispatchRepaint() override { GetGUIDispatcher().DispatchRepaint(); }
    void CleanupTextMeshGenerators() override { TextMeshGenerator2::GarbageCollect(); }
    void AdvanceFontCacheFrame() override { AdvanceFontCacheStamp(); }
};

GUIPlayerLoopHooks gHooks;
} // namespace

void InstallGUIPlayerLoopHooks()
{
    InstalledHooks<GUIHooks>::Install(&gHooks);
}

void UninstallGUIPlayerLoopHooks()
{
    InstalledHooks<GUIHooks>::Install(nullptr);
}
