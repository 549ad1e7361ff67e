#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/PhysicsMeshAccess.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Geometry/Vector4.h"

class Mesh;
class XorShiftRandom;
namespace physicskit {
class Cloth;
class ClothMesh;
class Scene;
struct ClothDesc;
struct ClothMeshData;
}

// The common part of the cloth components: the simulation settings both kinds
// share, the welding and cooking of the source mesh into a kit cloth mesh, the
// buffers the kit writes its simulated mesh into, the buffers drawn from them,
// and the pause requests that put the kit cloth to sleep. The kinds build the
// kit cloth themselves.
class Cloth : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 183;
    static constexpr const char* kClassName = "Cloth";
    static constexpr bool kIsAbstract = true;
    // How long a woken cloth stays awake without motion, in kit units.
    static constexpr float kWakeCounter = 0.39999998f;

    Cloth(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}
    ~Cloth() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void Reset() override;
    void FinishLoad(int awakeMode) override;
    void Deactivate(int deactivateMode) override;
    void SetEnabled(bool enabled) override;
    // Hands the kit the external plus a random acceleration, and wakes the
    // cloth once after its settings changed.
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Brings the drawn buffers up to date with what the kit wrote last.
    virtual void ProcessMeshData();
    virtual void PutToSleep();
    virtual void WakeUp();
    virtual void CreateKitCloth() = 0;
    virtual void ReleaseKitCloth();

    // One pause request more (true) or fewer (false); the kit cloth sleeps
    // while any is outstanding.
    void AdjustPauseCount(bool pause);
    int GetPauseCount() const { return m_PauseCount; }

    float GetBendingStiffness() const { return m_BendingStiffness; }
    void SetBendingStiffness(float value);
    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    void SetStretchingStiffness(float value);
    float GetDamping() const { return m_Damping; }
    void SetDamping(float value);
    float GetThickness() const { return m_Thickness; }
    void SetThickness(float value);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool use);
    bool GetSelfCollision() const { return m_SelfCollision; }
    void SetSelfCollision(bool selfCollision);
    const Vector3f& GetExternalAcceleration() const { return m_ExternalAcceleration; }
    void SetExternalAcceleration(const Vector3f& acceleration);
    const Vector3f& GetRandomAcceleration() const { return m_RandomAcceleration; }
    void SetRandomAcceleration(const Vector3f& acceleration);

    // Copies of the simulation arrays (entries kept for tearing included).
    std::vector<Vector3f> GetVertices() const { return m_SimulationVertices; }
    std::vector<Vector3f> GetNormals() const { return m_SimulationNormals; }

    physicskit::Cloth* GetKitCloth() const { return m_KitCloth; }
    // What the renderer draws: the simulation arrays, or the mesh's own layout
    // when its seams differ in texture coordinates or colours.
    const std::vector<Vector3f>& GetDrawnVertices() const;
    const std::vector<Vector3f>& GetDrawnNormals() const;
    const std::vector<std::uint32_t>& GetDrawnIndices() const;
    bool DrawsSimulationArrays() const { return !m_DrawRenderArrays; }
    // The kit's triangles, and the simulation vertex each render vertex shows.
    const std::vector<std::uint32_t>& GetSimulationIndices() const { return m_SimulationIndices; }
    const std::vector<std::uint32_t>& RenderToSimulation() const { return m_RenderToSimulation; }
    std::uint32_t GetRenderVertexCount() const { return m_RenderVertexCount; }
    std::uint32_t GetRenderIndexCount() const { return m_RenderIndexCount; }
    const std::vector<Vector2f>& GetTexCoords(int channel) const { return m_TexCoords[channel]; }
    const std::vector<Vector4f>& GetTangents() const { return m_Tangents; }
    const std::vector<ColorRGBA32>& GetColors() const { return m_Colors; }
    // Colours for count render vertices; entries added are opaque white.
    void ResizeColors(std::size_t count) { m_Colors.resize(count, ColorRGBA32(255, 255, 255, 255)); }
    // Written by the kit after each step; the renderer resets it once consumed.
    std::uint32_t GetKitVertexCount() const { return m_KitVertexCount; }
    void ConsumeKitVertices() { m_KitVertexCount = 0; }

    // The source of the cloths' random accelerations, seeded with 1 at start-up.
    static XorShiftRandom& GetSharedRandom();

protected:
    // Welds the source mesh into the simulation buffers, sized for tearCapacity
    // times its vertices, and decides the drawn layout; false without a usable mesh.
    bool SetupClothMesh(bool transformToWorld, bool skinned, int tearCapacity);
    void FillMeshDataReceivers(physicskit::ClothMeshData& meshData);
    // Null (and "Failed cooking cloth" logged) when the kit refuses the mesh.
    physicskit::ClothMesh* CookClothMesh(bool tearable);
    void FillClothDescriptor(physicskit::ClothDesc& desc, bool tearable);
    // Adopts a kit cloth made from FillClothDescriptor in that scene.
    void SetKitCloth(physicskit::Cloth* cloth, physicskit::Scene* scene);
    // Read-modify-write of one kit cloth flag.
    void SetKitFlag(std::uint32_t flag, bool on);
    // A setter's store: true (and settings changed) when the value differs.
    template <class T> bool StoreSetting(T& field, const T& value);

    int GetSourceMesh() const { return m_SourceMesh.GetInstanceID(); }
    void SetSourceMesh(int meshInstanceID) { m_SourceMesh.SetInstanceID(meshInstanceID); }
    PPtr<Mesh>& SourceMeshReference() { return m_SourceMesh; }
    // The kit wrote more vertices than were processed: the cloth tore.
    bool HasTornSinceProcessed() const { return m_KitVertexCount > m_ProcessedVertexCount; }
    bool IsSleptByPause() const { return m_SleptByPause; }
    void MarkSettingsChanged() { m_SettingsChanged = true; }
    std::uint32_t GetProcessedVertexCount() const { return m_ProcessedVertexCount; }
    std::vector<Vector3f>& SimulationVertices() { return m_SimulationVertices; }
    std::vector<Vector3f>& SimulationNormals() { return m_SimulationNormals; }

    // Range checks of the setters: the message is logged and the bound used.
    float AtLeastZero(float value, bool zeroAllowed) const;
    float AtMostOne(float value) const;

private:
    void LogSettingError(const char* message) const;
    void ReapplySettings();
    void CopySourceChannels(const ClothSourceMesh& mesh, const std::vector<std::uint32_t>& meshVertexOf,
                            std::size_t renderCapacity);
    void TransformToWorld(bool hasNormals);
    // For every simulation vertex, the first render vertex showing it.
    std::vector<std::uint32_t> FirstRenderVertices() const;
    // Vertices the kit split off by tearing get render vertices and the
    // attributes of the vertex they were split from.
    void AppendTornVertices(const std::vector<std::uint32_t>& renderOf);
    // A tear re-points the kit's triangles in place; each render index no longer
    // showing its simulation vertex follows it. Render and simulation indices
    // run triangle for triangle, so index i of one is index i of the other.
    void RepointTornRenderIndices(const std::vector<std::uint32_t>& renderOf);

    float m_BendingStiffness = 0;
    float m_StretchingStiffness = 1;
    float m_Damping = 0;
    float m_Thickness = 0.2f;
    bool m_UseGravity = true;
    bool m_SelfCollision = false;
    Vector3f m_ExternalAcceleration;
    Vector3f m_RandomAcceleration;

    PPtr<Mesh> m_SourceMesh;
    physicskit::Cloth* m_KitCloth = nullptr;
    physicskit::Scene* m_KitScene = nullptr;
    int m_PauseCount = 0;
    bool m_SleptByPause = false;
    bool m_SettingsChanged = false;

    std::uint32_t m_ProcessedVertexCount = 0;
    std::uint32_t m_KitVertexCount = 0;
    std::uint32_t m_RenderVertexCount = 0;
    std::uint32_t m_ProcessedIndexCount = 0;
    std::uint32_t m_KitIndexCount = 0;
    std::uint32_t m_RenderIndexCount = 0;
    std::uint32_t m_KitParentIndexCount = 0;

    // The kit writes straight into these, so they are sized once before the
    // kit cloth exists and never resized while it lives.
    std::vector<Vector3f> m_SimulationVertices;
    std::vector<Vector3f> m_SimulationNormals;
    std::vector<std::uint32_t> m_SimulationIndices;
    std::vector<std::uint32_t> m_ParentIndices;

    std::vector<Vector3f> m_RenderVertices;
    std::vector<Vector3f> m_RenderNormals;
    std::vector<std::uint32_t> m_RenderIndices;
    std::vector<Vector4f> m_Tangents;
    std::vector<Vector2f> m_TexCoords[2];
    std::vector<ColorRGBA32> m_Colors;
    // For every render vertex, the simulation vertex it shows; empty while the
    // simulation arrays are drawn directly.
    std::vector<std::uint32_t> m_RenderToSimulation;
    bool m_DrawRenderArrays = false;

    BehaviourListNode m_FixedUpdateNode{this};
};

template <class T> bool Cloth::StoreSetting(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    m_SettingsChanged = true;
    return true;
}

template <class TransferFunction> void Cloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_BendingStiffness, "m_BendingStiffness");
    transfer.Transfer(m_StretchingStiffness, "m_StretchingStiffness");
    transfer.Transfer(m_Damping, "m_Damping");
    transfer.Transfer(m_Thickness, "m_Thickness");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Transfer(m_SelfCollision, "m_SelfCollision");
    transfer.Align();
    transfer.Transfer(m_ExternalAcceleration, "m_ExternalAcceleration");
    transfer.Transfer(m_RandomAcceleration, "m_RandomAcceleration");
}
