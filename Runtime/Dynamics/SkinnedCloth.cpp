/*
 * Feeds a renderer's skinned vertices to a simulated cloth and puts the result back in the same
 * buffer. SetSkinnedVertices rebuilds the kit cloth if the mesh changed, copies the buffer through
 * the render-to-simulation map and passes it on as constraint targets; after the scene's step
 * WriteBackSkinnedVertices sends the simulated vertices back through that map. LateUpdate
 * separately turns root bone motion into acceleration and moves the blend that scales how far
 * vertices may stray. The buffer pointers are borrowed from the renderer, so a rebuild or the
 * renderer's destruction drops them.
 */
#include "Runtime/Dynamics/SkinnedCloth.h"

#include <algorithm>
#include <cmath>

#include "External/physicskit/Cloth.h"
#include "External/physicskit/SDK.h"
#include "External/physicskit/Scene.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/KitVector.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Geometry/Matrix3x3.h"
#include "Runtime/Geometry/Rotation.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/XorShiftRandom.h"

IMPLEMENT_OBJECT_SERIALIZE(SkinnedCloth)

namespace
{
// Given to vertices that have no stored coefficient yet.
const physicskit::ClothConstrainCoefficients kNewCoefficient{0.05f, 0, 0.5f, 0};

// Element i of a buffer laid out with the given stride in bytes.
template <class T> T& Strided(T* first, std::size_t stride, std::size_t i)
{
    return *reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(first) + i * stride);
}

// Zero without a time manager, which holds a timed fade where it is.
float DeltaTime()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

// Zero without a time manager, which cancels both motion terms in LateUpdate.
float InvDeltaTime()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetInvDeltaTime() : 0.0f;
}
} // namespace

SkinnedCloth::~SkinnedCloth()
{
    // Must run here: once the base destructor starts, virtual calls no longer reach this class,
    // and the renderer would keep a pointer to a destroyed cloth.
    SkinnedCloth::ReleaseKitCloth();
}

void SkinnedCloth::Reset()
{
    Super::Reset();
    m_WorldVelocityScale = 0.5f;
    m_WorldAccelerationScale = 1;
}

void SkinnedCloth::AddToManager()
{
    if (LateBehaviourManager* manager = GetLateBehaviourManager())
        manager->AddBehaviour(m_LateUpdateNode, -1);
}

void SkinnedCloth::RemoveFromManager()
{
    RemoveFromListNode(m_LateUpdateNode);
}

SkinnedMeshRenderer* SkinnedCloth::GetSkinnedRenderer() const
{
    const GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->QueryComponent<SkinnedMeshRenderer>() : nullptr;
}

int SkinnedCloth::GetRendererMesh() const
{
    const SkinnedMeshRenderer* renderer = GetSkinnedRenderer();
    const Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    return mesh != nullptr ? mesh->GetInstanceID() : 0;
}

void SkinnedCloth::GetRootBonePose(Vector3f& position, Quaternionf& rotation) const
{
    const SkinnedMeshRenderer* renderer = GetSkinnedRenderer();
    const Transform* root = renderer != nullptr ? renderer->GetRootBoneTransform() : nullptr;
    if (root == nullptr && GetGameObject() != nullptr)
        root = GetGameObject()->QueryComponent<Transform>();
    position = root != nullptr ? root->GetPosition() : Vector3f(0, 0, 0);
    rotation = root != nullptr ? root->GetRotation() : Quaternionf(0, 0, 0, 1);
}

Vector3f SkinnedCloth::RootBonePosition() const
{
    Vector3f position;
    Quaternionf rotation;
    GetRootBonePose(position, rotation);
    return position;
}

void SkinnedCloth::LinkRenderer(bool link)
{
    // The renderer may have been given another cloth since; that link is left alone.
    if (m_LinkedRenderer != nullptr && m_LinkedRenderer->GetCloth() == this)
        m_LinkedRenderer->SetCloth(nullptr);
    m_LinkedRenderer = link ? GetSkinnedRenderer() : nullptr;
    if (m_LinkedRenderer != nullptr)
        m_LinkedRenderer->SetCloth(this);
}

// Does not call back into the renderer, which is being destroyed. With the position pointer null,
// a later write-back returns at its first check.
void SkinnedCloth::ForgetRenderer(const SkinnedMeshRenderer& renderer)
{
    if (m_LinkedRenderer != &renderer)
        return;
    m_LinkedRenderer = nullptr;
    m_SkinnedPositions = m_SkinnedNormals = nullptr;
    m_SkinnedTangents = nullptr;
}

void SkinnedCloth::CreateKitCloth()
{
    ReleaseKitCloth();
    if (GetGameObject() == nullptr)
        return;
    const int mesh = GetRendererMesh();
    if (mesh == 0)
        return;
    // Motion is measured afresh from here, so movement before the rebuild does not reach the new
    // cloth as a jolt.
    m_LastRootPosition = RootBonePosition();
    m_LastRootVelocity = Vector3f(0, 0, 0);
    // Linked before the mesh is set up, so the link stands even when the setup fails below.
    LinkRenderer(true);
    SetSourceMesh(mesh);
    if (!SetupClothMesh(false, true, 1))
        return;
    physicskit::ClothDesc desc;
    FillClothDescriptor(desc, false);
    // The cast before storing matters: userData loses the type, and with two base classes the
    // owner's address can differ from that of the whole object.
    desc.flags |= physicskit::ClothFlagDisableCollision;
    // The pool tells its owner after every step of the scene.
    desc.userData = static_cast<ClothSimulationOwner*>(this);
    physicskit::Scene* scene = GetClothScene();
    if (desc.clothMesh != nullptr)
    {
        // Without a cloth nothing takes over the cloth mesh, so the failure branch releases it.
        physicskit::Cloth* cloth = scene != nullptr ? scene->createCloth(desc) : nullptr;
        if (cloth != nullptr)
            SetKitCloth(cloth, scene);
        else if (physicskit::SDK* sdk = GetDynamicsSDK())
            sdk->releaseClothMesh(*desc.clothMesh);
    }
    // Runs after the mesh setup because it sizes the coefficients by the processed vertex count,
    // even when no cloth was created.
    UpdateCoefficients();
    // Write-back stays off until the renderer hands over a buffer for the new mesh.
    m_SkinnedPositions = m_SkinnedNormals = nullptr;
    m_SkinnedTangents = nullptr;
}

void SkinnedCloth::ReleaseKitCloth()
{
    Super::ReleaseKitCloth();
    LinkRenderer(false);
}

void SkinnedCloth::UpdateCoefficients()
{
    // Growing from 100 to 120 vertices keeps the first 100 coefficients and gives the other 20 the
    // default; shrinking drops the tail.
    m_Coefficients.resize(GetProcessedVertexCount(), kNewCoefficient);
    physicskit::Cloth* cloth = GetKitCloth();
    if (cloth == nullptr)
        return;
    constexpr std::uint32_t kStride = sizeof(physicskit::ClothConstrainCoefficients);
    if (m_Blend == 1.0f)
    {
        cloth->setConstrainCoefficients(m_Coefficients.data(), kStride);
        return;
    }
    // Scaled in a copy so the stored distances survive the fade: a maxDistance of 0.2 is sent as
    // 0.1 at blend 0.5, and as 0 at blend 0, which holds the vertex at its skinned position.
    std::vector<physicskit::ClothConstrainCoefficients> blended = m_Coefficients;
    for (physicskit::ClothConstrainCoefficients& coefficient : blended)
        coefficient.maxDistance *= m_Blend;
    cloth->setConstrainCoefficients(blended.data(), kStride);
}

void SkinnedCloth::SetCoefficients(const std::vector<physicskit::ClothConstrainCoefficients>& coefficients)
{
    if (coefficients.size() != m_Coefficients.size())
    {
        LogConsoleMessage("Number of coefficients must match number of vertices!", 0, __FILE__, __LINE__, kLogError,
                          GetInstanceID());
        return;
    }
    m_Coefficients = coefficients;
    UpdateCoefficients();
}

void SkinnedCloth::SetEnabledFading(bool enabled, float interpolationTime)
{
    // Must come before the two assignments below, since enabling sets its own blend target and a
    // fade time of 0.1.
    if (enabled && !GetEnabled())
        SetEnabled(true);
    m_BlendTarget = enabled ? 1.0f : 0.0f;
    m_FadeTime = interpolationTime;
}

void SkinnedCloth::SetEnabled(bool enabled)
{
    if (GetEnabled() == enabled)
        return;
    Super::SetEnabled(enabled);
    if (!enabled)
    {
        LinkRenderer(false);
        return;
    }
    // Enabling starts fully held to the skin and fades in. The next skinned vertices also replace
    // the simulated positions, so the cloth does not swing in from where it was left.
    m_Blend = 0;
    m_BlendTarget = 1;
    m_FadeTime = 0.1f;
    m_ResetPositions = true;
    LinkRenderer(true);
    m_LastRootPosition = RootBonePosition();
    m_LastRootVelocity = Vector3f(0, 0, 0);
}

void SkinnedCloth::LateUpdate()
{
    if (physicskit::Cloth* cloth = GetKitCloth())
    {
        Vector3f acceleration = GetExternalAcceleration() + GetSharedRandom().RandomInBox(GetRandomAcceleration());
        const float invDeltaTime = InvDeltaTime();
        const Vector3f root = RootBonePosition();
        // Negated root velocity: the air the cloth meets.
        const Vector3f velocity = (m_LastRootPosition - root) * invDeltaTime;
        // Drag grows with the square of the speed. A root moving 0.1 along x in 0.02 s gives
        // velocity -5, and at scale 0.5 adds -12.5.
        acceleration += velocity * (m_WorldVelocityScale * Magnitude(velocity));
        // Both velocities are negated, so this pushes against the root's acceleration: from rest
        // to that -5 in one frame at scale 1 it adds -250.
        acceleration -= (m_LastRootVelocity - velocity) * (invDeltaTime * m_WorldAccelerationScale);
        m_LastRootPosition = root;
        m_LastRootVelocity = velocity;
        cloth->setExternalAcceleration(ToKitVector(acceleration));
    }
    if (m_Blend != m_BlendTarget)
    {
        // A zero fade time completes at once and avoids the division below.
        if (m_FadeTime == 0)
            m_Blend = m_BlendTarget;
        else
        {
            const float change = DeltaTime() / m_FadeTime;
            // Clamping lands exactly on the target, which the equality tests here depend on. With
            // a frame of 0.02 s and a fade time of 0.1, each frame moves the blend by 0.2.
            m_Blend = m_Blend < m_BlendTarget ? std::min(m_Blend + change, m_BlendTarget)
                                              : std::max(m_Blend - change, m_BlendTarget);
        }
        UpdateCoefficients();
        // Disables only once a fade-out has reached zero, after the zero distances were sent.
        if (m_Blend == 0 && m_BlendTarget == 0)
            SetEnabled(false);
    }
}

bool SkinnedCloth::MapMatchesRenderer() const
{
    const SkinnedMeshRenderer* renderer = GetSkinnedRenderer();
    return renderer != nullptr && RenderToSimulation().size() == renderer->GetSkinnedVertexCount();
}

void SkinnedCloth::SetSkinnedVertices(Vector3f* positions, Vector3f* normals, Vector4f* tangents, std::size_t stride)
{
    if (GetGameObject() == nullptr)
        return;
    if (GetRendererMesh() != GetSourceMesh() || !MapMatchesRenderer())
        CreateKitCloth();
    // Checked again because the rebuild may have failed; the loop below would otherwise index the
    // buffer by a map of another length.
    if (!MapMatchesRenderer())
        return;
    const std::vector<std::uint32_t>& map = RenderToSimulation();
    std::vector<Vector3f>& vertices = SimulationVertices();
    std::vector<Vector3f>& simulationNormals = SimulationNormals();
    // Where several render vertices share a simulation vertex, the last one written wins.
    for (std::size_t i = 0; i < map.size(); ++i)
    {
        vertices[map[i]] = Strided(positions, stride, i);
        if (normals != nullptr)
            simulationNormals[map[i]] = Strided(normals, stride, i);
    }
    if (physicskit::Cloth* cloth = GetKitCloth())
    {
        // Relies on Vector3f and the kit's Vec3 having the same layout.
        const auto* kitVertices = reinterpret_cast<const physicskit::Vec3*>(vertices.data());
        // Done once per request, and the request stays pending until a kit cloth exists.
        if (m_ResetPositions)
        {
            m_ResetPositions = false;
            cloth->setPositions(kitVertices);
        }
        cloth->setConstrainPositions(kitVertices);
        if (normals != nullptr)
            cloth->setConstrainNormals(reinterpret_cast<const physicskit::Vec3*>(simulationNormals.data()));
    }
    // Kept for the write-back, so the buffer must stay valid until then.
    m_SkinnedPositions = positions;
    m_SkinnedNormals = normals;
    m_SkinnedTangents = tangents;
    m_SkinnedStride = stride;
}

void SkinnedCloth::WriteBackSkinnedVertices()
{
    if (m_SkinnedPositions == nullptr || !MapMatchesRenderer())
        return;
    Vector3f rootPosition;
    Quaternionf rootRotation;
    GetRootBonePose(rootPosition, rootRotation);
    Matrix3x3f toRoot;
    // The conjugate of a unit quaternion is its inverse, so this undoes the root bone's rotation.
    QuaternionToMatrix3x3(Conjugate(rootRotation), toRoot);
    std::vector<Vector3f>& vertices = SimulationVertices();
    std::vector<Vector3f>& normals = SimulationNormals();
    // Turned in place, once per simulation vertex. Doing it in the loop over the map would turn
    // shared vertices repeatedly, as would a second call on the same data.
    for (std::uint32_t i = 0; i < GetProcessedVertexCount(); ++i)
    {
        vertices[i] = toRoot.MultiplyVector3(vertices[i]);
        normals[i] = toRoot.MultiplyVector3(normals[i]);
    }
    const std::vector<std::uint32_t>& map = RenderToSimulation();
    for (std::size_t i = 0; i < map.size(); ++i)
    {
        Strided(m_SkinnedPositions, m_SkinnedStride, i) = vertices[map[i]];
        if (m_SkinnedNormals != nullptr)
            Strided(m_SkinnedNormals, m_SkinnedStride, i) = normals[map[i]];
        // Tangents are not simulated: the renderer's own are turned to match, and w is kept.
        if (m_SkinnedTangents != nullptr)
        {
            Vector4f& tangent = Strided(m_SkinnedTangents, m_SkinnedStride, i);
            const Vector3f turned = toRoot.MultiplyVector3(Vector3f(tangent.x, tangent.y, tangent.z));
            tangent.x = turned.x;
            tangent.y = turned.y;
            tangent.z = turned.z;
        }
    }
}
