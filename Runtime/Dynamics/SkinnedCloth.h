#pragma once

#include <cstddef>
#include <vector>

#include "External/physicskit/Descriptors.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/ClothScenePool.h"
#include "Runtime/Geometry/Quaternion.h"

class SkinnedMeshRenderer;

// The script's ClothSkinningCoefficient.
template <> struct SerializeTraits<physicskit::ClothConstrainCoefficients>
{
    static constexpr bool kMayContainReferences = false;
    static constexpr std::size_t kMinimumStoredSize = 16;
    static const char* GetTypeString() { return "ClothConstrainCoefficients"; }
    template <class TransferFunction>
    static void Transfer(physicskit::ClothConstrainCoefficients& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.maxDistance, "maxDistance");
        transfer.Transfer(data.maxDistanceBias, "maxDistanceBias");
        transfer.Transfer(data.collisionSphereRadius, "collisionSphereRadius");
        transfer.Transfer(data.collisionSphereDistance, "collisionSphereDistance");
    }
};

// Cloth over the mesh of the skinned mesh renderer on its game object: each
// vertex is held within its own distance of where skinning puts it, and the
// character's motion reaches the cloth as inertial accelerations. It lives in
// the pooled cloth scenes stepped once per rendered frame.
class SkinnedCloth final : public Cloth, public ClothSimulationOwner
{
public:
    using Super = Cloth;
    static constexpr int kClassID = 163;
    static constexpr const char* kClassName = "SkinnedCloth";
    static constexpr bool kIsAbstract = false;

    SkinnedCloth(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}
    ~SkinnedCloth() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void Reset() override;
    // Accelerations from the root bone's motion, and the constraint fade.
    void LateUpdate() override;
    void FixedUpdate() override {}
    void AddToManager() override;
    void RemoveFromManager() override;
    void SetEnabled(bool enabled) override;
    void CreateKitCloth() override;
    void ReleaseKitCloth() override;
    void PostClothSimulation() override { WriteBackSkinnedVertices(); }

    float GetWorldVelocityScale() const { return m_WorldVelocityScale; }
    void SetWorldVelocityScale(float scale) { m_WorldVelocityScale = scale; }
    float GetWorldAccelerationScale() const { return m_WorldAccelerationScale; }
    void SetWorldAccelerationScale(float scale) { m_WorldAccelerationScale = scale; }
    const std::vector<physicskit::ClothConstrainCoefficients>& GetCoefficients() const { return m_Coefficients; }
    // Refused, keeping the old ones, unless there is one per simulation vertex.
    void SetCoefficients(const std::vector<physicskit::ClothConstrainCoefficients>& coefficients);
    // Fades the skinning constraints in (enabling first) or out over the time
    // given; a completed fade-out disables the cloth.
    void SetEnabledFading(bool enabled, float interpolationTime);
    float GetBlend() const { return m_Blend; }

    // From the renderer after each skinning: where its skinned vertices are.
    // Normals and tangents may be null.
    void SetSkinnedVertices(Vector3f* positions, Vector3f* normals, Vector4f* tangents, std::size_t stride);
    // After the scene's step: the simulated vertices back into the renderer's buffer.
    void WriteBackSkinnedVertices();
    void UpdateCoefficients();
    // From the linked renderer's destructor: the renderer and the buffer it
    // lent are gone, and nothing of them is touched again.
    void ForgetRenderer(const SkinnedMeshRenderer& renderer);

private:
    // The skinned mesh renderer on the game object, whose mesh the cloth
    // covers and whose skinned vertices it reads and writes back.
    SkinnedMeshRenderer* GetSkinnedRenderer() const;
    // The renderer's mesh instance ID; 0 without a renderer or a mesh.
    int GetRendererMesh() const;
    // World pose of the renderer's root bone (the object's own without one).
    void GetRootBonePose(Vector3f& position, Quaternionf& rotation) const;
    // Unlinks the renderer linked before, and with link true links the
    // game object's renderer.
    void LinkRenderer(bool link);
    Vector3f RootBonePosition() const;
    // The renderer's buffer may change length without a rebuild succeeding;
    // then nothing is read from or written to it.
    bool MapMatchesRenderer() const;

    // The renderer told of this cloth. Unlinking goes through it, never
    // through the game object: while a game object is destroyed it still
    // lists components already destroyed.
    SkinnedMeshRenderer* m_LinkedRenderer = nullptr;
    float m_Blend = 0;
    float m_BlendTarget = 1;
    float m_FadeTime = 0.1f;
    bool m_ResetPositions = true;
    Vector3f* m_SkinnedPositions = nullptr;
    Vector3f* m_SkinnedNormals = nullptr;
    Vector4f* m_SkinnedTangents = nullptr;
    std::size_t m_SkinnedStride = 0;
    Vector3f m_LastRootPosition;
    Vector3f m_LastRootVelocity;
    float m_WorldVelocityScale = 0.5f;
    float m_WorldAccelerationScale = 1;
    std::vector<physicskit::ClothConstrainCoefficients> m_Coefficients;
    BehaviourListNode m_LateUpdateNode{this};
};

template <class TransferFunction> void SkinnedCloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_WorldVelocityScale, "m_WorldVelocityScale");
    transfer.Transfer(m_WorldAccelerationScale, "m_WorldAccelerationScale");
    transfer.Transfer(m_Coefficients, "m_Coefficients", 1);
}
