// Rendering the scene from a camera's position into the faces of a cube map.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/SavedRenderState.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr int kFaceCount = 6;
constexpr int kFormatARGB32 = 5;
constexpr int kFormatRGB24 = 3;
constexpr int kGammaColorSpace = 1;

// Rows of the rotation part of each face's world-to-camera matrix; a face
// looks along minus its third row.
constexpr float kCubemapFaceBasis[kFaceCount][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};

// Moves the world so that position becomes the origin, then turns it by the face's basis. For face
// 0, a point one unit along +x from position comes out as (0, 0, -1), which is straight ahead.
Matrix4x4f FaceWorldToCamera(int face, const Vector3f& position)
{
    // The loop below writes only the upper 3x3 block, so starting from identity is what gives the
    // fourth row and column valid values.
    Matrix4x4f rotation = Matrix4x4f::identity;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            rotation.Get(row, column) = kCubemapFaceBasis[face][row][column];
    Matrix4x4f translation;
    translation.SetTranslate(Vector3f(-position.x, -position.y, -position.z));
    return rotation.MultiplyInPlace(translation);
}

void LogCubemapError(const char* message)
{
    LogConsoleMessage(message, 0, "Runtime/Camera/Camera", 0, kLogError);
}

// Bit n of the mask stands for face n: a mask of 5 (binary 101) picks faces 0 and 2.
bool HasFace(int faceMask, int face)
{
    return (faceMask & (1 << face)) != 0;
}
} // namespace

// Forces a square 90 degree view, since six of those cover every direction exactly once. The old
// values are returned by value, and the caller must hand them to EndCubemapRender, or the camera
// keeps the cube projection.
Camera::ProjectionState Camera::BeginCubemapRender()
{
    const ProjectionState saved{m_RenderingPath, m_FieldOfView, m_Aspect, m_AspectComputed};
    m_AspectComputed = false;
    m_ProjectionDirty = true;
    m_WorldToClipDirty = true;
    m_FieldOfView = 90.0f;
    m_Aspect = 1.0f;
    // The test is on the path really in use, but the write goes to the camera's own setting, which
    // is why that setting is among the saved fields.
    if (GetActualRenderingPath() == 2)
        m_RenderingPath = 1;
    return saved;
}

// The view matrix must be set before CullForced, because each face sees different objects.
// RenderFrame gets no flag to bind a target here, so the caller must already have made the right
// texture active.
void Camera::RenderCubemapFace(int face, const Vector3f& position)
{
    SetWorldToCameraMatrix(FaceWorldToCamera(face, position));
    CullForced();
    RenderFrame(kRenderFlagStandalone, nullptr, std::string());
}

// Marking the view matrix as computed and dirty drops the last face's matrix, so that it is
// derived afresh on next use. The projection is marked dirty again because the field of view and
// aspect have just changed back.
void Camera::EndCubemapRender(const ProjectionState& saved)
{
    m_WorldToCameraComputed = true;
    m_WorldToCameraDirty = true;
    m_WorldToClipDirty = true;
    m_RenderingPath = saved.renderingPath;
    m_FieldOfView = saved.fieldOfView;
    m_Aspect = saved.aspect;
    m_AspectComputed = saved.aspectComputed;
    m_ProjectionDirty = true;
    m_WorldToClipDirty = true;
}

// Draws straight into the faces of a cube render texture. A wrong texture is logged, while missing
// device support only returns false. Faces outside the mask are left alone, and a mask that picks
// none still returns true.
bool Camera::RenderToCubemapRT(RenderTexture* texture, int faceMask)
{
    if (texture == nullptr || !texture->IsCubemap())
    {
        LogCubemapError("Render texture must be a cubemap");
        return false;
    }
    const DeviceCaps& caps = GetGraphicsCaps();
    if (!RenderTexture::IsEnabled() || !caps.hasRenderToCubemap || !caps.hasCubeMaps)
        return false;

    SavedRenderState savedState;
    SaveRenderState(savedState);
    GetRenderManager().SetCurrentCamera(this);
    const PPtr<RenderTexture> savedTarget = m_TargetTexture;
    m_TargetTexture = texture;
    const ProjectionState savedProjection = BeginCubemapRender();

    GfxDevice& device = GetGfxDevice();
    // Read once, so that all faces are drawn from exactly the same point and meet at their edges.
    const Vector3f position = GetWorldPosition();
    for (int face = 0; face < kFaceCount; ++face)
    {
        if (!HasFace(faceMask, face))
            continue;
        // PrepareRenderState picks the face from this field whenever it binds a cube target; it
        // goes back to -1 after the loop.
        m_CubeFace = face;
        RenderTexture::SetActive(texture, face);
        device.SetGlobalFrontFaceFlip(true);
        RenderCubemapFace(face, position);
    }

    EndCubemapRender(savedProjection);
    m_TargetTexture = savedTarget;
    m_CubeFace = -1;
    RestoreRenderState(savedState);
    device.SetGlobalFrontFaceFlip(false);
    return true;
}

// Draws each face into one temporary square texture and reads it back into the cubemap, which is
// uploaded at the end. Faces outside the mask are not read back.
bool Camera::RenderToCubemapTexture(Cubemap* cubemap, int faceMask)
{
    if (cubemap == nullptr)
    {
        LogCubemapError("Cubemap is null");
        return false;
    }
    if (cubemap->GetTextureFormat() != kFormatARGB32 && cubemap->GetTextureFormat() != kFormatRGB24)
    {
        LogCubemapError("Unsupported cubemap format - needs to be ARGB32 or RGB24");
        return false;
    }
    if (!GetGraphicsCaps().hasRenderToCubemap || !RenderTexture::IsEnabled())
        return false;

    UpdateAllRenderers();
    const int size = cubemap->GetDataWidth();
    RenderBufferManager* pool = GetRenderBufferManager();
    RenderTexture* face = pool != nullptr ? pool->GetTempBuffer(size, size, 1, kRTFormatARGB32, false, false,
                                                                RenderBufferManager::kReadWriteDefault)
                                          : nullptr;
    // A missing pool and a failed allocation both end here, before any camera or device state has
    // been changed, so there is nothing to undo.
    if (face == nullptr)
    {
        LogCubemapError("Error while rendering to cubemap - failed to get temporary render texture");
        return false;
    }

    SavedRenderState savedState;
    SaveRenderState(savedState);
    GetRenderManager().SetCurrentCamera(this);
    const PPtr<RenderTexture> savedTarget = m_TargetTexture;
    m_TargetTexture = face;
    const ProjectionState savedProjection = BeginCubemapRender();
    RenderTexture::SetActive(face, -1);
    GfxDevice& device = GetGfxDevice();
    device.SetGlobalFrontFaceFlip(true);

    const Vector3f position = GetWorldPosition();
    // Devices without OpenGL's texture coordinates need the rows reversed on read-back.
    const bool flip = !device.UsesOpenGLTextureCoords();
    for (int index = 0; index < kFaceCount; ++index)
    {
        if (!HasFace(faceMask, index))
            continue;
        RenderCubemapFace(index, position);
        // Must happen before the next face is drawn, since all faces share the one temporary
        // texture.
        cubemap->ReadPixels(index, 0, 0, size, size, 0, 0, flip, false);
    }

    EndCubemapRender(savedProjection);
    m_TargetTexture = savedTarget;
    RestoreRenderState(savedState);
    device.SetGlobalFrontFaceFlip(false);
    // Given back only after the camera's target and the saved render state are in place again, so
    // the camera no longer refers to it.
    pool->ReleaseTempBuffer(face);
    cubemap->SetStoredColorSpace(kGammaColorSpace);
    cubemap->Apply(false, false);
    return true;
}
