#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/BitField.h"

class BaseRenderer;
class Cubemap;
struct CullingParameters;
struct ImageFilter;
class ImageFilters;
class Material;
class RenderLoop;

// The component through which the scene is seen: its view parameters, the
// matrices derived from them and its transform (each cached until something
// it depends on changes), its pixel rectangle and its culling parameters. It
// is in the render manager's lists exactly while it is enabled and active.
class Camera final : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 20;
    static constexpr const char* kClassName = "Camera";
    static constexpr bool kIsAbstract = false;
    static constexpr int kLayerCount = 32;

    enum ClearFlags
    {
        kClearSkybox = 1,
        kClearSolidColor = 2,
        kClearDepthOnly = 3,
        kClearNothing = 4
    };

    // Flags of RenderFrame and Render (bit values).
    enum RenderFlags
    {
        // Flares, image filters and the GUI layer even for a disabled camera.
        kRenderFlagStandalone = 1,
        kRenderFlagSetRenderTarget = 2,
        kRenderFlagPrepareImageFilters = 4,
        // On-demand renders only: leave the device state as the render left it.
        kRenderFlagDontRestore = 8
    };

    // Draws the scene in place of the render loop: (camera, render loop,
    // visible list, replacement shader, tag).
    using RenderSceneCallback = void (*)(Camera&, RenderLoop*, VisibleNodes&, Shader*, const std::string&);

    Camera(MemLabelId label, ObjectCreationMode mode);
    ~Camera() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void Reset() override;
    void FinishLoad(int awakeMode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    static void InitializeClass();
    static void CleanupClass();

    // Matrices.
    const Matrix4x4f& GetWorldToCameraMatrix();
    const Matrix4x4f& GetProjectionMatrix();
    const Matrix4x4f& GetViewProjectionMatrix();
    Matrix4x4f GetCameraToWorldMatrix();
    Matrix4x4f GetInverseViewProjectionMatrix();
    Matrix4x4f BuildProjection(float zNear, float zFar) const;
    Matrix4x4f BuildProjection(float zNear) const { return BuildProjection(zNear, m_Far); }
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    // With a custom projection, the planes the matrix itself implies.
    float GetEffectiveNear();
    float GetEffectiveFar();

    // Rectangles and aspect.
    Rectf GetScreenViewportRect() const;
    void SetPixelRect(const Rectf& rect);
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    float GetAspect() const { return m_Aspect; }
    void SetAspect(float aspect);
    void ResetAspect();
    void RefreshComputedAspect();

    bool CanRender() const;
    int GetActualRenderingPath() const;

    void FillCullingParameters(CullingParameters& parameters, bool useOcclusion);
    void BuildCullingPlanes(Plane planes[6], const Matrix4x4f& worldToClip, float farDistance, float& outBaseFar,
                            bool forcePlanes);
    Culler& GetOrCreateCuller();
    // Fill the visible list for this frame; an inactive or disabled camera
    // culls only when forced.
    void Cull() { CullWith(*this, false, m_UseOcclusionCulling); }
    void CullForced() { CullWith(*this, true, m_UseOcclusionCulling); }
    void CullWith(Camera& parametersFrom, bool force, bool useOcclusion);
    const VisibleNodes& GetVisibleNodes() const { return m_VisibleNodes; }

    // Rendering. Without a replacement shader the camera's own is used, and
    // only an explicit one silences the messages, filters and GUI layer.
    void RenderFrame(int flags, Shader* replacement, const std::string& tag);
    void RenderScene(RenderSceneCallback callback, bool noMessages, Shader* replacement, const std::string& tag);
    void PrepareRenderState(int flags);
    // On demand from scripts: culls and renders now, restoring the device
    // state afterwards unless kRenderFlagDontRestore is given.
    void Render(int flags, Shader* replacement, const std::string& tag);
    // Makes this the current camera with its target, viewport and matrices.
    void SetupAsCurrent();
    // Clears as the camera would, then draws its skybox when it clears with one.
    void DoClear();
    // The skybox of an enabled Skybox component, else the render settings'.
    Material* FindSkyboxMaterial();
    // A target other than the camera's own (an image filter's) is covered whole.
    Rectf GetTargetPixelRect() const;
    bool WantsFilterTexture();
    RenderTexture* GetCurrentTarget() const { return m_CurrentTarget; }
    void SetCurrentTarget(RenderTexture* target) { m_CurrentTarget = target; }
    RenderLoop* GetRenderLoop() const { return m_RenderLoop; }
    bool IsHDRActive() const { return m_HDRActive; }

    // The render loop's image filter chains; null without a render loop.
    ImageFilters* GetImageFilters() const;
    void AddRenderImageFilter(const ImageFilter& filter);
    void RemoveRenderImageFilter(const ImageFilter& filter);

    // The camera's built-in shader values, in the device's block and the
    // global property sheet.
    void LoadShaderConstants();
    // The depth and depth-normals textures the depth texture mode asks for,
    // bound as global textures for the rest of the render.
    void RenderDepthTextures();
    // Renders the visible list with shader into a new pool texture in slot;
    // without a shader the property keeps what it had.
    void RenderIntoDepthTarget(RenderTexture*& slot, int colorFormat, Shader* shader, const ColorRGBAf& clearColor,
                               int propertyName);
    void ReleaseDepthTargets();
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }

    // Renders the faces of faceMask (bit i: face i) from the camera's
    // position; false, with an error where one applies, when it cannot.
    bool RenderToCubemapRT(RenderTexture* texture, int faceMask);
    bool RenderToCubemapTexture(Cubemap* cubemap, int faceMask);
    int GetCubeFace() const { return m_CubeFace; }

    // One-frame renderers drawn by this camera only; the camera owns them.
    void AddFrameRenderer(BaseRenderer* renderer) { m_FrameRenderers.push_back(renderer); }
    const std::vector<BaseRenderer*>& GetFrameRenderers() const { return m_FrameRenderers; }
    void DestroyFrameRenderers(std::size_t firstIndex);

    // Space conversions; screen z and viewport z are view distances.
    Vector3f WorldToScreenPoint(const Vector3f& point);
    Vector3f WorldToViewportPoint(const Vector3f& point);
    Vector3f ScreenToWorldPoint(const Vector3f& point);
    Vector3f ViewportToWorldPoint(const Vector3f& point);
    Vector3f ScreenToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToScreenPoint(const Vector3f& point) const;
    Ray ScreenPointToRay(const Vector3f& point);
    Ray ViewportPointToRay(const Vector3f& point);
    float GetFarPlaneWidth();

    // Takes the other camera's placement, layer and view; its rendering path,
    // layer distances, sort mode, occlusion and HDR choices stay this camera's own.
    void CopyFrom(const Camera& other);

    void ConvertOldClearFlags();
    void WarnAboutHDR() const;

    // Plain parameters.
    std::uint32_t GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(std::uint32_t flags) { m_ClearFlags = flags; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    std::uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(std::uint32_t mask) { m_CullingMask.m_Bits = mask; }
    float GetDepth() const { return m_Depth; }
    // Moves the camera to its new place in the render order.
    void SetDepth(float depth);
    float GetNear() const { return m_Near; }
    void SetNear(float zNear);
    float GetFar() const { return m_Far; }
    void SetFar(float zFar);
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float degrees);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool orthographic);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float size);
    int GetRenderingPath() const { return m_RenderingPath; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    RenderTexture* GetTargetTexture() const { return m_TargetTexture.Resolve(); }
    // Moves the camera between the on-screen and off-screen lists.
    void SetTargetTexture(RenderTexture* texture);
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float distances[kLayerCount]);
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }
    bool GetUseOcclusionCulling() const { return m_UseOcclusionCulling; }
    void SetUseOcclusionCulling(bool use) { m_UseOcclusionCulling = use; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    int GetTransparencySortMode() const { return m_TransparencySortMode; }
    void SetTransparencySortMode(int mode) { m_TransparencySortMode = mode; }
    int GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(int mode) { m_DepthTextureMode = mode; }
    Shader* GetReplacementShader() const { return m_ReplacementShader.Resolve(); }
    const std::string& GetReplacementTag() const { return m_ReplacementTag; }
    void SetReplacementShader(Shader* shader, const std::string& tag);

    void OnTransformChanged();
    // Draws the skybox when the clear flags ask for one.
    void RenderSkybox();
    Vector3f GetWorldPosition() const;

private:
    // Components of the camera's game object that come after the camera.
    static constexpr int kSkyboxClassID = 45;
    static constexpr int kGUILayerClassID = 92;
    static constexpr int kFlareLayerClassID = 124;
    // The game object's component of that class when it is enabled.
    Behaviour* FindEnabledBehaviour(int classID) const;
    static bool IsDefaultHDRFormatSupported();
    bool TargetsBackBufferDirectly(bool wantsFilter) const;
    struct ProjectionState
    {
        int renderingPath;
        float fieldOfView;
        float aspect;
        bool aspectComputed;
    };
    // Square 90-degree faces; the deferred path draws as forward.
    ProjectionState BeginCubemapRender();
    void RenderCubemapFace(int face, const Vector3f& position);
    void EndCubemapRender(const ProjectionState& saved);
    void DrawFlaresAndObjectCallbacks();
    void DrawGUILayer();
    Rectf GetTargetSize() const;
    void SetProjectionDirty();

    VisibleNodes m_VisibleNodes;
    std::uint32_t m_ClearFlags = kClearSkybox;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect{0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<BaseRenderer*> m_FrameRenderers;
    BitField m_CullingMask{0xFFFFFFFFu};
    float m_Depth = 0.0f;
    Vector3f m_Velocity;
    Vector3f m_PreviousPosition;
    float m_OrthographicSize = 100.0f;
    float m_FieldOfView = 60.0f;
    float m_Near = 0.3f;
    float m_Far = 1000.0f;
    int m_RenderingPath = -1;
    float m_LayerCullDistances[kLayerCount] = {};
    bool m_LayerCullSpherical = false;
    float m_Aspect = 1.0f;
    int m_TransparencySortMode = 0;
    std::unique_ptr<Culler> m_Culler;
    RenderLoop* m_RenderLoop = nullptr;
    Matrix4x4f m_WorldToCamera = Matrix4x4f::identity;
    Matrix4x4f m_Projection = Matrix4x4f::identity;
    Matrix4x4f m_WorldToClip = Matrix4x4f::identity;
    bool m_WorldToCameraDirty = true;
    bool m_ProjectionDirty = true;
    bool m_WorldToClipDirty = true;
    bool m_WorldToCameraComputed = true;
    bool m_ProjectionComputed = true;
    bool m_AspectComputed = true;
    bool m_Orthographic = false;
    bool m_UseOcclusionCulling = true;
    PPtr<RenderTexture> m_TargetTexture;
    bool m_HDR = false;
    bool m_HDRActive = false;
    RenderTexture* m_CurrentTarget = nullptr;
    int m_CubeFace = -1;
    PPtr<Shader> m_ReplacementShader;
    std::string m_ReplacementTag;
    int m_DepthTextureMode = 0;
    RenderTexture* m_DepthTexture = nullptr;
    RenderTexture* m_DepthNormalsTexture = nullptr;
};

// The built-in depth shaders when found and supported, else null.
Shader* FindDepthShader();
Shader* FindDepthNormalsShader();

// The camera's pixel rectangle, or the window at its origin without a camera.
Rectf GetCameraOrWindowPixelRect(const Camera* camera);

// The camera set up as current; none leaves no current camera and targets
// the back buffer.
void SetupCurrentCamera(Camera* camera);
// Draws the camera's skybox over the current target, clearing depth first
// when asked; nothing without a camera or a skybox material.
void ClearWithSkybox(bool clearDepth, Camera* camera);

template <class TransferFunction> void Camera::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kSettingMetaFlags = 0x800;
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags", kSettingMetaFlags);
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", kSettingMetaFlags);
    transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_Near, "near clip plane");
    transfer.Transfer(m_Far, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", kSettingMetaFlags);
    transfer.Transfer(m_Orthographic, "orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_HDR, "m_HDR");
}
