/*
 * Ties each managed GUIStyle to a native record that measures and draws for it. Init makes the
 * record and stores its address in the managed object, Internal_ApplyToCache copies the managed
 * fields into it, and Cleanup frees it. Draw and measure calls get just the address and work from
 * the record, so a changed managed field has no effect on them until it has been copied again.
 * Init and Cleanup also keep a shared, locked set of the live records.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GUIStyleBindings.h"

#include <mutex>
#include <unordered_set>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GUIBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIDispatcher.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/UTF16Text.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/ManagedObjectHeader.h"

// The internal calls of MirunEngine.GUIStyle. The managed style owns its
// native record through the address in its m_Ptr field; texts reach the
// style as views of the managed strings, valid for the call.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace GUIStyleBindings
{
using GUIBindingHelpers::RequireStyle;

DEFINE_MANAGED_TO_NATIVE(Font)
DEFINE_MANAGED_TO_NATIVE(Texture)

// A managed field by name, its own class's or a base's; a missing field
// reads as zero.
template <class T>
T ReadField(MonoObject* object, const char* name)
{
    // Zeroed first, so a null object reads as zero too and nested reads can go through a missing
    // state or offset object without a check. T must match the managed field's size, because
    // mono_field_get_value writes as many bytes as the field has.
    T value {};
    if (object == nullptr)
        return value;
    if (MonoClassField* field = mono_class_get_field_from_name(ClassOfObject(object), name))
        mono_field_get_value(object, field, &value);
    return value;
}

// Returns the field's handle, not the address in it, so callers can both read and write. A class
// without the field raises here, which lets callers use the result unchecked.
MonoClassField* AddressField(MonoObject* managedStyle)
{
    MonoObject& style = *RequireArgument(managedStyle);
    MonoClassField* field = mono_class_get_field_from_name(ClassOfObject(&style), "m_Ptr");
    if (field == nullptr)
        RaiseNullReferenceException();
    return field;
}

// The background is kept as an instance ID, not a pointer, so the record does not refer to a
// texture object directly. Without a state object the text colour becomes (0, 0, 0, 0).
void ReadState(MonoObject* managedStyle, const char* name, GUIStyleState& state)
{
    MonoObject* managedState = ReadField<MonoObject*>(managedStyle, name);
    state.background.SetInstanceID(InstanceIDOfManaged(ReadField<MonoObject*>(managedState, "m_Background")));
    state.textColor = ReadField<ColorRGBAf>(managedState, "m_TextColor");
}

// Each side is read by its own name, so the order of the managed fields does not matter. A missing
// offset object gives four zeros.
void ReadOffset(MonoObject* managedStyle, const char* name, RectOffset& offset)
{
    MonoObject* managedOffset = ReadField<MonoObject*>(managedStyle, name);
    offset.left = ReadField<int>(managedOffset, "m_Left");
    offset.right = ReadField<int>(managedOffset, "m_Right");
    offset.top = ReadField<int>(managedOffset, "m_Top");
    offset.bottom = ReadField<int>(managedOffset, "m_Bottom");
}

// The records the managed styles hold, listed on the native side too. The
// static styles (GUIStyle.none among them) keep theirs until the process
// ends, and a native leak check, which cannot read the managed heap, finds
// them owned here.
struct LiveRecords
{
    // Guards the set: Mono runs finalizers on a thread of their own, so a Cleanup there can meet
    // an Init on a script thread.
    std::mutex mutex;
    std::unordered_set<GUIStyle*> records;
};
LiveRecords& GetLiveRecords()
{
    // Never destroyed: finalizers may still release records while the
    // process's statics go.
    static LiveRecords* const live = new LiveRecords;
    return *live;
}

// For a style that has no record yet: the address field is overwritten without being read.
void Init(MonoObject* self)
{
    // Looked up before the record is made, so a null style or a missing field raises with nothing
    // allocated.
    MonoClassField* field = AddressField(self);
    GUIStyle* record = new GUIStyle();
    {
        // The lock covers the set alone and is released before the managed object is written.
        LiveRecords& live = GetLiveRecords();
        std::lock_guard<std::mutex> lock(live.mutex);
        live.records.insert(record);
    }
    mono_field_set_value(self, field, &record);
}

// The address is cleared with the record, so a second call, and any style
// call after it, finds none instead of freed memory.
void Cleanup(MonoObject* self)
{
    MonoClassField* field = AddressField(self);
    GUIStyle* record = nullptr;
    mono_field_get_value(self, field, &record);
    if (record != nullptr)
    {
        // Taken off the set before the delete. The other way round, the allocator could give the
        // freed address to an Init on another thread, and this erase would then drop the new
        // record's entry.
        LiveRecords& live = GetLiveRecords();
        std::lock_guard<std::mutex> lock(live.mutex);
        live.records.erase(record);
    }
    // Deleting null does nothing, so a second Cleanup passes through here and just stores null
    // again.
    delete record;
    GUIStyle* none = nullptr;
    mono_field_set_value(self, field, &none);
}

// Both checks come before any copying: AddressField raises for a null style, RequireStyle for one
// without a record.
void ApplyToCache(MonoObject* managedStyle)
{
    GUIStyle* record = nullptr;
    mono_field_get_value(managedStyle, AddressField(managedStyle), &record);
    ApplyManagedStyleToCache(managedStyle, RequireStyle(record));
}

// Takes no style, as the default font belongs to the GUIStyle class and not to one record.
void SetDefaultFont(MonoObject* font)
{
    GUIStyle::SetDefaultFont(ManagedToNativeFont(font));
}

// The style's address, the position and the image come packed in one struct, the text and flags
// beside it. The style is checked before the text and image are converted.
void Draw(const ScriptDrawArguments* arguments, MonoString* text, MonoBoolean isHover, MonoBoolean isActive,
          MonoBoolean on, MonoBoolean hasKeyboardFocus)
{
    const GUIStyle& style = RequireStyle(arguments->style);
    style.Draw(arguments->position, UTF16Text(text), ManagedToNativeTexture(arguments->image), isHover != 0,
               isActive != 0, on != 0, hasKeyboardFocus != 0);
}

// Like Draw, with the selection's ends and the two colours from the struct. First and last are
// handed on as given, with no ordering or clamping here.
void DrawWithTextSelection(const ScriptDrawWithTextSelectionArguments* arguments, MonoString* text,
                           MonoBoolean isHover, MonoBoolean isActive, MonoBoolean on, MonoBoolean hasKeyboardFocus,
                           MonoBoolean drawSelectionAsComposition)
{
    const GUIStyle& style = RequireStyle(arguments->style);
    style.DrawWithTextSelection(arguments->position, UTF16Text(text), ManagedToNativeTexture(arguments->image),
                                isHover != 0, isActive != 0, on != 0, hasKeyboardFocus != 0,
                                drawSelectionAsComposition != 0, arguments->first, arguments->last,
                                arguments->cursorColor, arguments->selectionColor);
}

// Rect and colour arrive by pointer, and the style as its bare record address, so no managed field
// is looked up on this path.
void DrawCursor(void* style, const Rectf* position, MonoString* text, MonoObject* image, int index,
                const ColorRGBAf* cursorColor)
{
    RequireStyle(style).DrawCursor(*position, UTF16Text(text), ManagedToNativeTexture(image), index, *cursorColor);
}

void CalcSize(void* style, MonoString* text, MonoObject* image, Vector2f* result)
{
    *result = RequireStyle(style).CalcSize(UTF16Text(text), ManagedToNativeTexture(image));
}

float CalcHeight(void* style, MonoString* text, MonoObject* image, float width)
{
    return RequireStyle(style).CalcHeight(UTF16Text(text), ManagedToNativeTexture(image), width);
}

// The style returns both widths in one vector, x the minimum and y the maximum: (40, 120) sets
// minWidth to 40 and maxWidth to 120.
void CalcMinMaxWidth(void* style, MonoString* text, MonoObject* image, float* minWidth, float* maxWidth)
{
    const Vector2f widths = RequireStyle(style).CalcMinMaxWidth(UTF16Text(text), ManagedToNativeTexture(image));
    *minWidth = widths.x;
    *maxWidth = widths.y;
}

void GetCursorPixelPosition(void* style, const Rectf* position, MonoString* text, MonoObject* image, int index,
                            Vector2f* result)
{
    *result =
        RequireStyle(style).GetCursorPixelPosition(*position, UTF16Text(text), ManagedToNativeTexture(image), index);
}

// The reverse of GetCursorPixelPosition: a point goes in and a string index comes out.
int GetCursorStringIndex(void* style, const Rectf* position, MonoString* text, MonoObject* image,
                         const Vector2f* point)
{
    return RequireStyle(style).GetCursorStringIndex(*position, UTF16Text(text), ManagedToNativeTexture(image),
                                                    *point);
}

float GetLineHeight(void* style)
{
    return RequireStyle(style).GetLineHeight();
}

// Needs no style, but the dispatcher may be absent, and the offset is then 0.
float GetCursorFlashOffset()
{
    const GUIDispatcher* dispatcher = GetGUIDispatcherPtr();
    return dispatcher != nullptr ? dispatcher->GetCursorFlashOffset() : 0.0f;
}

MonoBoolean AnyTouchesOnScreen()
{
    const GUIDispatcher* dispatcher = GetGUIDispatcherPtr();
    return dispatcher != nullptr && dispatcher->AnyTouchesOnScreen();
}

// The first argument is the script's method name and forms the key, the second the function here.
// Internal_Draw is served by Draw, so the C++ names can change freely while the keys must match
// the script class.
#define STYLE_CALL(name, function) RegisterBinding<"MirunEngine.GUIStyle::" #name, function>

// In the managed class's declaration order.
constexpr InternalCallRegistration kGUIStyleRegistrations[] = {
    STYLE_CALL(Init, &Init),
    STYLE_CALL(Cleanup, &Cleanup),
    STYLE_CALL(Internal_ApplyToCache, &ApplyToCache),
    STYLE_CALL(SetDefaultFont, &SetDefaultFont),
    STYLE_CALL(Internal_Draw, &Draw),
    STYLE_CALL(Internal_DrawWithTextSelection, &DrawWithTextSelection),
    STYLE_CALL(INTERNAL_CALL_Internal_DrawCursor, &DrawCursor),
    STYLE_CALL(Internal_CalcSize, &CalcSize),
    STYLE_CALL(Internal_CalcHeight, &CalcHeight),
    STYLE_CALL(Internal_CalcMinMaxWidth, &CalcMinMaxWidth),
    STYLE_CALL(INTERNAL_CALL_Internal_GetCursorPixelPosition, &GetCursorPixelPosition),
    STYLE_CALL(INTERNAL_CALL_Internal_GetCursorStringIndex, &GetCursorStringIndex),
    STYLE_CALL(Internal_GetLineHeight, &GetLineHeight),
    STYLE_CALL(Internal_GetCursorFlashOffset, &GetCursorFlashOffset),
    STYLE_CALL(Internal_AnyTouchesOnScreen, &AnyTouchesOnScreen),
};
} // namespace GUIStyleBindings

// The span points at a table with static storage, so it stays valid after the return.
std::span<const InternalCallRegistration> GUIStyleRegistrations()
{
    return GUIStyleBindings::kGUIStyleRegistrations;
}

// Overwrites each listed setting on every call, matching fields by name. A name the managed class
// lacks is not reported: without m_FontSize, for instance, fontSize simply becomes 0. Renaming a
// managed field therefore means changing its string here too.
void ApplyManagedStyleToCache(MonoObject* managedStyle, GUIStyle& record)
{
    using GUIStyleBindings::ReadField;
    using GUIStyleBindings::ReadOffset;
    using GUIStyleBindings::ReadState;
    ReadState(managedStyle, "m_Normal", record.normal);
    ReadState(managedStyle, "m_Hover", record.hover);
    ReadState(managedStyle, "m_Active", record.active);
    ReadState(managedStyle, "m_Focused", record.focused);
    ReadState(managedStyle, "m_OnNormal", record.onNormal);
    ReadState(managedStyle, "m_OnHover", record.onHover);
    ReadState(managedStyle, "m_OnActive", record.onActive);
    ReadState(managedStyle, "m_OnFocused", record.onFocused);
    ReadOffset(managedStyle, "m_Border", record.border);
    ReadOffset(managedStyle, "m_Margin", record.margin);
    ReadOffset(managedStyle, "m_Padding", record.padding);
    ReadOffset(managedStyle, "m_Overflow", record.overflow);
    // Held by instance ID, like the state backgrounds.
    record.font.SetInstanceID(InstanceIDOfManaged(ReadField<MonoObject*>(managedStyle, "m_Font")));
    // Alignment, clipping, image position and font style are read as plain ints, so their managed
    // fields must be four bytes wide.
    record.alignment = ReadField<int>(managedStyle, "m_Alignment");
    record.wordWrap = ReadField<MonoBoolean>(managedStyle, "m_WordWrap") != 0;
    record.clipping = ReadField<int>(managedStyle, "m_TextClipping");
    record.imagePosition = ReadField<int>(managedStyle, "m_ImagePosition");
    // Copied whole, so the managed struct must have the layout of Vector2f.
    record.contentOffset = ReadField<Vector2f>(managedStyle, "m_ContentOffset");
    record.clipOffset = ReadField<Vector2f>(managedStyle, "m_ClipOffset");
    record.fixedWidth = ReadField<float>(managedStyle, "m_FixedWidth");
    record.fixedHeight = ReadField<float>(managedStyle, "m_FixedHeight");
    record.fontSize = ReadField<int>(managedStyle, "m_FontSize");
    record.fontStyle = ReadField<int>(managedStyle, "m_FontStyle");
}
