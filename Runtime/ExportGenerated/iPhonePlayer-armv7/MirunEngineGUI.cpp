#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/GUI/GUIClipMask.h"
#include "Runtime/GUI/GUIDispatcher.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Shaders/Material.h"

// The internal calls of MirunEngine.GUI: the drawing state every style reads
// (enabled flag and the three tints), the GUI depth and the GUI materials.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace GUIBindings
{
MonoBoolean GetUsePageScrollbars()
{
    return 1;
}

void InternalRepaintEditorWindow()
{
}

MonoObject* GetBlitMaterial()
{
    return WrapNativeObject(GetGUIBlitMaterial());
}

MonoObject* GetBlendMaterial()
{
    return WrapNativeObject(GetGUIBlendMaterial());
}

// The depth lives in the dispatcher, which exists only while the engine runs.
void SetDepth(int depth)
{
    if (GUIDispatcher* dispatcher = GetGUIDispatcherPtr())
        dispatcher->SetDepth(depth);
}

int GetDepth()
{
    const GUIDispatcher* dispatcher = GetGUIDispatcherPtr();
    return dispatcher != nullptr ? dispatcher->GetDepth() : 0;
}

void SetEnabled(MonoBoolean enabled)
{
    GUIStyle::SetGUIEnabled(enabled != 0);
}

void UpdateColors(const ColorRGBAf* color, const ColorRGBAf* backgroundColor, const ColorRGBAf* contentColor)
{
    GUIStyle::SetColor(*color);
    GUIStyle::SetBackgroundColor(*backgroundColor);
    GUIStyle::SetContentColor(*contentColor);
}

#define GUI_CALL(name, function) RegisterBinding<"MirunEngine.GUI::" #name, function>

// In the managed class's declaration order.
constexpr InternalCallRegistration kGUIRegistrations[] = {
    GUI_CALL(get_usePageScrollbars, &GetUsePageScrollbars),
    GUI_CALL(InternalRepaintEditorWindow, &InternalRepaintEditorWindow),
    GUI_CALL(get_blitMaterial, &GetBlitMaterial),
    GUI_CALL(get_blendMaterial, &GetBlendMaterial),
    GUI_CALL(InitializeGUIClipTexture, &::InitializeGUIClipTexture),
    GUI_CALL(get_depth, &GetDepth),
    GUI_CALL(set_depth, &SetDepth),
    GUI_CALL(Internal_SetEnabled, &SetEnabled),
    GUI_CALL(INTERNAL_CALL_Internal_UpdateColors, &UpdateColors),
};
} // namespace GUIBindings

void InstallMirunEngineGUIBindings()
{
    SetInternalCallRegistrations("MirunEngine.GUI", GUIBindings::kGUIRegistrations);
}
