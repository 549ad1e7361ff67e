#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/ImmediatePtr.h"
#include "Runtime/Geometry/Matrix3x3.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Graphics/Transform/ScaleClass.h"

struct MessageData;
struct MessageIdentifier;

// A game object's place in the scene: rotation, position and scale relative
// to a parent, and the ordered child transforms. The local-to-world matrix is
// read far more often than anything changes, so it is cached per transform
// and rebuilt from the nearest ancestor whose cache is still valid.
// Aligned to 16 bytes so the cached matrix suits vector loads.
class alignas(16) Transform : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 4;
    static constexpr const char* kClassName = "Transform";
    static constexpr bool kIsAbstract = false;

    // The change mask that "OnTransformChanged" carries.
    enum ChangeMask
    {
        ChangedPosition = 1,
        ChangedRotation = 2,
        ChangedScale = 8,
        ChangedByAnimatedPhysics = 16,
        ChangedParent = 32
    };

    // SetParent flags.
    enum SetParentOption
    {
        kWorldPositionStays = 1
    };

    using ChildList = std::vector<ImmediatePtr<Transform>, STLAllocator<ImmediatePtr<Transform>>>;

    Transform(MemLabelId label, ObjectCreationMode mode);
    ~Transform() override;

    void FinishLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    int GetSupportedMessages() override;

    // Local values.
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    int GetLocalScaleClass() const { return m_InternalLocalScaleClass; }
    Vector3f GetLocalEulerAngles() const;

    // World-space reads, computed up the parent chain.
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    int GetPositionAndRotationWithScaleClass(Vector3f& position, Quaternionf& rotation) const;
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    Vector3f TransformPointRelative(const Vector3f& basePoint, const Vector3f& localPoint) const;

    // Returns the world scale class that belongs to the matrix.
    int GetLocalToWorldMatrix(Matrix4x4f& matrix) const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    int GetWorldScaleMatrix(Matrix4x4f& matrix) const;
    // For renderers that treat non-uniform scale apart: matrix gets the world
    // matrix without that scale, scaleDelta the scale that was left out.
    int CalculateTransformMatrixScaleDelta(Matrix4x4f& matrix, Matrix4x4f& scaleDelta, float& uniformScale) const;
    Matrix3x3f GetWorldRotationAndScale() const;
    Matrix3x3f GetWorldScale3x3() const;
    Vector3f GetLossyScale() const;

    // Writes; each notifies the hierarchy unless it says silently.
    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalRotationSafe(const Quaternionf& rotation);
    void SetLocalEulerAngles(const Vector3f& degrees);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    void SetPosition(const Vector3f& position);
    void SetPositionRelative(const Vector3f& basePoint, const Vector3f& localPoint);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationSafe(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetWorldRotationAndScale(const Matrix3x3f& rotationAndScale);
    void RotateAroundLocal(const Vector3f& axis, float radians);
    void RotateAround(const Vector3f& worldAxis, float radians);
    // For physics writing poses back: the caches stay as they were until the
    // next notifying change.
    void SetPositionSilently(const Vector3f& position);
    void SetPositionAndRotationSilently(const Vector3f& position, const Quaternionf& rotation);

    // Hierarchy. A parent that no longer resolves reads as none.
    Transform* GetParent() const { return m_Father.Resolve(); }
    int GetChildrenCount() const { return static_cast<int>(m_Children.size()); }
    // Null when the child cannot be resolved.
    Transform* GetChild(int index) const { return m_Children[index].Resolve(); }
    Transform& GetRoot();
    int GetDepth() const;
    bool IsChildOf(const Transform& other) const;
    // The child's entry, or ChildrenEnd().
    ChildList::iterator FindChildEntry(const Transform* child);
    ChildList::iterator ChildrenEnd() { return m_Children.end(); }
    // Leaves the parent reference as it is: destruction unlinks first.
    void RemoveFromParentChildren();
    // False (and nothing changes) for a destroying game object or a cycle.
    bool SetParent(Transform* newParent, int flags = kWorldPositionStays);
    // For a clone that is not yet complete: appends a child entry and, unless
    // the entry is empty, makes this the child's parent. Nothing is notified
    // and no cache touched; the clones' awake does that once all are linked.
    void AppendChildForClone(Transform* child);

    Transform* FindChildByPath(const char* path);
    void BroadcastMessageToHierarchy(const MessageIdentifier& message, MessageData& data);
    void SendTransformChanged(int mask);
    void InvalidateCachesRecursive();

    int NormalizeScaleClass(int scaleClass) const;
    int ResolveOddNegativeScale(int scaleClass) const;
    // Animation writes the local scale in place and then asks for this.
    void UpdateScaleClass();

private:
    Matrix4x4f GetLocalMatrix() const;
    // The parent's world rotation, identity for a root.
    Quaternionf GetParentRotation() const;
    Vector3f WorldToParentSpace(const Vector3f& position) const;
    void StoreLocalPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    int CalculateCachedMatrixWalking() const;
    void CacheMatrix(const Matrix4x4f& matrix, int rawScaleClass) const;
    Transform* FindDescendantByRelativePath(const char* path);

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    mutable Matrix4x4f m_CachedLocalToWorld;
    mutable std::uint8_t m_CachedWorldScaleClass = ScaleNone;
    mutable bool m_HasCachedMatrix = false;
    std::uint8_t m_InternalLocalScaleClass = ScaleNone;
    ChildList m_Children{STLAllocator<ImmediatePtr<Transform>>(kMemTransform)};
    ImmediatePtr<Transform> m_Father;
};

// Scene search over the active game objects; a leading '/' matches roots only.
Transform* FindTransformByPath(const char* path);
