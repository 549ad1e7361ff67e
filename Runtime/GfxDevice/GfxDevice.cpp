/*
 * Holds the single installed device and the parts of GfxDevice that are the same for every device.
 * The property-based setters resolve their values against a property sheet and pass plain floats
 * to the device's own virtual calls. The rest keeps frame figures, the list of live vertex buffers
 * and the texture ID counter. The free functions reach the installed device or convert depth sizes
 * and projections without one.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

#include <atomic>

#include "External/glazier/Library/ShaderValues.h"
#include "Runtime/Utilities/PlatformUtility.h"

namespace
{
GfxDevice* gDevice = nullptr;
// Texture IDs are never reused, not even across devices.
std::atomic<int> gLastTextureID {0};
} // namespace

GfxDevice::GfxDevice()
{
    ResetDeviceBookkeeping();
}

GfxDevice::~GfxDevice() = default;

void GfxDevice::SetBlendStateWithAlphaRef(const BlendStateObject* state, const Glazier::FloatValue& alphaRef,
                                          const Glazier::PropertySheet* props)
{
    SetBlendState(state, Glazier::ResolveFloatProperty(props, alphaRef));
}

void GfxDevice::SetWorldMatrixAndType(const float matrix[16], std::uint32_t transformType)
{
    SetWorldMatrix(matrix);
    // The type packs two facts: the scale bits choose the normalization, and the odd negative
    // scale bit becomes the flip.
    SetNormalizationAndTransformFlip(static_cast<int>(transformType & kScaleTransformMask),
                                     (transformType & kOddNegativeScaleTransform) != 0);
}

void GfxDevice::SetInverseScale(float invScale)
{
    // Only w carries the scale; the other three components are written as zero.
    m_BuiltinParamValues.GetVectorParam(kBuiltinVectorScale) = Vector4f(0.0f, 0.0f, 0.0f, invScale);
}

void GfxDevice::SetMaterialFromProperties(const Glazier::ColorValue& ambient, const Glazier::ColorValue& diffuse,
                                          const Glazier::ColorValue& specular, const Glazier::ColorValue& emission,
                                          const Glazier::FloatValue& shininess, const Glazier::PropertySheet* props)
{
    // The array keeps the resolved colors alive for the call, since SetMaterial gets pointers into
    // it. Each pointer stands for four floats, so x, y, z and w must lie next to each other in
    // Vector4f.
    const Vector4f values[4] = {Glazier::ResolveVectorProperty(props, ambient),
                                Glazier::ResolveVectorProperty(props, diffuse),
                                Glazier::ResolveVectorProperty(props, specular),
                                Glazier::ResolveVectorProperty(props, emission)};
    SetMaterial(&values[0].x, &values[1].x, &values[2].x, &values[3].x,
                Glazier::ResolveFloatProperty(props, shininess));
}

void GfxDevice::SetColorFromProperty(const Glazier::ColorValue& color, const Glazier::PropertySheet* props)
{
    const Vector4f value = Glazier::ResolveVectorProperty(props, color);
    SetColor(&value.x);
}

void GfxDevice::SetFogFromProperties(int fogMode, const Glazier::FloatValue& start, const Glazier::FloatValue& end,
                                     const Glazier::FloatValue& density, const Glazier::ColorValue& color,
                                     const Glazier::PropertySheet* props)
{
    FogParams fog;
    fog.mode = fogMode;
    const Vector4f fogColor = Glazier::ResolveVectorProperty(props, color);
    fog.color[0] = fogColor.x;
    fog.color[1] = fogColor.y;
    fog.color[2] = fogColor.z;
    fog.color[3] = fogColor.w;
    fog.start = Glazier::ResolveFloatProperty(props, start);
    fog.end = Glazier::ResolveFloatProperty(props, end);
    fog.density = Glazier::ResolveFloatProperty(props, density);
    EnableFog(fog);
}

void GfxDevice::SetRenderTargetsWithFlags(int count, RenderSurface** colors, RenderSurface* depth, int face,
                                          std::uint32_t)
{
    SetRenderTargets(count, colors, depth, face);
}

bool GfxDevice::IsTextureSizeSupported(int width, int height, int, int) const
{
    const int maxSize = GetGraphicsCaps().maxRenderTextureSize;
    return width <= maxSize && height <= maxSize;
}

int GfxDevice::GenerateUniqueID()
{
    // fetch_add gives the old value, so adding 1 makes the first ID 1, and two threads calling at
    // once get different IDs.
    return gLastTextureID.fetch_add(1, std::memory_order_seq_cst) + 1;
}

void GfxDevice::StartFrameTiming()
{
    m_FrameTimingStarted = true;
    m_FrameTimingStartTime = GetMonotonicTimeSeconds();
}

void GfxDevice::ResetFrameStats()
{
    m_Stats.ResetCounters();
}

void GfxDevice::BeginFrameStats()
{
    m_Stats.timingRunning = true;
    m_Stats.frameStartTime = GetMonotonicTimeSeconds();
}

void GfxDevice::EndFrameStats()
{
    m_Stats.timingRunning = false;
    // Added to the total, not stored over it: two timed stretches of 4 ms and 6 ms leave 10 ms
    // more.
    m_Stats.accumulatedFrameTime += static_cast<float>(GetMonotonicTimeSeconds() - m_Stats.frameStartTime);
}

void GfxDevice::SaveStats()
{
    m_SavedStats.CopyFrameFiguresFrom(m_Stats);
}

void GfxDevice::RestoreStats()
{
    m_Stats.CopyFrameFiguresFrom(m_SavedStats);
}

void GfxDevice::RegisterVBO(VBO& vbo)
{
    m_VBOList.PushBack(vbo.GetListNode());
}

void GfxDevice::UnregisterVBO(VBO& vbo)
{
    vbo.GetListNode().Unlink();
}

void GfxDevice::DeleteRegisteredVBO(VBO* vbo)
{
    if (vbo == nullptr)
        return;
    // Unlinked while the buffer still exists, because the list node is part of it and its
    // neighbours would otherwise point at freed memory.
    UnregisterVBO(*vbo);
    delete vbo;
}

void GfxDevice::RecreateAllVBOs()
{
    // The walk stops at null as well as at the end node. Recreate must not unlink its own buffer,
    // as the next node is read from it afterwards.
    for (IntrusiveListNode<VBO>* node = m_VBOList.front(); node != nullptr && node != m_VBOList.end();
         node = node->GetNext())
        node->GetData()->Recreate();
    GetDynamicVBO().Recreate();
}

void GfxDevice::ResetDeviceBookkeeping()
{
    m_Stats.ResetCounters();
    m_SavedStats.ResetCounters();
    m_ActiveRenderTexture = nullptr;
    // Empties the list without deleting the buffers, which stay with their owners.
    m_VBOList.Clear();
}

GfxDevice* GetGfxDevicePtr()
{
    return gDevice;
}

GfxDevice& GetGfxDevice()
{
    // There is no null check, so a device must be installed first; IsGfxDevice tells whether one
    // is.
    return *gDevice;
}

GfxDevice& GetGfxDeviceForTextures()
{
    return *gDevice;
}

// No device renders on a thread of its own here, so the render thread's
// device is the main one.
GfxDevice& GetRenderThreadGfxDevice()
{
    return *gDevice;
}

bool IsGfxDevice()
{
    return gDevice != nullptr;
}

void SetGfxDevice(GfxDevice* device)
{
    gDevice = device;
}

int DepthBitsToFormat(int bits)
{
    if (bits <= 0)
        return kDepthFormatNone;
    // Sizes round up to the next kind: 1 to 16 give the 16-bit format, while 17, 24 and 32 give
    // the 24-bit one.
    return bits <= 16 ? kDepthFormat16 : kDepthFormat24;
}

void ConvertProjectionForGPU(float matrix[16], bool usesOpenGLTextureCoords, bool renderIntoTexture)
{
    if (usesOpenGLTextureCoords || !renderIntoTexture)
        return;
    for (int column = 0; column < 4; ++column)
    {
        // The matrix is stored by columns, so these four floats are one column, and elements 1 and
        // 2 belong to the y and z rows.
        float* row = matrix + column * 4;
        row[1] = -row[1];
        // Clip z becomes half of z plus w: z = -w gives 0 and z = w gives w, so after the divide
        // -1..1 becomes 0..1.
        row[2] = 0.5f * row[2] + 0.5f * row[3];
    }
}
