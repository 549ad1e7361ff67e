/*
 * Keeps one texture holding a picture of each tree prototype as seen from the current camera
 * angle, for drawing trees as billboards. The constructor divides the texture into side-by-side
 * areas and sets up a disabled orthographic camera that renders into it. UpdateImposters redraws
 * all areas once the viewing angle has moved far enough from the one last drawn, and Invalidate
 * forces that by making the stored angles infinite. GetBillboardParams works from the same stored
 * pitch, so it belongs after an update. Without render textures or vertex programs, updates do
 * nothing.
 */
#include "Runtime/Terrain/ImposterRenderTexture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectCreationMode.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/MeshDrawing.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Rotation.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TreeDatabase.h"

namespace
{
constexpr int kHiddenAndNotSaved = 13;
constexpr int kClearToColor = 2;
constexpr int kClearNothing = 4;
constexpr int kRenderIntoTarget = Camera::kRenderFlagSetRenderTarget | Camera::kRenderFlagDontRestore;
// A tenth of a degree.
constexpr float kReRenderAngle = 0.0017453292f;
constexpr float kDegreesPerRadian = 180.0f / std::numbers::pi_v<float>;

// Eases in and out with 3t² - 2t³, so the slope is zero at both ends. From 0 to 1, t = 0.25 gives
// 0.15625.
float SmoothStep(float from, float to, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

Transform& TransformOf(Camera& camera)
{
    return *camera.GetGameObject()->QueryComponent<Transform>();
}
} // namespace

ImposterRenderTexture::ImposterRenderTexture(TreeDatabase* database)
    : m_Database(database), m_AngleX(std::numeric_limits<float>::infinity()),
      m_AngleY(std::numeric_limits<float>::infinity())
{
    m_CameraMatrix.SetIdentity();
    if (!RenderTexture::IsEnabled() || !GetGraphicsCaps().hasVertexPrograms)
        return;
    m_Supported = true;

    // One area per prototype, in the database's order, fixed for the life of this object.
    // RenderPrototype uses the same index for both lists.
    std::vector<float> aspectRatios;
    for (const auto& record : database->GetPrototypes())
        aspectRatios.push_back(record->treeAspectRatio);
    int width = 0;
    m_Areas = LayOut(aspectRatios, width);

    m_Texture = static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
    m_Texture->Reset();
    m_Texture->SetHideFlags(kDontSave);
    m_Texture->SetWidth(width);
    m_Texture->SetHeight(kTextureHeight);
    m_Texture->SetColorFormat(0);
    m_Texture->SetDepthFormat(1);
    m_Texture->SetCubemap(false);
    m_Texture->SetName("Tree Imposter Texture");
    m_Texture->SetMipMap(true);
    m_Texture->SetMipMapBias(-1.0f);
    // Size, formats and mip settings are all in place before the load is finished.
    m_Texture->FinishLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);

    GameObject& cameraObject = CreateGameObjectWithHideFlags("Imposter Camera", true, kHiddenAndNotSaved,
                                                             {"Transform", "Camera"});
    m_Camera = cameraObject.QueryComponent<Camera>();
    m_Camera->SetTargetTexture(m_Texture);
    m_Camera->SetClearFlags(kClearToColor);
    // Alpha 0 marks the texels that no tree covers.
    m_Camera->SetBackgroundColor(ColorRGBAf(0.2f, 0.2f, 0.2f, 0.0f));
    m_Camera->SetOrthographic(true);
    // The camera draws no scene objects. Its renders only clear and set up the view; the trees are
    // drawn by hand afterwards.
    m_Camera->SetCullingMask(0);
    m_Camera->SetEnabled(false);
}

ImposterRenderTexture::~ImposterRenderTexture()
{
    // The camera targets the texture, so it goes first.
    if (m_Camera != nullptr)
        DestroyObjectImmediately(m_Camera->GetGameObject());
    if (m_Texture == nullptr)
        return;
    // The last pictures leave the texture as the render target.
    if (RenderTexture::GetActive() == m_Texture)
        RenderTexture::SetActive(nullptr);
    DestroyObjectImmediately(m_Texture);
}

std::vector<Rectf> ImposterRenderTexture::LayOut(const std::vector<float>& aspectRatios, int& width)
{
    std::vector<float> slots;
    float sum = 0.0f;
    for (float aspect : aspectRatios)
    {
        slots.push_back(static_cast<float>(kTextureHeight) * std::min(aspect, 1.0f));
        // The extra texel per slot goes into the total only, so the areas together stay a little
        // short of the full width.
        sum += slots.back() + 1.0f;
    }
    const unsigned c = static_cast<unsigned>(sum + 0.5f);
    const unsigned P = std::bit_ceil(std::max(c, 1u));
    // Picks the nearer power of two, the larger on a tie: 300 gives 256, while 384 and 400 give
    // 512. An empty list gives 0, which the clamp raises to 1.
    width = static_cast<int>(c - P / 2 < P - c ? P / 2 : P);
    width = std::clamp(width, 1, kMaxTextureWidth);

    std::vector<Rectf> areas;
    const float texel = 1.0f / static_cast<float>(width);
    float offset = 0.0f;
    for (float slot : slots)
    {
        // Each area is inset by a texel on both sides, so filtering at its edge doesn't pick up
        // the neighbouring tree. Areas are fractions of the texture, so they still fit when the
        // width was rounded or clamped.
        areas.emplace_back(offset + texel, 0.0f, slot / sum - 2.0f * texel, 1.0f);
        offset += slot / sum;
    }
    return areas;
}

// The signed shortest turn from a to b in radians, above -pi and up to pi. From 350 to 10 degrees
// gives +20 rather than -340, so crossing zero does not look like a large move.
float ImposterRenderTexture::AngleDifference(float a, float b)
{
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    float difference = std::fmod(b - a, kTwoPi);
    if (difference < 0.0f)
        difference += kTwoPi;
    return difference > std::numbers::pi_v<float> ? difference - kTwoPi : difference;
}

void ImposterRenderTexture::Invalidate()
{
    m_AngleX = std::numeric_limits<float>::infinity();
    m_AngleY = std::numeric_limits<float>::infinity();
}

void ImposterRenderTexture::UpdateImposters(Camera& camera)
{
    if (!m_Supported)
        return;
    const Vector3f angles = QuaternionToEuler(TransformOf(camera).GetRotation());
    // Compares with the angles last drawn, not with the previous frame's, so a slow turn adds up
    // until it passes the limit. A texture that isn't created has no pictures to keep. Position
    // and roll play no part.
    if (m_Texture->IsCreated() && std::isfinite(m_AngleX) && std::fabs(AngleDifference(m_AngleX, angles.x)) < kReRenderAngle &&
        std::fabs(AngleDifference(m_AngleY, angles.y)) < kReRenderAngle)
        return;
    m_AngleX = angles.x;
    m_AngleY = angles.y;
    Render();
}

void ImposterRenderTexture::Render()
{
    Transform& transform = TransformOf(*m_Camera);
    transform.SetLocalEulerAngles(Vector3f(m_AngleX * kDegreesPerRadian, m_AngleY * kDegreesPerRadian, 0.0f));
    // Taken once the rotation is set and before RenderPrototype starts moving the camera from tree
    // to tree.
    m_CameraMatrix = m_Camera->GetCameraToWorldMatrix();

    RenderManager& renderManager = GetRenderManager();
    Camera* previous = renderManager.GetCurrentCamera();
    m_Camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    m_Camera->SetClearFlags(kClearToColor);
    // This first render clears the whole texture. The ones per tree clear nothing, so they keep
    // the pictures already drawn.
    m_Camera->Render(kRenderIntoTarget, nullptr, "");
    for (int i = 0; i < static_cast<int>(m_Areas.size()); ++i)
        RenderPrototype(i);
    renderManager.SetCurrentCamera(previous);
}

void ImposterRenderTexture::RenderPrototype(int index)
{
    static const FastPropertyName kColor("_Color");
    static const FastPropertyName kHalfOverCutoff("_HalfOverCutoff");
    static const FastPropertyName kBendTree("_TerrainEngineBendTree");
    const auto& records = m_Database->GetPrototypes();
    // The areas date from construction, and the database may hold fewer prototypes by now.
    if (index >= static_cast<int>(records.size()))
        return;
    TreeDatabase::Prototype& record = *records[index];
    Mesh* mesh = record.mesh;
    if (record.imposterMaterials.empty() || mesh == nullptr)
        return;

    Transform& transform = TransformOf(*m_Camera);
    const Vector3f forward = transform.TransformDirection(Vector3f(0, 0, 1));
    // The projection is orthographic, so the distance doesn't change the size; it only keeps the
    // tree in front of the camera. Width 4 and height 10 put it 28 units back.
    const float back = -2.0f * (record.treeWidth + record.treeHeight);
    transform.SetPosition(Vector3f(0, record.treeVisibleHeight - record.treeHeight / 2, 0) + forward * back);
    m_Camera->SetClearFlags(kClearNothing);
    m_Camera->SetNormalizedViewportRect(m_Areas[index]);
    // Capped at 1 as in LayOut, so the view has the shape of its slot and the tree isn't
    // stretched.
    m_Camera->SetAspect(std::min(record.treeAspectRatio, 1.0f));
    // This is half the height of the view. Using the larger side lets a tree 12 wide and 8 tall
    // fit: size 6 shows 12 by 12 units.
    m_Camera->SetOrthographicSize(std::max(record.treeHeight, record.treeWidth) * 0.5f);
    // Sets the target, viewport and matrices, and leaves them in place for the mesh draws that
    // follow.
    m_Camera->Render(kRenderIntoTarget, nullptr, "");

    Matrix4x4f identity;
    identity.SetIdentity();
    // The colours and cutoffs are read with the material's index, so both lists must be as long as
    // the material list.
    for (int i = 0; i < static_cast<int>(record.imposterMaterials.size()); ++i)
    {
        Material& material = *record.imposterMaterials[i];
        material.SetColor(kColor.index, record.materialColors[i]);
        material.SetFloat(kHalfOverCutoff.index, record.inverseAlphaCutoff[i]);
        // An identity matrix leaves the tree unbent in its picture.
        material.SetMatrix(kBendTree.index, identity);
        for (int pass = 0; pass < material.GetPassCount(); ++pass)
            if (const ChannelBindings* channels = material.SetPass(pass))
                DrawMeshNowTR(*channels, mesh, Vector3f(0, 0, 0), Quaternionf::identity, i);
    }
}

std::pair<float, float> ImposterRenderTexture::GetBillboardParams() const
{
    float degrees = m_AngleX * kDegreesPerRadian;
    // Pitch above the horizon is stored as an angle near 360, so 350 becomes -10.
    if (degrees > 90.0f)
        degrees -= 360.0f;
    // Zero for a level view and growing with the pitch: 60 degrees gives 0.5.
    const float posTerm = 1.0f - std::cos(degrees / kDegreesPerRadian);
    const float steep = std::fabs(degrees);
    // Stays at 0.1 up to 40 degrees, then eases to 1 at 90; 65 degrees gives 0.5. The outer
    // maximum avoids a dip just past 40, where the curve starts again from 0.
    const float upTerm = steep < 40.0f ? 0.1f : std::max(SmoothStep(0.0f, 1.0f, (steep - 40.0f) / 50.0f), 0.1f);
    return {posTerm, upTerm};
}
