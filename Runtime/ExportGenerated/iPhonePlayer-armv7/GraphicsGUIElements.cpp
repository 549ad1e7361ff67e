/*
 * Connects the managed properties and methods of the screen GUI components, fonts and text meshes
 * to their native accessors. A binding takes the managed object as self, resolves it with Receiver
 * to a native reference, converts the other arguments and calls the native method. The text and
 * font accessors are templates shared by GUIText and TextMesh, which therefore must offer the same
 * GetText, SetText, GetFont and SetFont. Engine objects go back to the script through
 * WrapNativeObject. Each class has its own table, returned by its own function at the end.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsGUIElements.h"

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ReceiverBindingHelpers.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Shaders/Material.h"

// The internal calls of GUILayer, GUIElement, GUIText, GUITexture, Font and
// TextMesh. Every receiver is required; fonts and the font's material are
// stored by the instance ID the managed argument holds, unconverted.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace GUIElementBindings
{
using ReceiverBindingHelpers::Receiver;

// Font is not listed because fonts come in only by instance ID, through ReferenceOfManaged, and
// never as a native pointer.
DEFINE_MANAGED_TO_NATIVE(Camera)
DEFINE_MANAGED_TO_NATIVE(Material)
DEFINE_MANAGED_TO_NATIVE(Texture)

template <class T>
PPtr<T> ReferenceOfManaged(MonoObject* managed)
{
    PPtr<T> reference;
    reference.SetInstanceID(InstanceIDOfManaged(managed));
    return reference;
}

// The whole position is passed on, z included, unlike in ElementHitTest. The element that was hit
// goes back as its managed object.
MonoObject* LayerHitTest(MonoObject* self, const Vector3f* screenPosition)
{
    return WrapNativeObject(Receiver<GUILayer>(self).HitTest(*screenPosition));
}

// Only x and y of the position count: (120, 45, 7) is tested as (120, 45).
MonoBoolean ElementHitTest(MonoObject* self, const Vector3f* screenPosition, MonoObject* camera)
{
    // Resolved in a statement of its own, because C++ leaves the order open in which the arguments
    // of one call are evaluated; otherwise the camera might be converted before the receiver is
    // checked.
    GUIElement& element = Receiver<GUIElement>(self);
    return GUIElementHitTest(element, Vector2f(screenPosition->x, screenPosition->y), ManagedToNativeCamera(camera));
}

// The rectangle is returned by value, whereas GetPixelOffset fills storage of the caller. The
// managed declaration has to match the form used here.
Rectf ElementScreenRect(MonoObject* self, MonoObject* camera)
{
    GUIElement& element = Receiver<GUIElement>(self);
    return GUIElementGetScreenRect(element, ManagedToNativeCamera(camera));
}

template <class Native>
MonoString* GetText(MonoObject* self)
{
    return StdStringToManaged(Receiver<Native>(self).GetText());
}

// The receiver is resolved first, so an unusable self is found before the text is copied. The
// native side gets a std::string of its own and does not depend on the managed string afterwards.
template <class Native>
void SetText(MonoObject* self, MonoString* text)
{
    Native& native = Receiver<Native>(self);
    native.SetText(ManagedStringToStdStringCopy(text));
}

// The font set, else the built-in default.
template <class Native>
MonoObject* GetFont(MonoObject* self)
{
    return WrapNativeObject(Receiver<Native>(self).GetFont());
}

// Works for both text classes because each takes the font as a PPtr, so no native font is looked
// up here.
template <class Native>
void SetFont(MonoObject* self, MonoObject* font)
{
    Receiver<Native>(self).SetFont(ReferenceOfManaged<Font>(font));
}

MonoObject* GetTextMaterial(MonoObject* self)
{
    return WrapNativeObject(Receiver<GUIText>(self).GetMaterialForScripts());
}

// The material goes in as a native pointer, while SetFontMaterial passes only an instance ID. The
// two setters are not interchangeable, even though both take a managed material.
void SetTextMaterial(MonoObject* self, MonoObject* material)
{
    Material* native = ManagedToNativeMaterial(material);
    Receiver<GUIText>(self).SetMaterial(native);
}

// Small structs cross by pointer: the getter writes into storage the caller provides, and the
// setter reads through a const pointer.
void GetPixelOffset(MonoObject* self, Vector2f* offset)
{
    *offset = Receiver<GUIText>(self).GetPixelOffset();
}

void SetPixelOffset(MonoObject* self, const Vector2f* offset)
{
    Receiver<GUIText>(self).SetPixelOffset(*offset);
}

MonoObject* GetTexture(MonoObject* self)
{
    return WrapNativeObject(Receiver<GUITexture>(self).GetTexture());
}

// The converted pointer is not tested here, so the native setter receives null when the conversion
// gives null.
void SetTexture(MonoObject* self, MonoObject* texture)
{
    Texture* native = ManagedToNativeTexture(texture);
    Receiver<GUITexture>(self).SetTexture(native);
}

MonoObject* GetFontMaterial(MonoObject* self)
{
    return WrapNativeObject(Receiver<Font>(self).GetMaterial());
}

void SetFontMaterial(MonoObject* self, MonoObject* material)
{
    Receiver<Font>(self).SetMaterial(ReferenceOfManaged<Material>(material));
}

// A dynamic font has no character data on this player.
MonoBoolean HasCharacter(MonoObject* self, std::uint16_t character)
{
    Font& font = Receiver<Font>(self);
    // The dynamic test comes first and stops the expression, so a dynamic font answers false
    // without its character data being asked. The argument is a single 16-bit unit, so a character
    // that needs a surrogate pair cannot be asked for as a whole.
    return !font.IsDynamic() && font.HasCharacter(character);
}

MonoArray* GetFontNames(MonoObject* self)
{
    return NewManagedStringArray(Receiver<Font>(self).GetFontNames());
}

// A null array is treated like an empty one, so both replace the names with an empty list.
void SetFontNames(MonoObject* self, MonoArray* names)
{
    Font& font = Receiver<Font>(self);
    // The names are gathered in a local list and handed over in one call, so the font never sees a
    // half-converted list.
    std::vector<std::string> converted;
    const std::size_t count = names != nullptr ? mono_array_length(names) : 0;
    converted.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        converted.push_back(ManagedStringToStdStringCopy(mono_array_get(names, MonoString*, i)));
    font.SetFontNames(converted);
}

// The text mesh keeps anchor and alignment in 16 bits.
template <std::int16_t (TextMesh::*Getter)() const>
int GetShortValue(MonoObject* self)
{
    // The getter is a template argument, so each property gets a plain function with the signature
    // a binding needs. Widening to int keeps the value and its sign.
    return (Receiver<TextMesh>(self).*Getter)();
}

// The cast keeps the low 16 bits only: 3 is stored as 3, while 65537 would be stored as 1. Values
// are expected to fit the 16-bit range.
template <void (TextMesh::*Setter)(std::int16_t)>
void SetShortValue(MonoObject* self, int value)
{
    (Receiver<TextMesh>(self).*Setter)(static_cast<std::int16_t>(value));
}

// Builds the registered name from class and member, so ELEMENT_CALL(Font, HasCharacter,
// &HasCharacter) gives "MirunEngine.Font::HasCharacter". The text must match the managed
// declaration, which the compiler cannot check.
#define ELEMENT_CALL(Class, name, function) RegisterBinding<"MirunEngine." #Class "::" #name, function>
// For simple values whose native accessors can be bound directly. Text, font and material need a
// conversion and so have functions of their own.
#define TEXT_PROPERTY(Class, name, Getter, Setter) RECEIVER_VALUE_PROPERTY(Class, Class, name, Getter, Setter)

constexpr InternalCallRegistration kGUILayerRegistrations[] = {
    ELEMENT_CALL(GUILayer, INTERNAL_CALL_HitTest, &LayerHitTest),
};

constexpr InternalCallRegistration kGUIElementRegistrations[] = {
    ELEMENT_CALL(GUIElement, GetScreenRect, &ElementScreenRect),
    ELEMENT_CALL(GUIElement, INTERNAL_CALL_HitTest, &ElementHitTest),
};

// In the managed class's declaration order.
constexpr InternalCallRegistration kGUITextRegistrations[] = {
    ELEMENT_CALL(GUIText, get_text, &GetText<GUIText>),
    ELEMENT_CALL(GUIText, set_text, &SetText<GUIText>),
    ELEMENT_CALL(GUIText, get_font, &GetFont<GUIText>),
    ELEMENT_CALL(GUIText, set_font, &SetFont<GUIText>),
    ELEMENT_CALL(GUIText, get_material, &GetTextMaterial),
    ELEMENT_CALL(GUIText, set_material, &SetTextMaterial),
    TEXT_PROPERTY(GUIText, fontSize, GetFontSize, SetFontSize),
    TEXT_PROPERTY(GUIText, fontStyle, GetFontStyle, SetFontStyle),
    TEXT_PROPERTY(GUIText, tabSize, GetTabSize, SetTabSize),
    TEXT_PROPERTY(GUIText, lineSpacing, GetLineSpacing, SetLineSpacing),
    TEXT_PROPERTY(GUIText, anchor, GetAnchor, SetAnchor),
    TEXT_PROPERTY(GUIText, alignment, GetAlignment, SetAlignment),
    ELEMENT_CALL(GUIText, Internal_GetPixelOffset, &GetPixelOffset),
    ELEMENT_CALL(GUIText, INTERNAL_CALL_Internal_SetPixelOffset, &SetPixelOffset),
};

// Colour and inset are structs and use the record form of the property macro, not the value form
// of the GUIText rows.
constexpr InternalCallRegistration kGUITextureRegistrations[] = {
    ELEMENT_CALL(GUITexture, get_texture, &GetTexture),
    ELEMENT_CALL(GUITexture, set_texture, &SetTexture),
    RECEIVER_RECORD_PROPERTY(GUITexture, GUITexture, color, GetColor, SetColor),
    RECEIVER_RECORD_PROPERTY(GUITexture, GUITexture, pixelInset, GetPixelInset, SetPixelInset),
};

constexpr InternalCallRegistration kFontRegistrations[] = {
    ELEMENT_CALL(Font, get_material, &GetFontMaterial),
    ELEMENT_CALL(Font, set_material, &SetFontMaterial),
    ELEMENT_CALL(Font, get_fontNames, &GetFontNames),
    ELEMENT_CALL(Font, set_fontNames, &SetFontNames),
    ELEMENT_CALL(Font, HasCharacter, &HasCharacter),
};

// Alignment and anchor go through the 16-bit adapters here, while the GUIText table binds the
// properties of the same names directly. A row cannot simply be copied from one table to the
// other.
constexpr InternalCallRegistration kTextMeshRegistrations[] = {
    ELEMENT_CALL(TextMesh, get_text, &GetText<TextMesh>),
    ELEMENT_CALL(TextMesh, set_text, &SetText<TextMesh>),
    ELEMENT_CALL(TextMesh, get_font, &GetFont<TextMesh>),
    ELEMENT_CALL(TextMesh, set_font, &SetFont<TextMesh>),
    TEXT_PROPERTY(TextMesh, fontSize, GetFontSize, SetFontSize),
    TEXT_PROPERTY(TextMesh, fontStyle, GetFontStyle, SetFontStyle),
    TEXT_PROPERTY(TextMesh, offsetZ, GetOffsetZ, SetOffsetZ),
    ELEMENT_CALL(TextMesh, get_alignment, &GetShortValue<&TextMesh::GetAlignment>),
    ELEMENT_CALL(TextMesh, set_alignment, &SetShortValue<&TextMesh::SetAlignment>),
    ELEMENT_CALL(TextMesh, get_anchor, &GetShortValue<&TextMesh::GetAnchor>),
    ELEMENT_CALL(TextMesh, set_anchor, &SetShortValue<&TextMesh::SetAnchor>),
    TEXT_PROPERTY(TextMesh, characterSize, GetCharacterSize, SetCharacterSize),
    TEXT_PROPERTY(TextMesh, lineSpacing, GetLineSpacing, SetLineSpacing),
    TEXT_PROPERTY(TextMesh, tabSize, GetTabSize, SetTabSize),
};
} // namespace GUIElementBindings

// Like the functions after it, this returns a view of a table with static storage, so callers may
// keep the span.
std::span<const InternalCallRegistration> GUILayerRegistrations()
{
    return GUIElementBindings::kGUILayerRegistrations;
}

std::span<const InternalCallRegistration> GUIElementRegistrations()
{
    return GUIElementBindings::kGUIElementRegistrations;
}

std::span<const InternalCallRegistration> GUITextRegistrations()
{
    return GUIElementBindings::kGUITextRegistrations;
}

std::span<const InternalCallRegistration> GUITextureRegistrations()
{
    return GUIElementBindings::kGUITextureRegistrations;
}

std::span<const InternalCallRegistration> FontRegistrations()
{
    return GUIElementBindings::kFontRegistrations;
}

std::span<const InternalCallRegistration> TextMeshRegistrations()
{
    return GUIElementBindings::kTextMeshRegistrations;
}
