/*
 * Runs a camera's full-screen effects over its picture, first those that follow the opaque
 * geometry, then those that follow the whole scene. Prepare takes two pool textures before the
 * camera draws; RenderImageFilters then grabs the picture into one if the camera drew elsewhere,
 * and DoRender passes it from filter to filter. The filters draw with the blit functions below,
 * which read gRunningChain to learn whether they are writing the chain's final result. The
 * textures taken by Prepare live until the DoRender call for the second chain, which gives them
 * back.
 */
#include "Runtime/Camera/ImageFilters.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/ColorSpace.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr const char* kSourcePath = "Runtime/Camera/ImageFilters";
constexpr int kHiddenAndNotSaved = 13;
constexpr float kQuadDepth = 0.1f;

// One chain runs at a time; blits made by its filters look at it.
struct RunningChain
{
    // True only while a filter's callback runs, so a blit made outside a filter never borrows the
    // chain's depth buffer.
    bool insideFilter = false;
    // Neither texture is owned here; DoRender clears both pointers when the chain ends.
    RenderTexture* firstSource = nullptr;
    RenderTexture* finalDestination = nullptr;
};
RunningChain gRunningChain;
// Made on the first blit and destroyed at clean-up; held by ID, so a material
// destroyed meanwhile is made again.
PPtr<Material> gBlitCopyMaterial;
// Prepare may run for each camera render, so without this flag the console would fill with the
// same error.
bool gCantUseLogged = false;

int MainTexProperty()
{
    static const FastPropertyName mainTex("_MainTex");
    return mainTex.index;
}

bool CanUseImageFilters()
{
    // The intermediate textures take the camera's size, which is seldom a power of two, hence the
    // second condition.
    return RenderTexture::IsEnabled() && GetGraphicsCaps().npotSupport != 0;
}

bool IsLinear()
{
    return GetActiveColorSpace() == kLinearColorSpace;
}

void GiveBack(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    if (RenderBufferManager* pool = GetRenderBufferManager())
        pool->ReleaseTempBuffer(texture);
}

// Gives -1 for an object that is not a component or has no game object, which sorts such filters
// to the front of their chain.
int ComponentIndex(Object* object)
{
    auto* component = DynamicCast<Component>(object);
    const GameObject* gameObject = component != nullptr ? component->GetGameObject() : nullptr;
    return gameObject != nullptr ? gameObject->GetComponentIndex(component) : -1;
}

Material* GetBlitCopyMaterial()
{
    // Resolve gives null both before the first blit and after the material was destroyed, so
    // either case falls through to making a new one.
    if (Material* made = gBlitCopyMaterial.Resolve())
        return made;
    auto* shader = DynamicCast<Shader>(GetBuiltinResourceAccess().GetBuiltinResource("Internal-BlitCopy.shader", 48));
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(*shader, kHiddenAndNotSaved);
    gBlitCopyMaterial = material;
    return material;
}

// Sets source as the material's _MainTex; true when it is read upside down.
bool BindBlitSource(RenderTexture* source, Material& material)
{
    if (source == nullptr)
        return false;
    // A material without _MainTex is left as it is and draws from its own inputs.
    if (material.HasProperty(MainTexProperty()))
        material.SetTexture(MainTexProperty(), source);
    return source->GetTexelSizeY() < 0.0f;
}

// The full-screen projection for the duration of one blit.
class ScopedUnitOrtho
{
public:
    // The current matrices are saved before the projection replaces them, and the destructor puts
    // them back on every way out of the blit.
    explicit ScopedUnitOrtho(GfxDevice& device) : m_Device(device)
    {
        SaveDeviceMatrices(device, m_Saved);
        LoadUnitOrtho(device, -1.0f, 100.0f, false);
    }
    ~ScopedUnitOrtho() { RestoreDeviceMatrices(m_Device, m_Saved); }
    // A copy would restore the same matrices a second time.
    ScopedUnitOrtho(const ScopedUnitOrtho&) = delete;
    ScopedUnitOrtho& operator=(const ScopedUnitOrtho&) = delete;

private:
    GfxDevice& m_Device;
    DeviceMatrices m_Saved;
};

void LogImageFilterError(const char* message, int line)
{
    LogConsoleMessage(message, 0, kSourcePath, line, kLogError);
}
} // namespace

void ImageFilters::AddImageFilter(const ImageFilter& filter)
{
    // An insertion sort step, walking from the back past every filter whose component comes later.
    // Equal indices stop the walk, so filters of one component keep the order they were added in.
    // With indices 1, 3, 5 and a new 3, position ends at 2 and the result is 1, 3, 3, 5.
    dynamic_array<ImageFilter>& chain = filter.opaque ? m_OpaqueFilters : m_Filters;
    const int index = ComponentIndex(filter.object);
    std::size_t position = chain.size();
    while (position > 0 && ComponentIndex(chain[position - 1].object) > index)
        --position;
    // Grows the array by one slot first; the tail then shifts right and the filter lands in the
    // gap. position is an index because growing may move the storage.
    chain.push_back(filter);
    std::move_backward(chain.begin() + position, chain.end() - 1, chain.end());
    chain[position] = filter;
}

void ImageFilters::RemoveImageFilter(const ImageFilter& filter)
{
    const auto same = [&filter](const ImageFilter& entry) {
        // The two flags are not compared, so a filter is found in whichever chain it sits, even if
        // the caller filled in only object and callback.
        return entry.object == filter.object && entry.callback == filter.callback;
    };
    for (dynamic_array<ImageFilter>* chain : {&m_OpaqueFilters, &m_Filters})
    {
        const auto kept = std::remove_if(chain->begin(), chain->end(), same);
        chain->SetSize(static_cast<std::size_t>(kept - chain->begin()));
    }
}

RenderTexture* ImageFilters::GetTargetTexture(bool mode, bool useIntermediate) const
{
    // This choice has to agree with the destination DoRender picks for the opaque chain. The
    // picture is in the second texture only if opaque filters ran and something still has to work
    // on their result; otherwise it is in the first.
    if (m_OpaqueFilters.empty() || (!mode && (m_Filters.empty() || useIntermediate)))
        return m_FirstTexture;
    return m_SecondTexture;
}

RenderTexture* GetFilterTexture(bool withDepth, bool hdr, bool linear)
{
    RenderBufferManager* pool = GetRenderBufferManager();
    if (pool == nullptr)
        return nullptr;
    const GfxDevice& device = GetGfxDevice();
    const int format = hdr ? device.GetDefaultHDRRenderTextureFormat() : device.GetDefaultRenderTextureFormat();
    // Only low dynamic range textures in linear colour space are stored as sRGB; HDR formats hold
    // linear values as they are.
    const int readWrite =
        linear && !hdr ? RenderBufferManager::kReadWriteSRGB : RenderBufferManager::kReadWriteLinear;
    RenderTexture* texture = pool->GetTempBuffer(-1, -1, withDepth ? 2 : 0, format, false, false, readWrite);
    // The sign of the texel height tells BindBlitSource which way up a texture is read, so it is
    // set afresh for every texture taken from the pool.
    if (texture != nullptr)
        texture->CorrectVerticalTexelSize(false);
    return texture;
}

void ImageFilters::Prepare(bool mode, bool hdr)
{
    // Leaves both textures null, and the camera draws straight to its target.
    if (!HasImageFilters() && !mode)
        return;
    if (!CanUseImageFilters())
    {
        if (!gCantUseLogged)
            LogImageFilterError("can't use image filters (npot-RT are not supported or RT are disabled completely)",
                                180);
        gCantUseLogged = true;
        return;
    }
    const bool linear = IsLinear();
    // The first texture gets a depth buffer because the scene may be drawn into it. The second has
    // none, and SetRenderTargetForBlit pairs it with the depth of the first.
    m_FirstTexture = GetFilterTexture(true, hdr, linear);
    // The second texture receives the output of the opaque chain, so a single opaque filter that
    // leaves HDR is enough to make it a low dynamic range one.
    bool secondHDR = hdr;
    for (const ImageFilter& filter : m_OpaqueFilters)
        secondHDR = secondHDR && !filter.transformsToLDR;
    m_SecondTexture = GetFilterTexture(false, secondHDR, linear);
}

void ImageFilters::DoRender(RenderTexture* target, bool mode, bool opaqueOnly, bool active, bool hdr)
{
    if (!CanUseImageFilters())
        return;
    const bool linear = IsLinear();
    // Stands for the case that nothing runs; it is replaced below once a filter or the closing
    // blit has written to last.
    m_FinalTarget = RenderTexture::GetActive();

    // A copy: a filter's script may leave or join the chain while it runs.
    const dynamic_array<ImageFilter> chain = opaqueOnly ? m_OpaqueFilters : m_Filters;
    RenderTexture* source = opaqueOnly ? m_FirstTexture : GetTargetTexture(mode, active);
    RenderTexture* last = target;
    // If drawing or filters are still to come, the opaque chain ends in the second texture instead
    // of the camera's target.
    if (opaqueOnly && (mode || (!m_Filters.empty() && !active)))
        last = m_SecondTexture;
    gRunningChain.firstSource = source;
    gRunningChain.finalDestination = last;

    // Two textures are enough for a chain of any length, as source and temp swap after each
    // filter. With three filters and a start texture S, a texture T is taken on the first round,
    // and the picture goes S to T, T to S, S to last.
    RenderTexture* temp = nullptr;
    bool chainHDR = hdr;
    const std::size_t count = chain.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        const ImageFilter filter = chain[i];
        RenderTexture* destination = last;
        if (i + 1 < count)
        {
            // The filter's output no longer needs HDR, so its destination is exchanged before it
            // runs. When temp is still null, nothing is exchanged and the line below takes a low
            // dynamic range texture directly.
            if (filter.transformsToLDR && chainHDR)
            {
                temp = ReplaceWithLDRTexture(temp, linear);
                chainHDR = false;
            }
            if (temp == nullptr)
                temp = GetFilterTexture(false, chainHDR, linear);
            destination = temp;
        }

        // Raised only around the callback, since the closing Blit further down must bind its
        // target in the plain way.
        gRunningChain.insideFilter = true;
        filter.callback(filter.object, source, destination);
        gRunningChain.insideFilter = false;

        // After the switch to low dynamic range the texture just read goes back to the pool, so
        // the next round cannot pick it up as an HDR destination. Clearing source also keeps the
        // clean-up below from giving it back twice.
        if (filter.transformsToLDR && hdr && !chainHDR && source != nullptr)
        {
            ReleaseFilterTexture(source);
            source = nullptr;
        }
        if (source != nullptr)
            source->CorrectVerticalTexelSize(false);
        RenderTexture* written = temp;
        temp = source;
        source = written;
    }

    // The camera drew into a texture but no filter is there to carry the picture on, so it is
    // copied to the target here.
    const bool blitted = !opaqueOnly && mode && chain.empty();
    if (blitted)
        Blit(source, target);
    if (count != 0 || blitted)
        m_FinalTarget = last;

    // The two member textures are spared: after the opaque chain they are still needed, and after
    // the other chain the block below returns them.
    for (RenderTexture* leftover : {temp, source})
        if (leftover != m_FirstTexture && leftover != m_SecondTexture)
            GiveBack(leftover);

    if (!opaqueOnly)
    {
        GiveBack(m_FirstTexture);
        m_FirstTexture = nullptr;
        GiveBack(m_SecondTexture);
        // The target noted at the start may be this very texture, and a pointer to it must not
        // survive its return to the pool.
        if (m_SecondTexture == m_FinalTarget)
            m_FinalTarget = nullptr;
        m_SecondTexture = nullptr;
    }
    gRunningChain = RunningChain();
    // The blits may have left sRGB writing on for their destination, and later drawing must not
    // inherit that.
    GetGfxDevice().SetSRGBWrite(false);
}

RenderTexture* ImageFilters::ReplaceWithLDRTexture(RenderTexture* current, bool linear)
{
    if (current == nullptr)
        return nullptr;
    // Taken before current is given back, so the pool cannot hand out the same texture again. The
    // member that pointed to current then follows the replacement, which lets DoRender release the
    // right one at the end.
    RenderTexture* replacement = GetFilterTexture(false, false, linear);
    GiveBack(current);
    if (current == m_FirstTexture)
        m_FirstTexture = replacement;
    else if (current == m_SecondTexture)
        m_SecondTexture = replacement;
    return replacement;
}

void ImageFilters::ReleaseFilterTexture(RenderTexture* texture)
{
    GiveBack(texture);
    // Forgetting the member here stops DoRender from giving the texture back a second time.
    if (texture == m_FirstTexture)
        m_FirstTexture = nullptr;
    else if (texture == m_SecondTexture)
        m_SecondTexture = nullptr;
}

void SetRenderTargetForBlit(RenderTexture* destination, unsigned flags)
{
    // Colour and depth can be bound together only at equal size, so the chain's depth is used only
    // when the destination matches the first source. A null destination takes the plain path.
    RenderTexture* first = gRunningChain.firstSource;
    if (gRunningChain.insideFilter && destination != nullptr && first != nullptr &&
        destination == gRunningChain.finalDestination && destination->GetWidth() == first->GetWidth() &&
        destination->GetHeight() == first->GetHeight())
    {
        // The surfaces fetched below exist only once the textures have been created.
        if (!destination->IsCreated())
            destination->Create();
        if (!first->IsCreated())
            first->Create();
        RenderTexture::SetActiveBuffers(destination->GetColorSurface(), first->GetDepthSurface(), destination, 0,
                                        flags);
    }
    else
    {
        RenderTexture::SetActive(destination, 0, flags);
    }
    RenderTexture::ApplySRGBWrite(destination);
}

void Blit(RenderTexture* source, RenderTexture* destination)
{
    // Without the built-in shader nothing is drawn, and the render target stays unchanged too.
    if (Material* copy = GetBlitCopyMaterial())
        BlitMaterial(source, destination, *copy, -1, true);
}

void DrawFullScreenQuad(bool flipped, float uMax, float vMax)
{
    GfxDevice& device = GetGfxDevice();
    // With vMax 1, an unflipped quad runs from v = 0 at the bottom to 1 at the top, and a flipped
    // one from 1 to 0.
    const float bottomV = flipped ? vMax : 0.0f;
    const float topV = flipped ? 0.0f : vMax;
    device.ImmediateBegin(kPrimitiveQuads);
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Each vertex takes the texture coordinate set just before it. The caller must already have
    // set the material's pass and the unit projection, in which the corners 0 and 1 span the
    // target.
    device.ImmediateTexCoordAll(0.0f, bottomV, 0.0f);
    device.ImmediateVertex(0.0f, 0.0f, kQuadDepth);
    device.ImmediateTexCoordAll(0.0f, topV, 0.0f);
    device.ImmediateVertex(0.0f, 1.0f, kQuadDepth);
    device.ImmediateTexCoordAll(uMax, topV, 0.0f);
    device.ImmediateVertex(1.0f, 1.0f, kQuadDepth);
    device.ImmediateTexCoordAll(uMax, bottomV, 0.0f);
    device.ImmediateVertex(1.0f, 0.0f, kQuadDepth);
    device.ImmediateEnd();
}

void BlitMaterial(RenderTexture* source, RenderTexture* destination, Material& material, int pass, bool setTarget)
{
    if (setTarget)
        SetRenderTargetForBlit(destination, 0);
    // The texture is bound before SetPass, which hands the material's properties to the device.
    const bool flipped = BindBlitSource(source, material);
    ScopedUnitOrtho unitOrtho(GetGfxDevice());
    const int passCount = material.GetPassCount();
    if (pass == -1)
    {
        for (int i = 0; i < passCount; ++i)
        {
            material.SetPass(i, 0);
            DrawFullScreenQuad(flipped, 1.0f, 1.0f);
        }
    }
    else if (pass >= 0 && pass < passCount)
    {
        material.SetPass(pass, 0);
        DrawFullScreenQuad(flipped, 1.0f, 1.0f);
    }
    else
    {
        // Nothing is drawn for a bad pass, though the target has already been switched if
        // setTarget was true.
        LogImageFilterError("Invalid pass number for Graphics.Blit", 445);
    }
}

void BlitMultiTap(RenderTexture* source, RenderTexture* destination, Material& material, const Vector2f* offsets,
                  int offsetCount)
{
    // Without taps there is nothing to sample.
    if (offsets == nullptr || offsetCount <= 0)
    {
        LogImageFilterError("Graphics.BlitMultiTap: offsets are empty", 0);
        return;
    }
    SetRenderTargetForBlit(destination, 0);
    const bool flipped = BindBlitSource(source, material);
    // Turns offsets in pixels into texture coordinates: on a source 256 wide, an offset of 2
    // becomes 2 / 256 = 0.0078125.
    const float scaleX = source != nullptr ? 1.0f / static_cast<float>(source->GetWidth()) : 0.0f;
    const float scaleY = source != nullptr ? 1.0f / static_cast<float>(source->GetHeight()) : 0.0f;
    // One texture unit per tap, so no more taps than the device has units.
    const int taps = std::min(offsetCount, std::max(GetGraphicsCaps().maxTexUnits, 1));

    GfxDevice& device = GetGfxDevice();
    ScopedUnitOrtho unitOrtho(device);
    const float b = flipped ? 1.0f : 0.0f;
    const float a = flipped ? 0.0f : 1.0f;
    // Each row is x, y, u, v, going round from the bottom left corner.
    const float corners[4][4] = {{0.0f, 0.0f, 0.0f, b}, {0.0f, 1.0f, 0.0f, a}, {1.0f, 1.0f, 1.0f, a},
                                 {1.0f, 0.0f, 1.0f, b}};
    static const FastPropertyName blurOffsets("_BlurOffsets");
    const int passCount = material.GetPassCount();
    for (int pass = 0; pass < passCount; ++pass)
    {
        // Only the first offset reaches the shader this way, with the flip flag in the last
        // component; all taps reach it as texture coordinates.
        material.SetColor(blurOffsets.index, ColorRGBAf(offsets[0].x, offsets[0].y, 0.0f, flipped ? 1.0f : 0.0f));
        material.SetPass(pass, 0);
        device.ImmediateBegin(kPrimitiveQuads);
        for (const float* corner : corners)
        {
            for (int tap = 0; tap < taps; ++tap)
            {
                // In a flipped source v falls towards the top, so the offset changes sign to keep
                // pointing the same way on screen.
                const float offsetY = flipped ? -offsets[tap].y : offsets[tap].y;
                device.ImmediateTexCoord(tap, corner[2] + offsets[tap].x * scaleX, corner[3] + offsetY * scaleY,
                                         0.0f);
            }
            device.ImmediateVertex(corner[0], corner[1], kQuadDepth);
        }
        device.ImmediateEnd();
    }
}

void RenderImageFilters(Camera& camera, ImageFilters& filters, RenderTexture* target, bool opaqueOnly)
{
    const bool mode = camera.WantsFilterTexture();
    // A camera that draws straight into the filters' texture needs no copy of
    // its picture; one that does not has its picture grabbed into it.
    const bool useIntermediate = !mode;
    const bool active = filters.HasImageFilters() && useIntermediate;
    if (active)
    {
        RenderTexture* intermediate = opaqueOnly ? filters.GetFirstTexture() : filters.GetTargetTexture(mode, true);
        if (intermediate != nullptr)
        {
            const Rectf rect = camera.GetScreenViewportRect();
            // Rounds to whole pixels, 10.5 becoming 11. floor keeps this right for negative
            // positions too, where a plain cast would round towards zero.
            intermediate->GrabPixels(static_cast<int>(std::floor(rect.x + 0.5f)),
                                     static_cast<int>(std::floor(rect.y + 0.5f)),
                                     static_cast<int>(rect.width + 0.5f), static_cast<int>(rect.height + 0.5f));
            intermediate->CorrectVerticalTexelSize(true);
        }
    }
    // The camera must both ask for HDR and have it active for the chain to use HDR textures.
    filters.DoRender(target, mode, opaqueOnly, active, camera.GetHDR() && camera.IsHDRActive());
    if (!opaqueOnly || active)
        return;
    // A camera that draws into the filters' textures goes on with its transparent objects where
    // the opaque chain left the picture. One whose picture was grabbed keeps its own target.
    if (RenderTexture* afterOpaque = filters.GetTargetTexture(mode, false))
        camera.SetCurrentTarget(afterOpaque);
}

void CleanupImageFilters()
{
    // Looked up by ID among loaded objects, so a material that is already gone is neither loaded
    // again nor destroyed twice.
    if (Object* material = LookUpLoadedObject(gBlitCopyMaterial.GetInstanceID()))
        DestroySingleObject(material);
    gBlitCopyMaterial = PPtr<Material>();
    gCantUseLogged = false;
    gRunningChain = RunningChain();
}
