/*
 * Binds the internal calls that managed GUI code makes to the recorder, so that a case can run
 * managed code and then look at which calls it made and with which arguments. A binding pairs the
 * managed name with a C++ signature, which tells the recorder the type of each argument. The
 * bindings are made on the first call alone, and later calls change nothing. Once they are in
 * place, a static of the managed GUIClip class is cleared, the class being looked up through the
 * test Mono manager.
 */
#include "tests/managed/gui/Recorder/GUIRecording.h"

#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/managed/support/InternalCallRecorder.h"

void RecordGUICalls()
{
    // A local static is initialised once, under the language's own lock, so fixtures can call this
    // from every SetUp without binding twice. The lambda returns true to give the static a value.
    static const bool registered = [] {
        // The signature has to agree with the managed declaration: floats and integers usually
        // travel in different registers, so a wrong type would make the recorder read an unrelated
        // value. Native handles are taken as std::intptr_t, managed references as Mono pointers.
        RecordInternalCall<"MirunEngine.Event::ConvertStringToCString", std::intptr_t(std::intptr_t, MonoString*)>();
        RecordInternalCall<"MirunEngine.Event::ConvertCStringToString", MonoString*(std::intptr_t)>();
        RecordInternalCall<"MirunEngine.Event::CopyInternal", void(MonoObject*, MonoObject*)>();
        RecordInternalCall<"MirunEngine.GUI::Internal_SetEnabled", void(MonoBoolean)>();
        RecordInternalCall<"MirunEngine.GUIClip::get_enabled", MonoBoolean()>();
        RecordInternalCall<"MirunEngine.GUIClip::INTERNAL_CALL_Push", void(MonoObject*, int, Floats4*, Floats2*, Floats2*, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.GUIClip::INTERNAL_GetAbsoluteMousePosition", void(Floats2*)>();
        RecordInternalCall<"MirunEngine.GUIClip::INTERNAL_CALL_SetAbsoluteGUIScroll", void(Floats2*)>();
        RecordInternalCall<"MirunEngine.GUIClip::INTERNAL_CALL_Clip_Vector2_icall", Floats2(Floats2*)>();
        RecordInternalCall<"MirunEngine.GUIClip::INTERNAL_CALL_Unclip_Rect_icall", Floats4(Floats4*)>();
        RecordInternalCall<"MirunEngine.Gizmos::INTERNAL_CALL_DrawLine", void(Floats3*, Floats3*)>();
        RecordInternalCall<"MirunEngine.Gizmos::INTERNAL_CALL_DrawIcon", void(Floats3*, MonoString*, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.Gizmos::INTERNAL_CALL_DrawGUITexture", void(Floats4*, MonoObject*, int, int, int, int, MonoObject*)>();
        RecordInternalCall<"MirunEngine.Gizmos::INTERNAL_get_color", void(Floats4*)>();
        RecordInternalCall<"MirunEngine.GUIStyle::Internal_ApplyToCache", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.IDList::CalculateNextFromHintList", int(std::intptr_t, int)>();
        RecordInternalCall<"MirunEngine.IDList::ResetIdx", void(std::intptr_t)>();
        RecordInternalCall<"MirunEngine.GUIClip::End", void(int)>();
        RecordInternalCall<"MirunEngine.GUIClip::Pop", void(MonoObject*, int)>();
        RecordInternalCall<"MirunEngine.GUIClip::EndThroughException", void()>();
        RecordInternalCall<"MirunEngine.GUIUtility::Internal_ExitGUI", void()>();
        RecordInternalCall<"MirunEngine.GUIUtility::SetKeyboardScriptInstanceID", void(int)>();
        RecordInternalCall<"MirunEngine.GUIUtility::SetKeyboardDirection", void(int)>();
        RecordInternalCall<"MirunEngine.GUIUtility::SetMouseUsed", void(MonoBoolean)>();
        RecordInternalCall<"MirunEngine.GUIStyle::Init", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.GUIStyle::Internal_GetLineHeight", float(std::intptr_t)>();
        RecordInternalCall<"MirunEngine.GUIStyle::Internal_AnyTouchesOnScreen", MonoBoolean()>();
        RecordInternalCall<"MirunEngine.GUIStyle::Internal_GetCursorFlashOffset", float()>();
        RecordInternalCall<"MirunEngine.GUIStyle::SetDefaultFont", void(MonoObject*)>();
        // The flags follow the record and the text, so the tests find hover, active, on and
        // keyboard focus at argument indices 2 to 5.
        RecordInternalCall<"MirunEngine.GUIStyle::Internal_Draw", void(StyleDrawArguments*, MonoString*, MonoBoolean, MonoBoolean, MonoBoolean, MonoBoolean)>();
        // A pointer to an array of four floats carries its length in its type, which a plain
        // float* would not. The cursor tests rely on this when they read four floats back from the
        // last argument.
        RecordInternalCall<"MirunEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor", void(std::intptr_t, float (*)[4], MonoString*, MonoObject*, int, float (*)[4])>();
        RecordInternalCall<"MirunEngine.Time::get_realtimeSinceStartup", float()>();
        RecordInternalCall<"MirunEngine.GUI::INTERNAL_CALL_Internal_UpdateColors", void(Floats4*, Floats4*, Floats4*)>();
        RecordInternalCall<"MirunEngine.GUIUtility::Internal_LoadSkin", MonoObject*(int, MonoReflectionType*)>();
        RecordInternalCall<"MirunEngine.Input::get_compositionString", MonoString*()>();
        RecordInternalCall<"MirunEngine.Input::INTERNAL_set_compositionCursorPos", void(Floats2*)>();
        RecordInternalCall<"MirunEngine.GUIStyle::Internal_DrawWithTextSelection",
                           void(SelectionDrawArguments*, MonoString*, MonoBoolean, MonoBoolean, MonoBoolean, MonoBoolean,
                                MonoBoolean)>();
        RecordInternalCall<"MirunEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition",
                           void(std::intptr_t, Floats4*, MonoString*, MonoObject*, int, Floats2*)>();
        RecordInternalCall<"MirunEngine.GUIStyle::Internal_CalcSize", void(std::intptr_t, MonoString*, MonoObject*, Floats2*)>();
        RecordInternalCall<"MirunEngine.Graphics::DrawTexture", void(TextureDrawArguments*)>();
        RecordInternalCall<"MirunEngine.GUI::get_blendMaterial", MonoObject*()>();
        RecordInternalCall<"MirunEngine.GUI::get_blitMaterial", MonoObject*()>();
        RecordInternalCall<"MirunEngine.Texture::Internal_GetWidth", int(MonoObject*)>();
        RecordInternalCall<"MirunEngine.Texture::Internal_GetHeight", int(MonoObject*)>();
        // The recorder stands in for the clip's flag: the engine's shared copy,
        // which the event reads instead of calling, is dropped.
        MonoClass* clip = GetTestMonoManager().GetEngineClass("GUIClip");
        // Statics are kept per application domain, so the field is reached through the class's
        // vtable in the current one. The null value clears it. This happens once, with the
        // bindings, and nothing here puts the old value back.
        mono_field_static_set_value(mono_class_vtable(mono_domain_get(), clip),
                                    mono_class_get_field_from_name(clip, "s_EnabledCopy"), nullptr);
        return true;
    }();
    (void)registered;
}
