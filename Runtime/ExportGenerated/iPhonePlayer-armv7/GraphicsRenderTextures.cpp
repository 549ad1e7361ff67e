/*
 * Connects managed render texture objects to their native counterparts and registers the calls
 * that do so. Instance calls mostly resolve self through Receiver, while calls for which null is a
 * legal argument use ManagedToNative and handle a null pointer themselves. Native results travel
 * back through WrapNativeObject. Depth is counted in bits on the managed side and as a small
 * format number on the native side, with two helpers translating between them. Creating the object
 * and creating its device surfaces are separate steps: Create does the latter on request, and
 * GetBuffer does it on demand.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsRenderTextures.h"

#include <cstddef>

#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/PropertySheet.h"
#include "External/glazier/Library/TexEnv.h"
#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsRenderBuffer.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ReceiverBindingHelpers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"

// The internal calls of MirunEngine.RenderTexture: creation, the temporary
// pool, the active target, settings (refused by the engine once the device
// surfaces exist) and the colour and depth buffers.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace GraphicsRenderTextureBindings
{
using ReceiverBindingHelpers::Receiver;

// Depth formats: 0 none, 1 16-bit, 2 24-bit.
int DepthFormatOfBits(int bits)
{
    // Rounds up to the next format and stops at the largest: -1 and 0 give 0, 1 to 16 give 1, and
    // 17, 24 or 32 give 2. A depth set as 32 therefore reads back as 24, and one set as 8 as 16.
    return bits <= 0 ? 0 : bits <= 16 ? 1 : 2;
}

int BitsOfDepthFormat(int format)
{
    constexpr int kBits[] = {0, 16, 24};
    // The range check keeps an unexpected format from indexing past the table; it reports 0 bits
    // instead.
    return format >= 0 && format < 3 ? kBits[format] : 0;
}

bool IsPowerOfTwoOrZero(int side)
{
    // Subtracting one flips the lowest set bit and those below it, so the result is zero only if
    // no higher bit is set: 64 & 63 is 0, but 96 & 95 is 64. Zero passes as well.
    return (side & (side - 1)) == 0;
}

void CreateRenderTexture(MonoObject* self)
{
    // The managed object already exists here, so the new native object is bound to it instead of
    // being given a wrapper by WrapNativeObject.
    auto* texture =
        static_cast<RenderTexture*>(CreateObjectOfClass<RenderTexture>(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceID(texture);
    // Defaults are set before the wrapper is bound and before FinishLoad, so both work on an
    // initialised object.
    texture->Reset();
    BindManagedWrapper(self, *texture);
    texture->FinishLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

// A reused texture's contents are discarded.
MonoObject* GetTemporary(int width, int height, int depthBits, int format, int readWrite)
{
    RenderBufferManager* pool = GetRenderBufferManager();
    if (pool == nullptr)
        return nullptr;
    // Only the depth is translated, for example 24 bits to format 2; format and readWrite are
    // handed on as they come.
    return WrapNativeObject(
        pool->GetTempBuffer(width, height, DepthFormatOfBits(depthBits), format, false, true, readWrite));
}

void ReleaseTemporary(MonoObject* texture)
{
    // A null or destroyed texture reaches the pool as a null pointer, and without a pool the call
    // does nothing.
    if (RenderBufferManager* pool = GetRenderBufferManager())
        pool->ReleaseTempBuffer(ManagedToNative<RenderTexture>(texture));
}

MonoObject* GetActive()
{
    return WrapNativeObject(RenderTexture::GetActive());
}

// Null is the back buffer.
void SetActive(MonoObject* texture)
{
    // ManagedToNative is used because null is a valid target here; Receiver is for calls that need
    // an object.
    RenderTexture* target = ManagedToNative<RenderTexture>(texture);
    RenderTexture::SetActive(target);
    // The sRGB write state is applied for the same target right after the switch, so the two stay
    // in step, including when the target is null.
    RenderTexture::ApplySRGBWrite(target);
}

MonoBoolean GetEnabled()
{
    return RenderTexture::IsEnabled();
}

void SetEnabled(MonoBoolean enabled)
{
    RenderTexture::SetEnabled(enabled != 0);
}

int GetDepth(MonoObject* self)
{
    return BitsOfDepthFormat(Receiver<RenderTexture>(self).GetDepthFormat());
}

void SetDepth(MonoObject* self, int bits)
{
    Receiver<RenderTexture>(self).SetDepthFormat(DepthFormatOfBits(bits));
}

MonoBoolean GetIsPowerOfTwo(MonoObject* self)
{
    const RenderTexture& texture = Receiver<RenderTexture>(self);
    // Both sides must pass: 256 by 128 is true, 256 by 100 is false.
    return IsPowerOfTwoOrZero(texture.GetWidth()) && IsPowerOfTwoOrZero(texture.GetHeight());
}

// The answer always follows the size.
void SetIsPowerOfTwo(MonoObject* self, MonoBoolean)
{
    // The value is ignored, but self is still resolved so that a bad receiver is treated as in the
    // other instance calls.
    Receiver<RenderTexture>(self);
}

MonoBoolean Create(MonoObject* self)
{
    return Receiver<RenderTexture>(self).Create();
}

void Release(MonoObject* self)
{
    Receiver<RenderTexture>(self).Release();
}

MonoBoolean IsCreated(MonoObject* self)
{
    return Receiver<RenderTexture>(self).IsCreated();
}

void DiscardContents(MonoObject* self)
{
    RenderTexture& texture = Receiver<RenderTexture>(self);
    // Without surfaces there is nothing to discard, so the call is skipped and the texture isn't
    // created for it.
    if (texture.IsCreated())
        texture.DiscardContents();
}

// A texture without surfaces is created first; null (or a destroyed
// texture) gives an empty buffer rather than an exception.
template <RenderSurface* (RenderTexture::*Surface)() const>
void GetBuffer(MonoObject* self, ManagedRenderBuffer* out)
{
    RenderTexture* texture = ManagedToNative<RenderTexture>(self);
    // Creation has to come before the surface is read below. The Surface parameter picks the
    // colour or depth getter, so both managed calls share this path.
    if (texture != nullptr && !texture->IsCreated())
        texture->Create();
    out->renderTexture = WrapNativeObject(texture);
    out->nativeSurface = texture != nullptr ? (texture->*Surface)() : nullptr;
}

// The global texture is drawn untransformed.
void SetGlobalShaderProperty(MonoObject* self, MonoString* name)
{
    RenderTexture& texture = Receiver<RenderTexture>(self);
    // The same id serves the texture assignment and the lookup below, so the placement reset hits
    // the entry just assigned.
    const int id = PropertyNameToID(name);
    texture.SetGlobalShaderProperty(id);
    // The lookup comes after the assignment; if the global sheet or the entry is absent, the reset
    // is skipped.
    if (Glazier::PropertySheet* globals = Glazier::GetGlobalProperties())
        if (Glazier::TexEnv* texEnv = globals->GetTexEnv(id))
            texEnv->ResetPlacement();
}

// Only devices with half-texel offsets need the texture at all.
void GetTexelOffset(MonoObject* self, Vector2f* out)
{
    *out = Vector2f(0.0f, 0.0f);
    // The zero written above is the whole answer on other devices, and self isn't resolved there,
    // so even a null one yields zero.
    if (!GetGfxDevice().UsesHalfTexelOffset())
        return;
    // Half a texel on each axis: a texel size of 0.01 gives an offset of 0.005.
    const RenderTexture& texture = Receiver<RenderTexture>(self);
    *out = Vector2f(texture.GetTexelSizeX() * 0.5f, texture.GetTexelSizeY() * 0.5f);
}

// Takes exactly two arguments, so entries whose template arguments contain a comma are wrapped in
// parentheses in the table.
#define RT_CALL(name, function) RegisterBinding<"MirunEngine.RenderTexture::" #name, function>
#define RT_VALUE(name, Getter, Setter) RECEIVER_VALUE_PROPERTY(RenderTexture, RenderTexture, name, Getter, Setter)

// In the managed class's declaration order.
constexpr InternalCallRegistration kRegistrations[] = {
    RT_CALL(Internal_CreateRenderTexture, &CreateRenderTexture),
    RT_CALL(GetTemporary, &GetTemporary),
    RT_CALL(ReleaseTemporary, &ReleaseTemporary),
    RT_CALL(Internal_GetWidth, (&ReceiverBindingHelpers::GetValue<RenderTexture, &RenderTexture::GetWidth>)),
    RT_CALL(Internal_SetWidth, (&ReceiverBindingHelpers::SetValue<RenderTexture, &RenderTexture::SetWidth>)),
    RT_CALL(Internal_GetHeight, (&ReceiverBindingHelpers::GetValue<RenderTexture, &RenderTexture::GetHeight>)),
    RT_CALL(Internal_SetHeight, (&ReceiverBindingHelpers::SetValue<RenderTexture, &RenderTexture::SetHeight>)),
    RT_CALL(Internal_SetSRGBReadWrite,
            (&ReceiverBindingHelpers::SetValue<RenderTexture, &RenderTexture::SetSRGBReadWrite>)),
    RT_CALL(get_depth, &GetDepth),
    RT_CALL(set_depth, &SetDepth),
    RT_CALL(get_isPowerOfTwo, &GetIsPowerOfTwo),
    RT_CALL(set_isPowerOfTwo, &SetIsPowerOfTwo),
    RECEIVER_VALUE_GETTER(RenderTexture, RenderTexture, sRGB, GetSRGBReadWrite),
    RT_VALUE(format, GetColorFormat, SetColorFormat),
    RT_VALUE(useMipMap, HasMipMap, SetMipMap),
    RT_VALUE(isCubemap, IsCubemap, SetCubemap),
    RT_CALL(INTERNAL_CALL_Create, &Create),
    RT_CALL(INTERNAL_CALL_Release, &Release),
    RT_CALL(INTERNAL_CALL_IsCreated, &IsCreated),
    RT_CALL(INTERNAL_CALL_DiscardContents, &DiscardContents),
    RT_CALL(GetColorBuffer, &GetBuffer<&RenderTexture::GetColorSurface>),
    RT_CALL(GetDepthBuffer, &GetBuffer<&RenderTexture::GetDepthSurface>),
    RT_CALL(SetGlobalShaderProperty, &SetGlobalShaderProperty),
    RT_CALL(get_active, &GetActive),
    RT_CALL(set_active, &SetActive),
    RT_CALL(get_enabled, &GetEnabled),
    RT_CALL(set_enabled, &SetEnabled),
    RT_CALL(Internal_GetTexelOffset, &GetTexelOffset),
};
} // namespace GraphicsRenderTextureBindings

std::span<const InternalCallRegistration> RenderTextureRegistrations()
{
    // The table has static storage, so the returned span remains valid for later use.
    return GraphicsRenderTextureBindings::kRegistrations;
}
