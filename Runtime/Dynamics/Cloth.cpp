/*
 * Simulates a mesh as cloth in the physics kit and keeps arrays ready for drawing it.
 * SetupClothMesh welds the source mesh and sizes the buffers, FillClothDescriptor cooks them and
 * gives the kit pointers to them, and the kit then writes positions, normals, indices and counts
 * straight into this object. ProcessMeshData compares the kit's counts with the processed ones to
 * take in torn vertices and refresh the drawn arrays. When welding joined vertices whose colours
 * or texture coordinates differ, separate render arrays are drawn, linked to the simulation by
 * m_RenderToSimulation. Setters check and store a value and pass it to a live cloth, and a pause
 * count decides whether that cloth sleeps.
 */
#include "Runtime/Dynamics/Cloth.h"

#include <algorithm>

#include "External/physicskit/Cloth.h"
#include "External/physicskit/Cooking.h"
#include "External/physicskit/Descriptors.h"
#include "External/physicskit/SDK.h"
#include "External/physicskit/Scene.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/ClothMeshWelding.h"
#include "Runtime/Dynamics/KitVector.h"
#include "Runtime/Dynamics/MemoryStream.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/XorShiftRandom.h"

static_assert(sizeof(Vector3f) == sizeof(physicskit::Vec3), "the kit writes its positions straight into Vector3f arrays");

IMPLEMENT_OBJECT_SERIALIZE(Cloth)

namespace
{
// Fills `out` for the render vertices, each from the mesh vertex it shows;
// empty when the mesh has no such channel.
template <class T>
void CopyChannel(std::vector<T>& out, const std::vector<T>& channel, const std::vector<std::uint32_t>& meshVertexOf,
                 std::size_t capacity)
{
    out.clear();
    if (channel.empty())
        return;
    // Sized for the full capacity, not just the present vertices: the tail is room for the
    // vertices that tearing adds later.
    out.resize(capacity);
    for (std::size_t i = 0; i < meshVertexOf.size(); ++i)
        out[i] = channel[meshVertexOf[i]];
}

// A mesh vertex differs from the first vertex it was merged with in a
// channel it has: then the mesh's own layout has to be drawn.
bool SeamsDiffer(const ClothSourceMesh& mesh, const WeldedClothMesh& welded)
{
    const auto differs = [&](const auto& channel, std::size_t i, std::size_t first) {
        return !channel.empty() && !(channel[i] == channel[first]);
    };
    for (std::size_t i = 0; i < welded.meshToWelded.size(); ++i)
    {
        // Each mesh vertex is compared with the first one welded to the same point. Two vertices
        // at one position with texture coordinates 0 and 1 differ, so a single welded vertex could
        // not show both.
        const std::size_t first = welded.firstMeshVertex[welded.meshToWelded[i]];
        if (differs(mesh.texCoords[0], i, first) || differs(mesh.texCoords[1], i, first) ||
            differs(mesh.colors, i, first))
            return true;
    }
    return false;
}

// Normals go to world space through the transpose of the world-to-local
// matrix, so that they stay perpendicular to scaled surfaces.
Vector3f TransformNormal(const Matrix4x4f& worldToLocal, const Vector3f& n)
{
    // With scale (2, 1, 1) the inverse holds 0.5 for x, so normal (1, 1, 0) becomes (0.5, 1, 0).
    // The surface direction (1, -1, 0) becomes (2, -1, 0), and their dot product is still 0. The
    // result is not brought back to unit length.
    return Vector3f(worldToLocal.Get(0, 0) * n.x + worldToLocal.Get(1, 0) * n.y + worldToLocal.Get(2, 0) * n.z,
                    worldToLocal.Get(0, 1) * n.x + worldToLocal.Get(1, 1) * n.y + worldToLocal.Get(2, 1) * n.z,
                    worldToLocal.Get(0, 2) * n.x + worldToLocal.Get(1, 2) * n.y + worldToLocal.Get(2, 2) * n.z);
}
} // namespace

Cloth::~Cloth()
{
    // Named with its class because virtual dispatch does not reach derived classes from a
    // destructor.
    Cloth::ReleaseKitCloth();
}

// One sequence with a fixed seed serves all cloths, so what a cloth draws depends on how many
// draws came before it.
XorShiftRandom& Cloth::GetSharedRandom()
{
    static XorShiftRandom random(1);
    return random;
}

void Cloth::Reset()
{
    Super::Reset();
    m_BendingStiffness = 0;
    m_StretchingStiffness = 1;
    m_Damping = 0;
    m_Thickness = 0.2f;
    m_UseGravity = true;
    m_SelfCollision = false;
    m_ExternalAcceleration = m_RandomAcceleration = Vector3f(0, 0, 0);
}

void Cloth::FinishLoad(int awakeMode)
{
    // Loading writes the fields directly, so a cloth that already exists has to be given the new
    // values through the setters.
    if (m_KitCloth != nullptr)
        ReapplySettings();
    Super::FinishLoad(awakeMode);
    const bool active = GetGameObject() != nullptr && GetGameObject()->IsActive();
    if (!active)
        ReleaseKitCloth();
    else if (m_KitCloth != nullptr)
        m_SettingsChanged = true;
    else
        CreateKitCloth();
    // Counting starts afresh on loading, and a disabled component holds one pause of its own,
    // which SetEnabled(true) takes back.
    m_PauseCount = 0;
    if (!GetEnabled())
        AdjustPauseCount(true);
}

// Passes each stored value through its own setter, which checks it again and hands it to the kit.
void Cloth::ReapplySettings()
{
    SetThickness(m_Thickness);
    SetBendingStiffness(m_BendingStiffness);
    SetStretchingStiffness(m_StretchingStiffness);
    SetDamping(m_Damping);
    SetExternalAcceleration(m_ExternalAcceleration);
    SetRandomAcceleration(m_RandomAcceleration);
    SetUseGravity(m_UseGravity);
    SetSelfCollision(m_SelfCollision);
}

void Cloth::Deactivate(int deactivateMode)
{
    Super::Deactivate(deactivateMode);
    ReleaseKitCloth();
}

void Cloth::SetEnabled(bool enabled)
{
    // Keeps the pause count balanced: disabling twice would otherwise count 2, and one enabling
    // would leave the cloth asleep.
    if (GetEnabled() == enabled)
        return;
    Super::SetEnabled(enabled);
    AdjustPauseCount(!enabled);
}

void Cloth::AddToManager()
{
    if (FixedBehaviourManager* manager = GetFixedBehaviourManager())
        manager->AddBehaviour(m_FixedUpdateNode, -1);
}

void Cloth::RemoveFromManager()
{
    RemoveFromListNode(m_FixedUpdateNode);
}

void Cloth::FixedUpdate()
{
    if (m_KitCloth != nullptr)
    {
        // A new random vector is drawn each fixed step and added to the steady acceleration. The
        // kit's value is replaced, so the random parts do not add up over time.
        const Vector3f random = GetSharedRandom().RandomInBox(m_RandomAcceleration);
        m_KitCloth->setExternalAcceleration(ToKitVector(m_ExternalAcceleration + random));
        // A sleeping cloth would not react to a changed setting, so it is woken, unless a pause
        // put it to sleep. The flag is cleared in either case, as WakeUp wakes that cloth when the
        // pause ends.
        if (m_SettingsChanged && !m_SleptByPause)
            m_KitCloth->wakeUp(kWakeCounter);
    }
    m_SettingsChanged = false;
}

// Pauses nest: after two pauses one resume leaves the count at 1 and the cloth asleep, and the
// second brings it to 0 and wakes it. The count is kept even while there is no kit cloth.
void Cloth::AdjustPauseCount(bool pause)
{
    m_PauseCount += pause ? 1 : -1;
    if (m_KitCloth == nullptr)
        return;
    if (m_PauseCount != 0)
        PutToSleep();
    else
        WakeUp();
}

void Cloth::PutToSleep()
{
    // A cloth that fell asleep by itself is not marked, so the end of the pause will not wake it.
    if (m_KitCloth == nullptr || m_KitCloth->isSleeping())
        return;
    m_SleptByPause = true;
    m_KitCloth->putToSleep();
}

void Cloth::WakeUp()
{
    if (!m_SleptByPause)
        return;
    m_SleptByPause = false;
    if (m_KitCloth != nullptr)
        m_KitCloth->wakeUp(kWakeCounter);
}

void Cloth::ReleaseKitCloth()
{
    if (m_KitCloth != nullptr)
    {
        // The mesh is fetched while the cloth can still be asked for it, and released after the
        // cloth that uses it.
        physicskit::ClothMesh& mesh = m_KitCloth->getClothMesh();
        m_KitScene->releaseCloth(*m_KitCloth);
        if (physicskit::SDK* sdk = GetDynamicsSDK())
            sdk->releaseClothMesh(mesh);
        m_KitCloth = nullptr;
        m_KitScene = nullptr;
    }
    m_ProcessedVertexCount = m_KitVertexCount = m_RenderVertexCount = 0;
    m_ProcessedIndexCount = m_KitIndexCount = m_RenderIndexCount = 0;
    m_KitParentIndexCount = 0;
}

// Takes over a cloth that ReleaseKitCloth later releases through the scene given here. A cloth
// held before is not released, so that has to happen first.
void Cloth::SetKitCloth(physicskit::Cloth* cloth, physicskit::Scene* scene)
{
    m_KitCloth = cloth;
    m_KitScene = cloth != nullptr ? scene : nullptr;
    m_SleptByPause = false;
}

void Cloth::SetKitFlag(std::uint32_t flag, bool on)
{
    if (m_KitCloth == nullptr)
        return;
    // Reads the flags first, so that changing one leaves the others as they are.
    const std::uint32_t flags = m_KitCloth->getFlags();
    m_KitCloth->setFlags(on ? flags | flag : flags & ~flag);
}

void Cloth::LogSettingError(const char* message) const
{
    LogConsoleMessage(message, 0, __FILE__, __LINE__, kLogError, GetInstanceID());
}

// Logs an error and returns 0 for a value below the range: -0.5 gives 0, while 0.3 passes
// unchanged.
float Cloth::AtLeastZero(float value, bool zeroAllowed) const
{
    if (zeroAllowed ? value < 0 : value <= 0)
    {
        LogSettingError(zeroAllowed ? "value must be greater than or equal to 0" : "value must be greater than 0");
        return 0;
    }
    return value;
}

float Cloth::AtMostOne(float value) const
{
    if (value > 1)
    {
        LogSettingError("value must be smaller than or equal to 1");
        return 1;
    }
    return value;
}

void Cloth::SetBendingStiffness(float value)
{
    value = AtMostOne(AtLeastZero(value, true));
    StoreSetting(m_BendingStiffness, value);
    // Zero is not sent as a stiffness; it switches bending off through the flag, and the kit keeps
    // its last positive value. FillClothDescriptor sets the flag by the same test.
    if (m_KitCloth != nullptr && value > 0)
        m_KitCloth->setBendingStiffness(value);
    SetKitFlag(physicskit::ClothFlagBending, value > 0);
}

void Cloth::SetStretchingStiffness(float value)
{
    value = AtMostOne(AtLeastZero(value, false));
    StoreSetting(m_StretchingStiffness, value);
    if (m_KitCloth != nullptr)
        m_KitCloth->setStretchingStiffness(value);
}

void Cloth::SetDamping(float value)
{
    value = AtMostOne(AtLeastZero(value, true));
    StoreSetting(m_Damping, value);
    // Handled like bending: zero clears the flag instead of being sent as a coefficient.
    if (m_KitCloth != nullptr && value > 0)
        m_KitCloth->setDampingCoefficient(value);
    SetKitFlag(physicskit::ClothFlagDamping, value > 0);
}

void Cloth::SetThickness(float value)
{
    // Has no upper bound of 1, unlike the stiffness and damping values.
    value = AtLeastZero(value, false);
    StoreSetting(m_Thickness, value);
    if (m_KitCloth != nullptr)
        m_KitCloth->setThickness(value);
}

void Cloth::SetUseGravity(bool use)
{
    StoreSetting(m_UseGravity, use);
    SetKitFlag(physicskit::ClothFlagGravity, use);
}

void Cloth::SetSelfCollision(bool selfCollision)
{
    StoreSetting(m_SelfCollision, selfCollision);
    SetKitFlag(physicskit::ClothFlagSelfCollision, selfCollision);
}

void Cloth::SetExternalAcceleration(const Vector3f& acceleration)
{
    // Only stored here; FixedUpdate sends it to the kit together with the random part.
    StoreSetting(m_ExternalAcceleration, acceleration);
}

void Cloth::SetRandomAcceleration(const Vector3f& acceleration)
{
    StoreSetting(m_RandomAcceleration, acceleration);
}

// Fills the simulation and render buffers from the source mesh. It returns false for a missing
// mesh or an empty weld, before any buffer is changed. With tearCapacity above 1 the buffers get
// room for the vertices and indices tearing adds.
bool Cloth::SetupClothMesh(bool transformToWorld, bool skinned, int tearCapacity)
{
    ClothSourceMesh mesh;
    if (!GetPhysicsMeshAccess().GetClothSourceMesh(GetSourceMesh(), mesh))
        return false;
    WeldedClothMesh welded = WeldClothMesh(mesh.positions, mesh.indices);
    if (welded.vertices.empty())
        return false;

    const std::uint32_t tears = static_cast<std::uint32_t>(std::max(tearCapacity, 1));
    const auto merged = static_cast<std::uint32_t>(welded.vertices.size());
    const auto meshVertexCount = static_cast<std::uint32_t>(mesh.positions.size());
    const auto indexCount = static_cast<std::uint32_t>(welded.indices.size());
    m_ProcessedVertexCount = merged;
    m_ProcessedIndexCount = indexCount;
    // A skinned cloth keeps its mesh-to-simulation mapping even without seams, though it gets no
    // render arrays of its own.
    const bool separate = skinned || SeamsDiffer(mesh, welded);

    // With 100 welded vertices and a tear capacity of 3 there is room for 300. The first 100 are
    // filled now, and the kit appends torn ones behind them.
    const std::uint32_t vertexCapacity = std::max({merged, m_KitVertexCount, merged * tears});
    m_SimulationVertices = welded.vertices;
    m_SimulationVertices.resize(vertexCapacity);
    m_SimulationNormals.assign(vertexCapacity, Vector3f(0, 0, 0));
    m_SimulationIndices = welded.indices;
    m_SimulationIndices.resize(static_cast<std::size_t>(indexCount) * tears);
    // Parent indices tell which vertex a torn one was split from; without tearing the list stays
    // empty, and the later steps test for that.
    if (tears > 1)
        m_ParentIndices.assign(vertexCapacity, 0);
    else
        m_ParentIndices.clear();

    m_DrawRenderArrays = separate && !skinned;
    // The mesh vertex each render vertex shows.
    std::vector<std::uint32_t> meshVertexOf;
    std::size_t renderCapacity = vertexCapacity;
    if (m_DrawRenderArrays)
    {
        const auto meshIndexCount = static_cast<std::uint32_t>(mesh.indices.size());
        m_RenderIndices = mesh.indices;
        m_RenderIndices.resize(meshIndexCount + static_cast<std::size_t>(indexCount) * (tears - 1));
        m_RenderIndexCount = meshIndexCount;
        // The mesh's own vertices plus everything tearing can add: 120 mesh vertices welded to
        // 100, with a capacity of 3, give 120 + 200 = 320.
        renderCapacity = meshVertexCount + static_cast<std::size_t>(merged) * (tears - 1);
        m_RenderVertices.assign(renderCapacity, Vector3f(0, 0, 0));
        m_RenderNormals.assign(renderCapacity, Vector3f(0, 0, 0));
        m_RenderVertexCount = meshVertexCount;
        meshVertexOf.resize(meshVertexCount);
        for (std::uint32_t i = 0; i < meshVertexCount; ++i)
            meshVertexOf[i] = i;
    }
    else
    {
        m_RenderIndices.clear();
        m_RenderVertices.clear();
        m_RenderNormals.clear();
        m_RenderIndexCount = indexCount;
        m_RenderVertexCount = merged;
        meshVertexOf = welded.firstMeshVertex;
    }

    if (mesh.normals.empty())
        LogConsoleMessage("Cloth simulation requires normals!", 0, __FILE__, __LINE__, kLogError, GetInstanceID());
    else if (separate)
        for (std::uint32_t i = 0; i < meshVertexCount; ++i)
            m_SimulationNormals[welded.meshToWelded[i]] = mesh.normals[i];
    else
        for (std::uint32_t k = 0; k < merged; ++k)
            m_SimulationNormals[k] = mesh.normals[welded.firstMeshVertex[k]];

    if (!skinned)
        CopySourceChannels(mesh, meshVertexOf, renderCapacity);
    // Moves the mapping out of the weld result, so this has to come after the normals, which still
    // read it.
    if (separate)
        m_RenderToSimulation = std::move(welded.meshToWelded);
    else
        m_RenderToSimulation.clear();

    if (transformToWorld)
        TransformToWorld(!mesh.normals.empty());
    return true;
}

void Cloth::CopySourceChannels(const ClothSourceMesh& mesh, const std::vector<std::uint32_t>& meshVertexOf,
                               std::size_t renderCapacity)
{
    CopyChannel(m_TexCoords[0], mesh.texCoords[0], meshVertexOf, renderCapacity);
    CopyChannel(m_TexCoords[1], mesh.texCoords[1], meshVertexOf, renderCapacity);
    CopyChannel(m_Colors, mesh.colors, meshVertexOf, renderCapacity);
    CopyChannel(m_Tangents, mesh.tangents, meshVertexOf, renderCapacity);
}

void Cloth::TransformToWorld(bool hasNormals)
{
    const Transform* transform = GetGameObject() != nullptr ? GetGameObject()->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return;
    Matrix4x4f localToWorld;
    transform->GetLocalToWorldMatrix(localToWorld);
    // Covers only the filled vertices; the spare ones behind them hold nothing to transform.
    for (std::uint32_t i = 0; i < m_ProcessedVertexCount; ++i)
        m_SimulationVertices[i] = localToWorld.MultiplyPoint3(m_SimulationVertices[i]);
    if (hasNormals)
    {
        const Matrix4x4f worldToLocal = transform->GetWorldToLocalMatrix();
        for (std::uint32_t i = 0; i < m_ProcessedVertexCount; ++i)
            m_SimulationNormals[i] = TransformNormal(worldToLocal, m_SimulationNormals[i]);
    }
    m_KitVertexCount = m_ProcessedVertexCount;
}

// Gives the kit the arrays and counters it writes to. It keeps raw pointers into these vectors, so
// they must not be resized or reassigned while the cloth lives; the max values stop it at their
// ends.
void Cloth::FillMeshDataReceivers(physicskit::ClothMeshData& meshData)
{
    meshData.positions = reinterpret_cast<physicskit::Vec3*>(m_SimulationVertices.data());
    meshData.normals =
        m_SimulationNormals.empty() ? nullptr : reinterpret_cast<physicskit::Vec3*>(m_SimulationNormals.data());
    meshData.maxVertices = static_cast<std::uint32_t>(m_SimulationVertices.size());
    meshData.numVertices = &m_KitVertexCount;
    meshData.indices = m_SimulationIndices.data();
    meshData.maxIndices = static_cast<std::uint32_t>(m_SimulationIndices.size());
    meshData.numIndices = &m_KitIndexCount;
    if (!m_ParentIndices.empty())
    {
        meshData.parentIndices = m_ParentIndices.data();
        meshData.maxParentIndices = static_cast<std::uint32_t>(m_ParentIndices.size());
        meshData.numParentIndices = &m_KitParentIndexCount;
    }
}

// Cooks the filled part of the simulation buffers into a kit mesh. It returns null, with an error
// logged, when there is no SDK, the buffers are too large or cooking fails.
physicskit::ClothMesh* Cloth::CookClothMesh(bool tearable)
{
    physicskit::SDK* sdk = GetDynamicsSDK();
    physicskit::ClothMesh* cooked = nullptr;
    // Every vertex tearing can make must stay addressable by the mesh's indices.
    if (sdk != nullptr && m_SimulationVertices.size() <= physicskit::kMaxClothVertices)
    {
        physicskit::ClothMeshDesc desc;
        desc.numVertices = m_ProcessedVertexCount;
        // Three indices make a triangle, so 540 indices give 180.
        desc.numTriangles = m_ProcessedIndexCount / 3;
        desc.pointStrideBytes = sizeof(Vector3f);
        desc.triangleStrideBytes = 3 * sizeof(std::uint32_t);
        desc.points = m_SimulationVertices.data();
        desc.triangles = m_SimulationIndices.data();
        desc.flags = tearable ? physicskit::ClothMeshTearable : 0u;
        MemoryStream stream(nullptr, 0);
        if (physicskit::CookClothMesh(desc, stream))
            cooked = sdk->createClothMesh(stream);
    }
    if (cooked == nullptr)
        LogConsoleMessage("Failed cooking cloth", 0, __FILE__, __LINE__, kLogError, GetInstanceID());
    return cooked;
}

// Needs the buffers of SetupClothMesh. The clothMesh field is null when cooking failed, so callers
// have to check it before creating a cloth.
void Cloth::FillClothDescriptor(physicskit::ClothDesc& desc, bool tearable)
{
    FillMeshDataReceivers(desc.meshData);
    desc.collisionGroup = static_cast<std::uint16_t>(GetGameObject() != nullptr ? GetGameObject()->GetLayer() : 0);
    desc.clothMesh = CookClothMesh(tearable);
    desc.bendingStiffness = m_BendingStiffness;
    desc.stretchingStiffness = m_StretchingStiffness;
    desc.dampingCoefficient = m_Damping;
    desc.thickness = desc.selfCollisionThickness = m_Thickness;
    desc.userData = this;
    const auto setFlag = [&](std::uint32_t flag, bool on) { desc.flags = on ? desc.flags | flag : desc.flags & ~flag; };
    // The same tests as in the setters, so a new cloth starts with the flags that later changes
    // would give it.
    setFlag(physicskit::ClothFlagBending, m_BendingStiffness > 0);
    setFlag(physicskit::ClothFlagDamping, m_Damping > 0);
    setFlag(physicskit::ClothFlagGravity, m_UseGravity);
    setFlag(physicskit::ClothFlagSelfCollision, m_SelfCollision);
}

// The three drawn-array getters test the same switch, so vertices, normals and indices come from
// the same layout.
const std::vector<Vector3f>& Cloth::GetDrawnVertices() const
{
    return m_DrawRenderArrays ? m_RenderVertices : m_SimulationVertices;
}

const std::vector<Vector3f>& Cloth::GetDrawnNormals() const
{
    return m_DrawRenderArrays ? m_RenderNormals : m_SimulationNormals;
}

const std::vector<std::uint32_t>& Cloth::GetDrawnIndices() const
{
    return m_DrawRenderArrays ? m_RenderIndices : m_SimulationIndices;
}

std::vector<std::uint32_t> Cloth::FirstRenderVertices() const
{
    std::vector<std::uint32_t> renderOf(m_SimulationVertices.size(), 0);
    // Runs backwards so that the lowest render vertex wins: for the mapping {0, 1, 0}, simulation
    // vertex 0 first gets 2 and then 0.
    for (std::size_t i = m_RenderToSimulation.size(); i-- > 0;)
        renderOf[m_RenderToSimulation[i]] = static_cast<std::uint32_t>(i);
    return renderOf;
}

// Gives each vertex the kit has added the texture coordinates, colour and tangent of the vertex it
// was split from, then counts it as processed. The renderOf list is read only when the render
// arrays are drawn, so it may be empty otherwise.
void Cloth::AppendTornVertices(const std::vector<std::uint32_t>& renderOf)
{
    const std::uint32_t added = m_KitVertexCount - m_ProcessedVertexCount;
    // New render vertices go behind the existing ones. With 120 render and 100 simulation
    // vertices, simulation vertex 100 is shown by render vertex 120. An empty channel fails the
    // size test below and is left out.
    const std::size_t firstRender = m_DrawRenderArrays ? m_RenderToSimulation.size() : m_ProcessedVertexCount;
    const auto copyFromParents = [&](auto& attribute) {
        for (std::uint32_t k = 0; k < added && firstRender + k < attribute.size(); ++k)
        {
            const std::uint32_t parent = m_ParentIndices[m_ProcessedVertexCount + k];
            attribute[firstRender + k] = attribute[m_DrawRenderArrays ? renderOf[parent] : parent];
        }
    };
    if (m_DrawRenderArrays)
        for (std::uint32_t k = 0; k < added; ++k)
            m_RenderToSimulation.push_back(m_ProcessedVertexCount + k);
    if (!m_ParentIndices.empty())
    {
        copyFromParents(m_TexCoords[0]);
        copyFromParents(m_TexCoords[1]);
        copyFromParents(m_Colors);
        copyFromParents(m_Tangents);
    }
    m_ProcessedVertexCount = m_KitVertexCount;
    m_RenderVertexCount += added;
}

// Relies on the simulation and render index lists naming the same triangle corners in the same
// order. If a tear moves a corner from simulation vertex 40 to 100, its render vertex no longer
// matches and is replaced by the one showing 100.
void Cloth::RepointTornRenderIndices(const std::vector<std::uint32_t>& renderOf)
{
    const std::size_t processed = std::min<std::size_t>(m_RenderIndexCount, m_ProcessedIndexCount);
    for (std::size_t i = 0; i < processed; ++i)
    {
        const std::uint32_t simulationVertex = m_SimulationIndices[i];
        // Render vertices that still show it stay, so texture seams survive.
        if (m_RenderToSimulation[m_RenderIndices[i]] != simulationVertex)
            m_RenderIndices[i] = renderOf[simulationVertex];
    }
}

void Cloth::ProcessMeshData()
{
    // Tearing shows as a kit count above the processed one; a count beyond the buffers is not
    // followed.
    const bool torn = m_KitVertexCount > m_ProcessedVertexCount && m_KitVertexCount <= m_SimulationVertices.size();
    if (!m_DrawRenderArrays)
    {
        // The simulation arrays are drawn directly here, so only the other channels and the counts
        // need to catch up.
        if (torn)
            AppendTornVertices({});
        if (m_KitIndexCount > m_ProcessedIndexCount)
            m_ProcessedIndexCount = m_RenderIndexCount = m_KitIndexCount;
        return;
    }
    std::vector<std::uint32_t> renderOf = FirstRenderVertices();
    if (torn)
    {
        AppendTornVertices(renderOf);
        // Worked out again, because the first list was made before the new vertices had render
        // vertices.
        renderOf = FirstRenderVertices();
        RepointTornRenderIndices(renderOf);
    }
    const std::size_t shown = std::min(m_RenderToSimulation.size(), m_RenderVertices.size());
    for (std::size_t i = 0; i < shown; ++i)
    {
        m_RenderVertices[i] = m_SimulationVertices[m_RenderToSimulation[i]];
        m_RenderNormals[i] = m_SimulationNormals[m_RenderToSimulation[i]];
    }
    // Every index the kit added names a simulation vertex: draw it through a render vertex showing it.
    for (; m_ProcessedIndexCount < m_KitIndexCount && m_RenderIndexCount < m_RenderIndices.size();
         ++m_ProcessedIndexCount)
        m_RenderIndices[m_RenderIndexCount++] = renderOf[m_SimulationIndices[m_ProcessedIndexCount]];
    // Indices that found no room in the render list count as processed too, so they are not tried
    // again on the next call.
    m_ProcessedIndexCount = std::max(m_ProcessedIndexCount, m_KitIndexCount);
}
