/*
 * Keeps a camera's view and projection parameters, derives matrices from them, culls the scene and
 * converts points between world, viewport and screen space. The view, projection and combined
 * matrices are cached: setters and transform messages mark them dirty, and the getters rebuild
 * them on the next read. A matrix set by hand turns its computed flag off, and its getter then
 * returns it unchanged until the matching reset. A change of depth or target takes a listed camera
 * out of the render manager and adds it again, so that it lands in its new place.
 */
#include "Runtime/Camera/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/CameraGrabHooks.h"
#include "Runtime/Camera/CameraRenderLoopHooks.h"
#include "Runtime/Camera/CameraScreenshotHooks.h"
#include "Runtime/Camera/CameraSkyboxHooks.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderLoops/RenderLoopCameraHooks.h"
#include "Runtime/Camera/SkyboxCameraHooks.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector4.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr int kVisibleNodesReserve = 200;
constexpr int kMinimumProgrammableShaderLevel = 20;
constexpr float kMinimumPerspectiveNear = 0.01f;

// Buffer bits older files stored as clear flags.
constexpr std::uint32_t kOldClearDepth = 0x100;
constexpr std::uint32_t kOldClearColor = 0x4000;
constexpr std::uint32_t kOldClearColorAndDepth = 0x4100;

// The cast holds because InitializeClass registers this handler under the camera's own class ID.
void HandleTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Camera*>(receiver)->OnTransformChanged();
}

// A centred projection has only diagonal terms in its upper 3x3, while an off-centre or skewed one
// has others. The comparison with zero is exact, and the fourth row and column are not looked at.
bool HasOffDiagonal3x3(const Matrix4x4f& m)
{
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 3; ++row)
        {
            if (row != column && m.Get(row, column) != 0.0f)
                return true;
        }
    }
    return false;
}

// Adds or subtracts two clip rows to get a plane, then divides its w by the length of its normal.
// Without the division the result would carry the scale of the matrix instead of being a distance.
float PlaneDistanceAlong(const Vector4f& a, const Vector4f& b, float sign)
{
    const Vector3f normal(a.x + sign * b.x, a.y + sign * b.y, a.z + sign * b.z);
    return (a.w + sign * b.w) / Magnitude(normal);
}

void LogCameraWarning(const char* message, const Camera& camera)
{
    LogConsoleMessageString(message, 0, "Runtime/Camera/Camera", 0, kLogWarning, camera.GetInstanceID());
}
} // namespace

Camera::Camera(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    m_VisibleNodes.reserve(kVisibleNodesReserve);
    m_RenderLoop = InstalledHooks<CameraRenderLoopHooks>::Get().CreateRenderLoop(*this);
}

// The render loop goes back to the hooks that created it, since the camera holds only a raw
// pointer to it. Index 0 makes DestroyFrameRenderers drop the whole list, which the camera owns.
Camera::~Camera()
{
    ReleaseDepthTargets();
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCamera(*this);
    DestroyFrameRenderers(0);
    m_Culler.reset();
    InstalledHooks<CameraRenderLoopHooks>::Get().DeleteRenderLoop(m_RenderLoop);
}

IMPLEMENT_OBJECT_SERIALIZE(Camera)

void Camera::InitializeClass()
{
    // Files that hold the old field name load into "orthographic", the name Transfer uses.
    RegisterFieldRename(kClassName, "is ortho graphic", "orthographic");
    // Without this message the cached view matrix would stay where the camera was when it was last
    // built.
    RegisterMessageHandler(kClassID, kOnTransformChanged, &HandleTransformChanged, kIntMessageParameter);
    InstallCameraScreenshotHooks();
    InstallCameraGrabHooks();
    InstallSkyboxCameraHooks();
    InstallRenderLoopCameraHooks();
    IntermediateRenderer::CreatePool();
}

// Undoes InitializeClass in reverse: the renderer pool first, then the hooks from the last
// installed to the first.
void Camera::CleanupClass()
{
    IntermediateRenderer::DestroyPool();
    CleanupImageFilters();
    UninstallRenderLoopCameraHooks();
    UninstallSkyboxCameraHooks();
    UninstallCameraGrabHooks();
    UninstallCameraScreenshotHooks();
}

// The computed flags are left alone, so a view or projection matrix set by hand stays in force. A
// rendering path of -1 means the one in the player settings.
void Camera::Reset()
{
    Super::Reset();
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_BackGroundColor = ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);
    m_Depth = 0.0f;
    m_Aspect = 1.0f;
    m_Near = 0.3f;
    m_Far = 1000.0f;
    m_RenderingPath = -1;
    m_Orthographic = false;
    m_HDR = false;
    m_TransparencySortMode = 0;
    m_OrthographicSize = 100.0f;
    m_FieldOfView = 60.0f;
    m_ClearFlags = kClearSkybox;
    m_WorldToCameraDirty = m_ProjectionDirty = m_WorldToClipDirty = true;
}

void Camera::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    // A camera not just read from a file may have a new depth or target.
    if ((awakeMode & kDidLoadFromDisk) == 0 && IsAddedToManager())
    {
        if (RenderManager* manager = GetRenderManagerPtr())
        {
            manager->RemoveCamera(*this);
            manager->AddCamera(*this);
        }
    }
    // Loading writes the fields directly and bypasses the setters, so each cached matrix has to be
    // marked stale here.
    m_WorldToCameraDirty = m_ProjectionDirty = m_WorldToClipDirty = true;
    RefreshComputedAspect();
    ConvertOldClearFlags();
    if (m_HDR)
        WarnAboutHDR();
}

// Brings loaded or edited values into range. A path of 7 becomes 2 and one of -5 becomes -1. Near
// is settled before far because far is measured from it: near 0.3 with far 0.1 gives far 0.31. An
// orthographic camera may keep a near plane of zero or below.
void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    m_RenderingPath = std::min(m_RenderingPath, 2);
    if (m_RenderingPath < 0)
        m_RenderingPath = -1;
    if (!m_Orthographic && m_Near < kMinimumPerspectiveNear)
        m_Near = kMinimumPerspectiveNear;
    m_Far = std::max(m_Far, m_Near + 0.01f);
}

void Camera::AddToManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->AddCamera(*this);
    RefreshComputedAspect();
    // Starts from the current position at zero velocity, so a move made before the camera joined
    // the lists leaves no trace in either value.
    m_PreviousPosition = GetWorldPosition();
    m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
}

void Camera::RemoveFromManager()
{
    // Creates a culler just to flush it if this camera has not culled yet.
    GetOrCreateCuller().Flush();
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCamera(*this);
}

// The projection does not depend on the transform and stays cached. With a view matrix set by hand
// the dirty flag has no effect until ResetWorldToCameraMatrix, and the combined matrix is rebuilt
// from the same view.
void Camera::OnTransformChanged()
{
    m_WorldToCameraDirty = true;
    m_WorldToClipDirty = true;
}

// Read from the transform even when the view matrix was set by hand. Without a game object or a
// transform it is the world origin.
Vector3f Camera::GetWorldPosition() const
{
    const GameObject* gameObject = GetGameObject();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

const Matrix4x4f& Camera::GetWorldToCameraMatrix()
{
    // Both flags must be set: a matrix set by hand is returned as it is, however often the
    // transform moves.
    if (m_WorldToCameraDirty && m_WorldToCameraComputed)
    {
        const GameObject* gameObject = GetGameObject();
        const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
        Vector3f position(0.0f, 0.0f, 0.0f);
        Quaternionf rotation(0.0f, 0.0f, 0.0f, 1.0f);
        if (transform != nullptr)
            transform->GetPositionAndRotation(position, rotation);
        // The view looks down -z; the transform's scale plays no part.
        Matrix4x4f inverseTR;
        inverseTR.SetTRInverse(position, rotation);
        // The z flip multiplies from the left, so it acts after the move into camera space. For an
        // unrotated camera at (0, 0, -10), the world origin first becomes (0, 0, 10) and then (0,
        // 0, -10).
        m_WorldToCamera.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        m_WorldToCamera.MultiplyInPlace(inverseTR);
        m_WorldToCameraDirty = false;
    }
    return m_WorldToCamera;
}

// Takes the planes as arguments so that a caller can get a projection with other clip distances
// without touching the cached one.
Matrix4x4f Camera::BuildProjection(float zNear, float zFar) const
{
    Matrix4x4f projection;
    if (m_Orthographic)
    {
        // The orthographic size is half the height of the view. A size of 100 with aspect 1.5
        // gives a half width of 150, so the view is 300 wide and 200 high.
        const float halfWidth = m_OrthographicSize * m_Aspect;
        projection.SetOrtho(-halfWidth, halfWidth, -m_OrthographicSize, m_OrthographicSize, zNear, zFar);
    }
    else
    {
        projection.SetPerspective(m_FieldOfView, m_Aspect, zNear, zFar);
    }
    return projection;
}

const Matrix4x4f& Camera::GetProjectionMatrix()
{
    if (m_ProjectionDirty && m_ProjectionComputed)
    {
        m_Projection = BuildProjection(m_Near, m_Far);
        m_ProjectionDirty = false;
    }
    return m_Projection;
}

// Only the combined flag is tested here, so whatever marks the view or the projection dirty must
// mark this one too. The two getters then refresh their own matrices before the product,
// projection times view, is taken.
const Matrix4x4f& Camera::GetViewProjectionMatrix()
{
    if (m_WorldToClipDirty)
    {
        m_WorldToClip = GetProjectionMatrix();
        m_WorldToClip.MultiplyInPlace(GetWorldToCameraMatrix());
        m_WorldToClipDirty = false;
    }
    return m_WorldToClip;
}

// Inverted anew on each call, so keep the result when it is needed more than once. The full
// inverse is used because a view set by hand need not be a plain rotation and translation. The z
// axis of the result points backwards, against the view direction.
Matrix4x4f Camera::GetCameraToWorldMatrix()
{
    Matrix4x4f inverse;
    InvertMatrix4x4Full(GetWorldToCameraMatrix(), inverse);
    return inverse;
}

Matrix4x4f Camera::GetInverseViewProjectionMatrix()
{
    Matrix4x4f inverse;
    InvertMatrix4x4Full(GetViewProjectionMatrix(), inverse);
    return inverse;
}

// From here on the camera's view no longer follows its transform, until ResetWorldToCameraMatrix.
void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCamera = matrix;
    m_WorldToCameraComputed = false;
    m_WorldToClipDirty = true;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_WorldToCameraComputed = true;
    m_WorldToCameraDirty = true;
    m_WorldToClipDirty = true;
}

// Field of view, aspect and clip distances keep their stored values but no longer shape the
// matrix. GetEffectiveNear and GetEffectiveFar read the planes back from it.
void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_ProjectionComputed = false;
    m_WorldToClipDirty = true;
}

void Camera::ResetProjectionMatrix()
{
    m_ProjectionComputed = true;
    m_ProjectionDirty = true;
    m_WorldToClipDirty = true;
}

float Camera::GetEffectiveNear()
{
    // An off-centre or skewed matrix falls back to the stored distance, as the plane arithmetic
    // below is used only for a diagonal upper 3x3.
    if (m_ProjectionComputed || HasOffDiagonal3x3(m_Projection))
        return m_Near;
    // The near plane is the w row plus the z row. With clip z from -1 to 1, near 0.3 and far 1000,
    // the sum has z about -2.0006 and w about -0.6002. Their quotient by length is -0.3, hence the
    // minus sign.
    return -PlaneDistanceAlong(m_Projection.GetRow(3), m_Projection.GetRow(2), 1.0f);
}

float Camera::GetEffectiveFar()
{
    if (m_ProjectionComputed || HasOffDiagonal3x3(m_Projection))
        return m_Far;
    // The far plane is the w row minus the z row. For the same matrix z is about 0.0006 and w
    // about 0.6002, which gives 1000.
    return PlaneDistanceAlong(m_Projection.GetRow(3), m_Projection.GetRow(2), -1.0f);
}

Rectf Camera::GetTargetSize() const
{
    if (const RenderTexture* target = GetTargetTexture())
        return Rectf(0.0f, 0.0f, static_cast<float>(target->GetWidth()), static_cast<float>(target->GetHeight()));
    if (const RenderManager* manager = GetRenderManagerPtr())
        return manager->GetWindowRectAtOrigin();
    return Rectf();
}

Rectf Camera::GetScreenViewportRect() const
{
    const Rectf target = GetTargetSize();
    const Rectf& n = m_NormalizedViewPortRect;
    const float x = n.x * target.width;
    const float y = n.y * target.height;
    const float right = std::min(x + n.width * target.width, target.width);
    const float top = std::min(y + n.height * target.height, target.height);
    Rectf pixels;
    pixels.x = std::max(x, 0.0f);
    pixels.y = std::max(y, 0.0f);
    pixels.width = std::max(right - pixels.x, 0.0f);
    pixels.height = std::max(top - pixels.y, 0.0f);
    return pixels;
}

// Stores the rectangle as fractions of the target, so it scales with later size changes: x 100 and
// width 400 on an 800 pixel target become 0.125 and 0.5. A target without area gives an empty
// rectangle, which CanRender turns down, and avoids a division by zero.
void Camera::SetPixelRect(const Rectf& rect)
{
    const Rectf target = GetTargetSize();
    if (target.width > 0.0f && target.height > 0.0f)
        SetNormalizedViewportRect(Rectf(rect.x / target.width, rect.y / target.height, rect.width / target.width,
                                        rect.height / target.height));
    else
        SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 0.0f, 0.0f));
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    RefreshComputedAspect();
}

// Each setter whose value goes into BuildProjection has to end here, or the getters would keep
// returning the old matrix.
void Camera::SetProjectionDirty()
{
    m_ProjectionDirty = true;
    m_WorldToClipDirty = true;
}

// Fixes the aspect: viewport changes no longer alter it until ResetAspect.
void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    m_AspectComputed = false;
    SetProjectionDirty();
}

// Takes the shape of the clipped pixel rectangle, so 800 by 600 gives 1.333, and lets later
// viewport changes update it again.
void Camera::ResetAspect()
{
    const Rectf pixels = GetScreenViewportRect();
    m_Aspect = pixels.width / pixels.height;
    m_AspectComputed = true;
    SetProjectionDirty();
}

void Camera::RefreshComputedAspect()
{
    if (m_AspectComputed)
        ResetAspect();
}

bool Camera::CanRender() const
{
    const Rectf& n = m_NormalizedViewPortRect;
    if (n.width <= 0.00001f || n.height <= 0.00001f)
        return false;
    // Merely touching an edge counts as outside: x 1, or x -0.5 with width 0.5, shows nothing.
    if (n.x >= 1.0f || n.x + n.width <= 0.0f || n.y >= 1.0f || n.y + n.height <= 0.0f)
        return false;
    if (m_Far <= m_Near)
        return false;
    // Orthographic cameras are free to have a near plane at or behind the camera, and a negative
    // size passes because only its magnitude is tested. Perspective needs a near distance above
    // zero.
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 1e-6f;
    return m_Near > 0.0f && std::fabs(m_FieldOfView) >= 1e-6f;
}

// Resolves the stored path to the one used. -1 takes the player settings' path, or 1 without
// settings. Paths 1 and 2 both end as 1 on a device with vertex programs and shader level 20 or
// higher, and as 0 on lesser ones, so callers never get 2.
int Camera::GetActualRenderingPath() const
{
    int path = m_RenderingPath;
    if (path == -1)
    {
        const PlayerSettings* settings = GetPlayerSettings();
        path = settings != nullptr ? settings->GetRenderingPath() : 1;
    }
    if (path != 1 && path != 2)
        return path;
    const DeviceCaps& caps = GetGraphicsCaps();
    return caps.shaderCaps >= kMinimumProgrammableShaderLevel && caps.hasVertexPrograms ? 1 : 0;
}

void Camera::FillCullingParameters(CullingParameters& parameters, bool useOcclusion)
{
    parameters.worldToClip = GetViewProjectionMatrix();
    parameters.position = GetWorldPosition();
    // Receives the far plane's distance term as if the plane passed through the camera, the base
    // to which each layer's own distance is added below.
    float baseFar = 0.0f;
    BuildCullingPlanes(parameters.cullingPlanes, parameters.worldToClip, m_Far, baseFar, false);
    parameters.lodPosition = parameters.position;
    parameters.lodFieldOfView = m_FieldOfView;
    parameters.lodOrthographicSize = m_OrthographicSize;
    parameters.pixelHeight = static_cast<int>(GetScreenViewportRect().height);
    parameters.cullingPlaneCount = 6;
    parameters.cullingMask = m_CullingMask.m_Bits;
    parameters.isOrthographic = m_Orthographic;
    parameters.useOcclusionCulling = useOcclusion;
    parameters.lodMasks = nullptr;
    parameters.occlusionBuffer = nullptr;
    // Spherical distances are handed over raw, zeros included, because they are radii and need no
    // plane offset.
    if (m_LayerCullSpherical)
    {
        std::memcpy(parameters.layerCullDistances, m_LayerCullDistances, sizeof(m_LayerCullDistances));
        parameters.layerCull = kLayerCullSpherical;
        return;
    }
    // A layer distance of 0 means the camera's own far plane.
    for (int layer = 0; layer < kLayerCount; ++layer)
    {
        const float distance = m_LayerCullDistances[layer] != 0.0f ? m_LayerCullDistances[layer] : m_Far;
        // For an unrotated camera at z -10 the base is -10. A layer distance of 50 gives 40, which
        // puts that layer's far plane at z 40, 50 units in front of the camera.
        parameters.layerCullDistances[layer] = baseFar + distance;
    }
    parameters.layerCull = kLayerCullPlanar;
}

// Extracts six planes from the matrix, then replaces near and far with ones built from the view,
// m_Near and farDistance. A view set by hand keeps the extracted planes unless forcePlanes is
// given.
void Camera::BuildCullingPlanes(Plane planes[6], const Matrix4x4f& worldToClip, float farDistance, float& outBaseFar,
                                bool forcePlanes)
{
    constexpr int kNear = 4;
    constexpr int kFar = 5;
    ExtractProjectionPlanes(worldToClip, planes);
    if (!m_WorldToCameraComputed && !forcePlanes)
    {
        // Takes the far distance back out of the extracted plane, so that the base means the same
        // as in the branch below.
        outBaseFar = planes[kFar].distance - farDistance;
        return;
    }
    // Planes straight from the view, exact where the projection would
    // lose precision.
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Vector3f position = cameraToWorld.GetPosition();
    // The camera looks down its own -z, so the world view direction is the negated z axis.
    const Vector3f viewDirection = -cameraToWorld.GetAxisZ();
    planes[kNear].SetNormalAndPosition(viewDirection, position);
    // The near normal points along the view and the far normal against it. Moving a plane forward
    // therefore lowers the near distance term but raises the far one.
    planes[kNear].distance -= m_Near;
    planes[kFar].SetNormalAndPosition(-viewDirection, position);
    // Must be read before the far distance is added, since the callers want the plane through the
    // camera itself.
    outBaseFar = planes[kFar].distance;
    planes[kFar].distance += farDistance;
}

Culler& Camera::GetOrCreateCuller()
{
    if (m_Culler == nullptr)
        m_Culler = std::make_unique<Culler>();
    return *m_Culler;
}

// Whether to render is decided by this camera, while the culling parameters may come from another.
// The list is cleared before the first test, so a camera that cannot render shows nothing instead
// of its previous list. That early return also comes before SetRenderingActive(true), which keeps
// the two calls paired.
void Camera::CullWith(Camera& parametersFrom, bool force, bool useOcclusion)
{
    m_VisibleNodes.clear();
    if (!CanRender())
        return;
    SetRenderingActive(true);
    MessageData noData;
    // Sent before the parameters are gathered, so a handler can still move the camera or change
    // its settings for this cull.
    SendMessage(kOnPreCull, noData);
    CullingParameters parameters;
    parametersFrom.FillCullingParameters(parameters, useOcclusion);
    if (parameters.cullingMask != 0)
        GetManagedRuntimeAccess().CullAllTerrains(static_cast<int>(parameters.cullingMask));
    // Tested after the message, so a handler that disables the camera leaves the list empty unless
    // the cull is forced.
    if ((IsActive() && GetEnabled()) || force)
        GetOrCreateCuller().Cull(parameters, &m_FrameRenderers, m_VisibleNodes);
    SetRenderingActive(false);
}

// Scales into the clipped pixel rectangle and passes z through. With a rectangle at x 100 and
// width 400, viewport x 0.5 becomes 300.
Vector3f Camera::ViewportToScreenPoint(const Vector3f& point) const
{
    const Rectf pixels = GetScreenViewportRect();
    return Vector3f(point.x * pixels.width + pixels.x, point.y * pixels.height + pixels.y, point.z);
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& point) const
{
    const Rectf pixels = GetScreenViewportRect();
    return Vector3f((point.x - pixels.x) / pixels.width, (point.y - pixels.y) / pixels.height, point.z);
}

// Projects against the viewport snapped to whole pixels, the same one ScreenToWorldPoint uses, so
// the two stay inverse to each other.
Vector3f Camera::WorldToScreenPoint(const Vector3f& point)
{
    int viewport[4];
    SnapRectToViewport(GetScreenViewportRect(), viewport);
    Vector3f screen;
    ProjectToScreen(point, GetCameraToWorldMatrix(), GetViewProjectionMatrix(), viewport, screen);
    return screen;
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& point)
{
    return ScreenToViewportPoint(WorldToScreenPoint(point));
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& point)
{
    int viewport[4];
    SnapRectToViewport(GetScreenViewportRect(), viewport);
    Vector3f world;
    UnprojectFromScreen(point, GetCameraToWorldMatrix(), GetInverseViewProjectionMatrix(), viewport, world);
    return world;
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& point)
{
    return ScreenToWorldPoint(ViewportToScreenPoint(point));
}

// The z of the point is ignored. The ray starts on the near plane, not at the camera, and its
// direction comes from a second point one unit deeper, which works for perspective and
// orthographic views alike. If either point cannot be unprojected, the ray starts at the camera
// and runs along world +z.
Ray Camera::ScreenPointToRay(const Vector3f& point)
{
    int viewport[4];
    SnapRectToViewport(GetScreenViewportRect(), viewport);
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Matrix4x4f clipToWorld = GetInverseViewProjectionMatrix();
    Vector3f onNear;
    Vector3f beyondNear;
    if (!UnprojectFromScreen(Vector3f(point.x, point.y, m_Near), cameraToWorld, clipToWorld, viewport, onNear) ||
        !UnprojectFromScreen(Vector3f(point.x, point.y, m_Near + 1.0f), cameraToWorld, clipToWorld, viewport,
                             beyondNear))
        return Ray(GetWorldPosition(), Vector3f(0.0f, 0.0f, 1.0f));
    return Ray(onNear, Normalize(beyondNear - onNear));
}

Ray Camera::ViewportPointToRay(const Vector3f& point)
{
    return ScreenPointToRay(ViewportToScreenPoint(Vector3f(point.x, point.y, 0.0f)));
}

// Unprojects the two bottom corners of the viewport at the far distance and measures between them.
// With a 60 degree field of view, aspect 1 and far 1000 that is about 1155.
float Camera::GetFarPlaneWidth()
{
    const Rectf pixels = GetScreenViewportRect();
    const Vector3f left = ScreenToWorldPoint(Vector3f(pixels.x, pixels.y, m_Far));
    const Vector3f right = ScreenToWorldPoint(Vector3f(pixels.x + pixels.width, pixels.y, m_Far));
    return Magnitude(right - left);
}

void Camera::CopyFrom(const Camera& other)
{
    GameObject* gameObject = GetGameObject();
    const GameObject* otherObject = other.GetGameObject();
    if (gameObject != nullptr && otherObject != nullptr)
    {
        Transform* transform = gameObject->QueryComponent<Transform>();
        const Transform* otherTransform = otherObject->QueryComponent<Transform>();
        if (transform != nullptr && otherTransform != nullptr)
        {
            // Scale is copied as the local value but position and rotation as world values, so
            // cameras under different parents still end up in the same place.
            transform->SetLocalScale(otherTransform->GetLocalScale());
            transform->SetPosition(otherTransform->GetPosition());
            transform->SetRotation(otherTransform->GetRotation());
        }
        gameObject->SetLayer(static_cast<int>(otherObject->GetLayer()));
    }
    m_ClearFlags = other.m_ClearFlags;
    m_BackGroundColor = other.m_BackGroundColor;
    m_NormalizedViewPortRect = other.m_NormalizedViewPortRect;
    m_CullingMask = other.m_CullingMask;
    m_Depth = other.m_Depth;
    m_Velocity = other.m_Velocity;
    m_PreviousPosition = other.m_PreviousPosition;
    m_OrthographicSize = other.m_OrthographicSize;
    m_FieldOfView = other.m_FieldOfView;
    m_Near = other.m_Near;
    m_Far = other.m_Far;
    m_Aspect = other.m_Aspect;
    // The matrices travel with their dirty flags, so one that was stale in the other camera is
    // stale here too and gets rebuilt on the next read.
    m_WorldToCamera = other.m_WorldToCamera;
    m_Projection = other.m_Projection;
    m_WorldToClip = other.m_WorldToClip;
    m_WorldToCameraDirty = other.m_WorldToCameraDirty;
    m_ProjectionDirty = other.m_ProjectionDirty;
    m_WorldToClipDirty = other.m_WorldToClipDirty;
    m_WorldToCameraComputed = other.m_WorldToCameraComputed;
    m_AspectComputed = other.m_AspectComputed;
    m_Orthographic = other.m_Orthographic;
    m_TargetTexture = other.m_TargetTexture;
    m_ReplacementShader = other.m_ReplacementShader;
    m_ReplacementTag = other.m_ReplacementTag;
    m_DepthTextureMode = other.m_DepthTextureMode;
}

void Camera::SetReplacementShader(Shader* shader, const std::string& tag)
{
    m_ReplacementShader = shader;
    m_ReplacementTag = tag;
}

// Values 1 to 4 are already in the current form and are kept, so running this again changes
// nothing.
void Camera::ConvertOldClearFlags()
{
    if (m_ClearFlags >= kClearSkybox && m_ClearFlags <= kClearNothing)
        return;
    // Comes before the switch, so an enabled skybox component on a perspective camera wins over
    // whatever bits the file held, provided the render settings have a skybox material.
    if (FindEnabledBehaviour(kSkyboxClassID) != nullptr &&
        InstalledHooks<CameraRenderSettingsHooks>::Get().GetSkyboxMaterial() != nullptr && !m_Orthographic)
    {
        m_ClearFlags = kClearSkybox;
        return;
    }
    // Older files stored graphics-library buffer bits.
    switch (m_ClearFlags)
    {
    case kOldClearDepth:
        m_ClearFlags = kClearDepthOnly;
        break;
    // The colour bit decides alone: with or without the depth bit the result is a solid colour
    // clear.
    case kOldClearColor:
    case kOldClearColorAndDepth:
        m_ClearFlags = kClearSolidColor;
        break;
    case 0:
        m_ClearFlags = kClearNothing;
        break;
    default:
        m_ClearFlags = kClearSkybox;
        break;
    }
}

// Only logs; m_HDR keeps its value. The two conditions are independent, so one camera can log both
// warnings.
void Camera::WarnAboutHDR() const
{
    const QualitySettings* quality = GetQualitySettings();
    if (quality != nullptr && quality->GetCurrent().antiAliasing > 0 && GetActualRenderingPath() == 1)
        LogCameraWarning("HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera "
                         "will render without HDR buffers. Disable Antialiasing in the Quality settings if you want "
                         "to use HDR.",
                         *this);
    if (!IsDefaultHDRFormatSupported())
        LogCameraWarning("HDR RenderTexture format is not supported on this platform. This camera will render "
                         "without HDR buffers.",
                         *this);
}

bool Camera::IsDefaultHDRFormatSupported()
{
    const GfxDevice* device = GetGfxDevicePtr();
    const int hdrFormat = device != nullptr ? device->GetDefaultHDRRenderTextureFormat() : kRTFormatARGBHalf;
    // The range test must come first, because the format is used as an index into the capability
    // table.
    return hdrFormat >= 0 && hdrFormat < kRTFormatCount && GetGraphicsCaps().supportsRenderTextureFormat[hdrFormat];
}

// Goes through the camera's own remove and add, so besides taking its new place the camera flushes
// its culler and restarts its velocity at zero.
void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    if (IsActive() && GetEnabled())
    {
        RemoveFromManager();
        AddToManager();
    }
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    // Compares instance IDs, so setting the same texture again does not disturb the manager's
    // lists.
    if (m_TargetTexture.GetInstanceID() == PPtr<RenderTexture>(texture).GetInstanceID())
        return;
    RenderManager* manager = GetRenderManagerPtr();
    // This and the old target have to be read before the assignment and the removal below, which
    // would change the answers.
    const bool wasCurrent = manager != nullptr && manager->GetCurrentCamera() == this;
    const bool hadTarget = GetTargetTexture() != nullptr;
    m_TargetTexture = texture;
    if (manager == nullptr || !IsAddedToManager())
        return;
    manager->RemoveCamera(*this);
    manager->AddCamera(*this);
    // The camera becomes current again only when it moves from one texture to another, not when it
    // switches between screen and texture.
    if (wasCurrent && hadTarget && GetTargetTexture() != nullptr)
        manager->SetCurrentCamera(this);
}

void Camera::SetLayerCullDistances(const float distances[kLayerCount])
{
    // The size is taken from the member, as the array parameter is really a pointer. The caller
    // must supply all 32 values.
    std::memcpy(m_LayerCullDistances, distances, sizeof(m_LayerCullDistances));
}

// Stores the value unclamped. The lower limit for perspective is applied in CheckConsistency, and
// until then CanRender turns down a perspective near of zero or below.
void Camera::SetNear(float zNear)
{
    m_Near = zNear;
    SetProjectionDirty();
}

void Camera::SetFar(float zFar)
{
    m_Far = zFar;
    SetProjectionDirty();
}

void Camera::SetFieldOfView(float degrees)
{
    m_FieldOfView = degrees;
    SetProjectionDirty();
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    SetProjectionDirty();
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    SetProjectionDirty();
}

Rectf GetCameraOrWindowPixelRect(const Camera* camera)
{
    if (camera != nullptr)
        return camera->GetScreenViewportRect();
    // Takes the manager by reference, so without a camera the render manager must exist.
    return GetRenderManager().GetWindowRectAtOrigin();
}
