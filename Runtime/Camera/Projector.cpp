/*
 * Registers each projector with the render manager under a queue and, when told to render, culls
 * the scene again and redraws what it finds with the projector's material. RenderRenderable checks
 * that all participants exist, builds three matrices from world space and the frustum planes, and
 * passes them through the cull's user pointer to DrawReceiver, which runs for each node that
 * passed the cull's tests. DrawReceiver loads a world matrix per receiver, so the device matrices
 * are saved before the cull and restored after it.
 */
#include "Runtime/Camera/Projector.h"

#include <algorithm>
#include <initializer_list>

#include "External/glazier/Library/IntShader.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/MirunScene.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Camera/WorldMatrixLoading.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/Shader.h"

IMPLEMENT_OBJECT_SERIALIZE(Projector)

namespace
{
constexpr int kUnsetQueue = 2000;
constexpr float kMinPerspectiveNear = 0.01f;
constexpr float kMinPerspectiveDepth = 0.01f;

struct ProjectorParams
{
    int projector = FindBuiltinMatrixParam("_Projector");
    int distance = FindBuiltinMatrixParam("_ProjectorDistance");
    int clip = FindBuiltinMatrixParam("_ProjectorClip");
};

const ProjectorParams& GetProjectorParams()
{
    static const ProjectorParams params;
    return params;
}

// What every receiver of one projector draw shares.
struct ReceiverDrawData
{
    Material* material;
    Shader* shader;
    int passCount;
    Matrix4x4f projectorMatrix;
    Matrix4x4f distanceMatrix;
    Matrix4x4f clipMatrix;
    const CullingParameters* parameters;
};

Matrix4x4f Scale(const Vector3f& scale)
{
    Matrix4x4f matrix;
    matrix.SetScale(scale);
    return matrix;
}

Matrix4x4f Translate(const Vector3f& translation)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(translation);
    return matrix;
}

// a × b × … in the order written, the rightmost applied first.
Matrix4x4f Product(std::initializer_list<Matrix4x4f> matrices)
{
    Matrix4x4f result = Matrix4x4f::identity;
    // Each factor is multiplied in on the right, so Product({A, B}) starts from the identity and
    // gives A × B: a vertex meets B first.
    for (const Matrix4x4f& matrix : matrices)
        result.MultiplyInPlace(matrix);
    return result;
}

// The identity with its first row picking the local z.
Matrix4x4f DepthToFirstRow()
{
    // Row 0 becomes (0, 0, 1, 0), so the point (3, 4, 5) yields x = 5.
    Matrix4x4f matrix = Matrix4x4f::identity;
    matrix.Get(0, 0) = 0.0f;
    matrix.Get(0, 2) = 1.0f;
    return matrix;
}

bool IgnoresProjectors(Material* material)
{
    // A receiver slot with no material, shader or parsed shader counts as not ignoring, so it is
    // still drawn.
    const Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const Glazier::IntShader* parsed = shader != nullptr ? shader->GetIntShader() : nullptr;
    return parsed != nullptr && parsed->GetIgnoreProjector();
}

bool DrawReceiver(void* userData, const Mirun::SceneNode& node, const AABB& worldBounds)
{
    const auto& draw = *static_cast<const ReceiverDrawData*>(userData);
    // The cull may have judged by an occlusion buffer; the projector's own
    // frustum decides.
    if (!IntersectAABBPlanes(worldBounds, draw.parameters->cullingPlanes, 6) ||
        IsLayerDistanceCulled(node.layer, worldBounds, *draw.parameters))
        return false;
    BaseRenderer& renderer = *node.renderer;
    renderer.GetWorldState();
    const TransformInfo& placement = renderer.GetTransformInfo();
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    const ProjectorParams& params = GetProjectorParams();
    // Appending the receiver's world matrix lets all three take vertices in the receiver's local
    // space. They differ per receiver, so they are written before its passes are set.
    values.GetMatrixParam(params.projector) = Product({draw.projectorMatrix, placement.worldMatrix});
    values.GetMatrixParam(params.distance) = Product({draw.distanceMatrix, placement.worldMatrix});
    values.GetMatrixParam(params.clip) = Product({draw.clipMatrix, placement.worldMatrix});
    LoadWorldMatrixWithType(placement.worldMatrix, static_cast<int>(placement.transformType));
    const int slotCount = renderer.GetMaterialCount();
    for (int pass = 0; pass < draw.passCount; ++pass)
    {
        const ChannelBindings* channels = draw.material->SetPassWithShader(pass, *draw.shader, 0);
        if (channels == nullptr)
            continue;
        for (int slot = 0; slot < slotCount; ++slot)
        {
            // The receiver's own material decides, slot by slot, so one renderer can take the
            // projection on some subsets and refuse it on others.
            if (IgnoresProjectors(renderer.GetMaterial(slot).Resolve()))
                continue;
            renderer.Render(renderer.GetSubsetIndex(slot), *channels);
        }
    }
    return true;
}
} // namespace

void Projector::InitializeClass()
{
    RegisterFieldRename(kClassName, "m_IsOrthoGraphic", "m_Orthographic");
    RegisterFieldRename(kClassName, "m_OrthoGraphicSize", "m_OrthographicSize");
}

void Projector::Reset()
{
    Super::Reset();
    m_NearClipPlane = 0.1f;
    m_FarClipPlane = 100.0f;
    m_FieldOfView = 60.0f;
    m_AspectRatio = 1.0f;
    m_Orthographic = false;
    m_OrthographicSize = 10.0f;
    m_IgnoreLayers.m_Bits = 0;
}

void Projector::AddToManager()
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return;
    // Dropping any earlier registration first keeps a repeated call from listing the projector
    // twice.
    manager->UnregisterRenderable(*this);
    Material* material = m_Material.Resolve();
    const int queue = material != nullptr ? material->GetRenderQueue() : kDefaultQueue;
    // A material at 2000 moves to 2501, while one at 3000 stays there.
    manager->RegisterRenderable(*this, queue == kUnsetQueue ? kDefaultQueue : queue);
}

void Projector::RemoveFromManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->UnregisterRenderable(*this);
}

void Projector::GetClipPlanes(float& outNear, float& outFar) const
{
    if (m_Orthographic)
    {
        outNear = m_NearClipPlane;
        outFar = m_FarClipPlane;
        return;
    }
    // Far is measured from the corrected near: near 0 and far 0 become 0.01 and 0.02. Orthographic
    // planes were returned unchanged above.
    outNear = std::max(m_NearClipPlane, kMinPerspectiveNear);
    outFar = std::max(m_FarClipPlane, outNear + kMinPerspectiveDepth);
}

Matrix4x4f Projector::GetProjectionMatrix() const
{
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
    GetClipPlanes(nearPlane, farPlane);
    Matrix4x4f projection;
    if (m_Orthographic)
    {
        const float height = m_OrthographicSize;
        // The size is half the height: size 10 with aspect 2 spans -20 to 20 across and -10 to 10
        // up.
        const float width = height * m_AspectRatio;
        projection.SetOrtho(-width, width, -height, height, nearPlane, farPlane);
    }
    else
    {
        projection.SetPerspective(m_FieldOfView, m_AspectRatio, nearPlane, farPlane);
    }
    return projection;
}

void Projector::RenderRenderable()
{
    Material* material = m_Material.Resolve();
    const RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    const GameObject* gameObject = GetGameObject();
    Mirun::Scene* scene = GetScene();
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    if (shader == nullptr || camera == nullptr || gameObject == nullptr || scene == nullptr ||
        (camera->GetCullingMask() & gameObject->GetLayerMask()) == 0)
        return;

    float nearPlane = 0.0f;
    float farPlane = 0.0f;
    GetClipPlanes(nearPlane, farPlane);
    const Matrix4x4f projection = GetProjectionMatrix();
    // Local z grows forward from the projector, as the depth matrices below use it, while the
    // projection looks down negative z.
    const Matrix4x4f flipZ = Scale(Vector3f(1.0f, 1.0f, -1.0f));
    const Transform* transform = gameObject->QueryComponent<Transform>();
    const Matrix4x4f worldToProjector =
        transform != nullptr ? transform->GetWorldToLocalMatrixNoScale() : Matrix4x4f::identity;
    const Matrix4x4f depthRow = DepthToFirstRow();

    CullingParameters parameters;
    // Distance is z / far and clip is (z - near) / (far - near): with near 10 and far 110, z = 55
    // gives distance 0.5 and z = 60 gives clip 0.5.
    const float toUnitFar = 1.0f / farPlane;
    const float toUnitDepth = 1.0f / (farPlane - nearPlane);
    // In the projector matrix, halving x and y before the projection and adding half of w after it
    // maps -1..1 to 0..1 once divided by w: x = -w ends at 0 and x = w at 1. The parameters are
    // held by address and filled below, before the cull reads them.
    ReceiverDrawData draw {
        material,
        shader,
        material->GetPassCount(),
        Product({Translate(Vector3f(0.5f, 0.5f, 0.0f)), projection, flipZ, Scale(Vector3f(0.5f, 0.5f, 1.0f)),
                 worldToProjector}),
        Product({depthRow, Scale(Vector3f(toUnitFar, toUnitFar, toUnitFar)), worldToProjector}),
        Product({depthRow, Scale(Vector3f(toUnitDepth, toUnitDepth, toUnitDepth)),
                 Translate(Vector3f(-nearPlane, -nearPlane, -nearPlane)), worldToProjector}),
        &parameters,
    };

    GfxDevice& device = GetGfxDevice();
    DeviceMatrices saved;
    SaveDeviceMatrices(device, saved);
    // The camera fills the parameters first, then the projector's planes and mask replace the
    // camera's; the reverse order would lose them.
    camera->FillCullingParameters(parameters, camera->GetUseOcclusionCulling());
    ExtractProjectionPlanes(Product({projection, flipZ, worldToProjector}), parameters.cullingPlanes);
    parameters.cullingPlaneCount = 6;
    // A set bit means ignore, so the mask is inverted; with no bits set every layer can receive.
    parameters.cullingMask = ~m_IgnoreLayers.m_Bits;
    parameters.layerCull = kLayerCullNone;
    scene->Cull(parameters, &DrawReceiver, &draw, &camera->GetFrameRenderers());
    RestoreDeviceMatrices(device, saved);
}
