/*
 * Holds an object's position, rotation and scale relative to its parent, and derives world values
 * by walking up the parent links. World matrices are computed on demand and cached in each
 * transform, together with bits that tell how the chain scales. The ordinary setters store a local
 * value and then call SendTransformChanged, which drops the caches and notifies components down
 * the tree; the silent ones only store. Handlers run inside those calls and may destroy
 * transforms, so code that goes on afterwards checks that this one is still alive. Path lookups
 * walk the same links by name.
 */
#include "Runtime/Graphics/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectError.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Geometry/Rotation.h"

namespace
{
// Below this a scale component is treated as zero when inverted.
constexpr float kScaleInverseEpsilon = 1e-5f;
// Scales this close count as equal. A scale of 1.00005 on all axes is classed as ScaleNone, and
// GetLocalMatrix then leaves it out altogether.
constexpr float kScaleClassEpsilon = 1e-4f;
// An axis this short has no usable direction.
constexpr float kMinimumAxisSqrLength = 1e-5f;
constexpr float kDegreesToRadians = 0.017453294f;
constexpr float kRadiansToDegrees = 57.295776f;
// Fixed, so the ancestor walk of a matrix read never allocates.
constexpr int kMatrixWalkStackSize = 32;
constexpr int kMaxPathSearchNesting = 2000;
constexpr std::uint32_t kLocalValueMetaFlags = 0x800;
constexpr std::uint32_t kParentLinkMetaFlags = 0x10001;

// Masks for changes that are reported together. A new scale is reported with position and rotation
// as well.
constexpr int kChangedPositionAndRotation = Transform::ChangedPosition | Transform::ChangedRotation;
constexpr int kChangedPositionRotationScale = kChangedPositionAndRotation | Transform::ChangedScale;
constexpr int kChangedEverything = kChangedPositionRotationScale | Transform::ChangedParent;

// One counter for the whole process: path searches run on the main thread
// only, and a deep or self-referring path must not exhaust the stack.
int gPathSearchNesting = 0;

// Counts one nested search for as long as it lives, so every return path of the search gives its
// count back. Copying is disabled because a copy would subtract without having added.
class PathSearchNesting
{
public:
    PathSearchNesting() { ++gPathSearchNesting; }
    ~PathSearchNesting() { --gPathSearchNesting; }
    PathSearchNesting(const PathSearchNesting&) = delete;
    PathSearchNesting& operator=(const PathSearchNesting&) = delete;
    bool IsTooDeep() const { return gPathSearchNesting > kMaxPathSearchNesting; }
};

// Rotates with two cross products instead of building a matrix; the quaternion must have unit
// length. A quarter turn about z takes (1, 0, 0) to t = (0, 1.414, 0), and the sum (1, 1, 0) +
// (-1, 0, 0) gives (0, 1, 0).
Vector3f RotateByQuaternion(const Quaternionf& q, const Vector3f& v)
{
    const Vector3f axis(q.x, q.y, q.z);
    const Vector3f t = 2.0f * Cross(axis, v);
    return v + q.w * t + Cross(axis, t);
}

Vector3f MultiplyComponents(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z);
}

// A flattened axis has no inverse. Returning 0 instead of a huge or infinite factor maps all
// points on that axis to 0 and keeps the results finite.
float SafeScaleInverse(float scale)
{
    return std::fabs(scale) > kScaleInverseEpsilon ? 1.0f / scale : 0.0f;
}

Vector3f SafeScaleInverse(const Vector3f& scale)
{
    return Vector3f(SafeScaleInverse(scale.x), SafeScaleInverse(scale.y), SafeScaleInverse(scale.z));
}

// A NaN difference counts as not close.
bool IsScaleClose(float a, float b)
{
    return std::fabs(a - b) < kScaleClassEpsilon;
}

// A quaternion holds half the angle. The axis must have unit length, or the result won't have it
// either.
Quaternionf AxisAngleQuaternion(const Vector3f& unitAxis, float radians)
{
    const float sine = std::sin(radians * 0.5f);
    return Quaternionf(unitAxis.x * sine, unitAxis.y * sine, unitAxis.z * sine, std::cos(radians * 0.5f));
}

// Scales whole rows, translation column included, which equals multiplying by a scale matrix from
// the left. An inverse needs this, because there the scale is undone last.
void ScaleMatrixRows(Matrix4x4f& matrix, const Vector3f& scale)
{
    for (int column = 0; column < 4; ++column)
    {
        matrix.Get(0, column) *= scale.x;
        matrix.Get(1, column) *= scale.y;
        matrix.Get(2, column) *= scale.z;
    }
}

void ClearTranslation(Matrix4x4f& matrix)
{
    // Elements are stored column by column, so 12 to 14 are the x, y and z of the fourth column.
    matrix[12] = 0.0f;
    matrix[13] = 0.0f;
    matrix[14] = 0.0f;
}

float FiniteOrZero(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}
} // namespace

Transform::Transform(MemLabelId label, ObjectCreationMode mode) : Component(label, mode)
{
}

Transform::~Transform()
{
}

template <class TransferFunction> void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", kLocalValueMetaFlags);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", kLocalValueMetaFlags);
    transfer.Transfer(m_LocalScale, "m_LocalScale", kLocalValueMetaFlags);
    // The class isn't stored with the data, so it is derived again from the scale. This comes
    // before the early return below so that it also happens when the links are skipped.
    UpdateScaleClass();
    if ((transfer.GetFlags() & kSkipHierarchyLinks) != 0)
        return;
    transfer.Transfer(m_Children, "m_Children", kHierarchyLinkMetaFlags);
    transfer.Transfer(m_Father, "m_Father", kParentLinkMetaFlags);
}

IMPLEMENT_OBJECT_SERIALIZE(Transform)

void Transform::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    // Cached matrices below this transform were built from its former values, so the whole subtree
    // drops them.
    InvalidateCachesRecursive();
    // Components are told only when the values did not come from disk.
    if ((awakeMode & kDidLoadFromDisk) == 0)
    {
        UpdateScaleClass();
        SendTransformChanged(kChangedPositionRotationScale);
    }
}

void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf::identity;
    m_LocalPosition = Vector3f::zero;
    m_LocalScale = Vector3f::one;
    UpdateScaleClass();
    // Parent and children are left as they are; only the local values return to their defaults.
    SendTransformChanged(kChangedEverything);
}

void Transform::CheckConsistency()
{
    Super::CheckConsistency();
    float* values[] = {&m_LocalRotation.x, &m_LocalRotation.y, &m_LocalRotation.z, &m_LocalRotation.w,
                       &m_LocalPosition.x, &m_LocalPosition.y, &m_LocalPosition.z, &m_LocalScale.x,
                       &m_LocalScale.y,    &m_LocalScale.z};
    // Has to run before the normalisation, since one NaN or infinite component would spread to all
    // four.
    for (float* value : values)
        *value = FiniteOrZero(*value);
    m_LocalRotation = QuaternionNormalizeSafe(m_LocalRotation);
    // The class must describe the repaired scale, not the one read.
    UpdateScaleClass();

    Transform* parent = GetParent();
    // The two directions of the link must agree. Here the child's own parent pointer wins, and a
    // missing entry is added to the parent's list.
    if (parent != nullptr && parent->FindChildEntry(this) == parent->ChildrenEnd())
        parent->m_Children.push_back(this);

    // The index moves on only when an entry is kept, because erasing one brings the next entry to
    // the same place.
    for (std::size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i].Resolve();
        if (child == nullptr)
            QUORVA_OBJECT_ERROR("CheckConsistency: Transform child can't be loaded", this);
        else if (child->GetParent() != this)
            QUORVA_OBJECT_ERROR("CheckConsistency: Transform child has another parent", child);
        else
        {
            ++i;
            continue;
        }
        m_Children.erase(m_Children.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// SendTransformChanged tests this bit on the owner, so objects without an interested component are
// spared the message.
int Transform::GetSupportedMessages()
{
    GameObject* owner = GetGameObject();
    return owner != nullptr && owner->WillHandleMessage(kOnTransformChanged) ? GameObject::kSupportsTransformChanged : 0;
}

void Transform::UpdateScaleClass()
{
    const Vector3f& s = m_LocalScale;
    // Scale (2, 2, 2) is ScaleUniform and (1, 1, 3) ScaleNonUniform, while (1, 1, -1) and (-1, -1,
    // -1) both give ScaleNonUniform | ScaleOddNegative. The last bit is only a candidate for
    // mirroring at this stage; NormalizeScaleClass settles it for world values.
    if (!IsScaleClose(s.x, s.y) || !IsScaleClose(s.y, s.z))
    {
        const bool mirrors = s.x <= 0.0f || s.y <= 0.0f || s.z <= 0.0f;
        m_InternalLocalScaleClass = mirrors ? ScaleNonUniform | ScaleOddNegative : ScaleNonUniform;
    }
    else if (IsScaleClose(s.x, 1.0f))
        m_InternalLocalScaleClass = ScaleNone;
    else
        m_InternalLocalScaleClass = s.x > 0.0f ? ScaleUniform : ScaleNonUniform | ScaleOddNegative;
}

int Transform::NormalizeScaleClass(int scaleClass) const
{
    // One non-uniform scale in the chain makes the whole chain non-uniform, so the weaker bit is
    // dropped.
    if ((scaleClass & ScaleNonUniform) != 0)
        scaleClass &= ~ScaleUniform;
    // Finding the true signs costs further walks up the chain, so it is done only when some scale
    // was zero or negative.
    if ((scaleClass & ScaleOddNegative) != 0)
        scaleClass = ResolveOddNegativeScale(scaleClass);
    return scaleClass;
}

// Mirroring on two axes amounts to a rotation, so only an odd count mirrors. World scale (-1, -1,
// 1) has two negatives and loses the bit, while (-1, 1, 1) keeps it.
int Transform::ResolveOddNegativeScale(int scaleClass) const
{
    const Vector3f lossy = GetLossyScale();
    const int negatives = (lossy.x < 0.0f) + (lossy.y < 0.0f) + (lossy.z < 0.0f);
    return negatives % 2 == 0 ? scaleClass & ~ScaleOddNegative : scaleClass;
}

Matrix4x4f Transform::GetLocalMatrix() const
{
    Matrix4x4f matrix;
    // Skipping the scale is cheaper, and ScaleNone guarantees that it is 1 within the class
    // tolerance.
    if (m_InternalLocalScaleClass == ScaleNone)
        matrix.SetTR(m_LocalPosition, m_LocalRotation);
    else
        matrix.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    return matrix;
}

Vector3f Transform::GetLocalEulerAngles() const
{
    return QuaternionToEuler(QuaternionNormalizeSafe(m_LocalRotation)) * kRadiansToDegrees;
}

Vector3f Transform::GetPosition() const
{
    // Carries the position outwards one ancestor at a time: scale, rotate, then translate. With a
    // parent at (10, 0, 0), unrotated and scaled by 2, a local (3, 0, 0) ends at (16, 0, 0). No
    // matrix is built and the cache is neither read nor filled.
    Vector3f position = m_LocalPosition;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
        position = RotateByQuaternion(a->m_LocalRotation, MultiplyComponents(a->m_LocalScale, position)) + a->m_LocalPosition;
    return position;
}

Quaternionf Transform::GetRotation() const
{
    Quaternionf rotation = m_LocalRotation;
    // Each ancestor multiplies from the left because its rotation applies after those below it.
    // Scale plays no part, so mirroring isn't reflected in the result.
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
        rotation = a->m_LocalRotation * rotation;
    return rotation;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    GetPositionAndRotationWithScaleClass(position, rotation);
}

int Transform::GetPositionAndRotationWithScaleClass(Vector3f& position, Quaternionf& rotation) const
{
    position = m_LocalPosition;
    rotation = m_LocalRotation;
    int scaleClass = m_InternalLocalScaleClass;
    // Gathers all three results in one walk. The class bits are collected raw and settled once at
    // the end.
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        position = RotateByQuaternion(a->m_LocalRotation, MultiplyComponents(a->m_LocalScale, position)) + a->m_LocalPosition;
        rotation = a->m_LocalRotation * rotation;
        scaleClass |= a->m_InternalLocalScaleClass;
    }
    return NormalizeScaleClass(scaleClass);
}

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f result = point;
    // Starts at this transform and not at the parent, because the point lies in this one's own
    // space and is subject to its scale too.
    for (const Transform* a = this; a != nullptr; a = a->GetParent())
        result = RotateByQuaternion(a->m_LocalRotation, MultiplyComponents(a->m_LocalScale, result)) + a->m_LocalPosition;
    return result;
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    Vector3f result = point;
    // The outermost ancestor has to be undone first, hence the recursion before the local step.
    // Each level then reverses TransformPoint: subtract the position, rotate back, divide by the
    // scale.
    if (const Transform* parent = GetParent())
        result = parent->InverseTransformPoint(result);
    result = RotateByQuaternion(Conjugate(m_LocalRotation), result - m_LocalPosition);
    if (m_InternalLocalScaleClass != ScaleNone)
        result = MultiplyComponents(result, SafeScaleInverse(m_LocalScale));
    return result;
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    // Uses the rotation alone, so a direction keeps its length under any scale and isn't moved by
    // the position.
    return RotateByQuaternion(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateByQuaternion(Conjugate(GetRotation()), direction);
}

Vector3f Transform::TransformPointRelative(const Vector3f& basePoint, const Vector3f& localPoint) const
{
    // The difference is the local offset with the world rotation and scale applied, which is then
    // attached to basePoint instead of to this transform's position.
    return basePoint + (TransformPoint(localPoint) - GetPosition());
}

void Transform::CacheMatrix(const Matrix4x4f& matrix, int rawScaleClass) const
{
    m_CachedLocalToWorld = matrix;
    // Settling the bits here can't recurse into the cache, since the lossy scale is computed from
    // the local values and reads no cached matrix.
    m_CachedWorldScaleClass = static_cast<std::uint8_t>(NormalizeScaleClass(rawScaleClass));
    m_HasCachedMatrix = true;
}

// Returns the cached matrix, filling it first when needed. The fill also caches the stale
// ancestors it passes, so siblings read afterwards can start from their parent's matrix.
int Transform::GetLocalToWorldMatrix(Matrix4x4f& matrix) const
{
    if (!m_HasCachedMatrix)
    {
        // Collect the transforms whose caches are stale, nearest first, up to
        // an ancestor whose cache can be built on.
        const Transform* stale[kMatrixWalkStackSize];
        int staleCount = 0;
        int inheritedClass = 0;
        for (const Transform* t = this;;)
        {
            stale[staleCount++] = t;
            const Transform* parent = t->GetParent();
            if (parent == nullptr)
                break;
            if (parent->m_HasCachedMatrix)
            {
                inheritedClass = parent->m_CachedWorldScaleClass;
                break;
            }
            // The array is nearly full, so the parent computes its matrix in a separate walk that
            // needs no stack. It has a valid cache afterwards, just like the case above.
            if (staleCount == kMatrixWalkStackSize - 1)
            {
                inheritedClass = parent->CalculateCachedMatrixWalking();
                break;
            }
            t = parent;
        }

        int runningClass = inheritedClass;
        // Goes from the farthest ancestor down to this transform. Each entry multiplies by its
        // parent's cached matrix, which is valid only because the parent was handled just before.
        for (int i = staleCount - 1; i >= 0; --i)
        {
            const Transform& entry = *stale[i];
            // The bits accumulate on the way down, and CacheMatrix settles them separately for
            // each entry.
            runningClass |= entry.m_InternalLocalScaleClass;
            Matrix4x4f world = entry.GetLocalMatrix();
            if (const Transform* parent = entry.GetParent())
                MultiplyMatrices3x4(parent->m_CachedLocalToWorld, world, world);
            entry.CacheMatrix(world, runningClass);
        }
    }
    matrix = m_CachedLocalToWorld;
    return m_CachedWorldScaleClass;
}

// For chains deeper than the walk stack: multiplies up to the nearest valid
// cache without remembering the transforms in between.
int Transform::CalculateCachedMatrixWalking() const
{
    if (m_HasCachedMatrix)
        return m_CachedWorldScaleClass;
    Matrix4x4f world = GetLocalMatrix();
    int rawClass = m_InternalLocalScaleClass;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        // A valid cache already contains everything above it, so the walk can end here.
        if (a->m_HasCachedMatrix)
        {
            MultiplyMatrices3x4(a->m_CachedLocalToWorld, world, world);
            rawClass |= a->m_CachedWorldScaleClass;
            break;
        }
        MultiplyMatrices3x4(a->GetLocalMatrix(), world, world);
        rawClass |= a->m_InternalLocalScaleClass;
    }
    CacheMatrix(world, rawClass);
    // Returns the unsettled bits, which the caller goes on combining with those of the transforms
    // below.
    return rawClass;
}

// Built by recursion on every call and not cached. The parent's inverse stands on the right
// because it acts on a world point first; the local translation, rotation and scale are undone
// after it.
Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f matrix;
    matrix.SetTRInverse(m_LocalPosition, m_LocalRotation);
    if (m_InternalLocalScaleClass != ScaleNone)
        ScaleMatrixRows(matrix, SafeScaleInverse(m_LocalScale));
    if (const Transform* parent = GetParent())
        MultiplyMatrices3x4(matrix, parent->GetWorldToLocalMatrix(), matrix);
    return matrix;
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    // Scale is missing only from the axes: the position still includes the effect of the
    // ancestors' scales.
    GetPositionAndRotation(position, rotation);
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    return matrix;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f matrix;
    matrix.SetTRInverse(position, rotation);
    return matrix;
}

int Transform::GetWorldScaleMatrix(Matrix4x4f& matrix) const
{
    Matrix4x4f world;
    const int scaleClass = GetLocalToWorldMatrix(world);
    // Without a scale bit the answer is the identity, and the products below are spared.
    if ((scaleClass & (ScaleUniform | ScaleNonUniform)) == 0)
    {
        matrix.SetIdentity();
        return scaleClass;
    }
    // Removing world rotation and position from the full matrix leaves the scale, including any
    // shear from rotated children of unevenly scaled parents.
    MultiplyMatrices3x4(GetWorldToLocalMatrixNoScale(), world, matrix);
    // Both matrices share the same world position, so whatever is left here is rounding.
    ClearTranslation(matrix);
    return scaleClass;
}

// Splits the world transform in one of two ways. A chain without uneven scale returns the full
// matrix, an identity scaleDelta and the scale factor. Any other returns a matrix without scale,
// with the scale in scaleDelta and a factor of 1.
int Transform::CalculateTransformMatrixScaleDelta(Matrix4x4f& matrix, Matrix4x4f& scaleDelta,
                                                  float& uniformScale) const
{
    matrix = GetLocalMatrix();
    uniformScale = m_LocalScale.x;
    int scaleClass = m_InternalLocalScaleClass;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
    {
        MultiplyMatrices3x4(a->GetLocalMatrix(), matrix, matrix);
        // The x components are enough while the chain is uniform: scales 2 and 3 give 6. An uneven
        // chain discards the product below.
        uniformScale *= a->m_LocalScale.x;
        scaleClass |= a->m_InternalLocalScaleClass;
    }
    if ((scaleClass & ScaleNonUniform) == 0)
    {
        scaleDelta.SetIdentity();
        return scaleClass;
    }
    scaleClass = ResolveOddNegativeScale(scaleClass & ~ScaleUniform);
    // Must come before matrix is replaced, since it needs the version that still contains the
    // scale. The new matrix times scaleDelta gives the old one back.
    MultiplyMatrices3x4(GetWorldToLocalMatrixNoScale(), matrix, scaleDelta);
    ClearTranslation(scaleDelta);
    matrix = GetLocalToWorldMatrixNoScale();
    uniformScale = 1.0f;
    return scaleClass;
}

Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    Matrix3x3f world;
    QuaternionToMatrix3x3(m_LocalRotation, world);
    if (const Transform* parent = GetParent())
    {
        // The order is parent, own rotation, own scale. The local rotation is set aside because
        // world is about to hold the parent's result.
        Matrix3x3f local = world;
        world = parent->GetWorldRotationAndScale();
        MultiplyMatrix3x3InPlace(world, local);
    }
    Matrix3x3f scale;
    SetScaleMatrix3x3(scale, m_LocalScale);
    MultiplyMatrix3x3InPlace(world, scale);
    return world;
}

Matrix3x3f Transform::GetWorldScale3x3() const
{
    Matrix3x3f scale;
    // Undoing the world rotation leaves the scale along this transform's own axes, with shear in
    // the off-diagonal elements.
    QuaternionToMatrix3x3(Conjugate(GetRotation()), scale);
    MultiplyMatrix3x3InPlace(scale, GetWorldRotationAndScale());
    return scale;
}

Vector3f Transform::GetLossyScale() const
{
    const Matrix3x3f scale = GetWorldScale3x3();
    // Takes the diagonal only, so any shear is lost; hence lossy.
    return Vector3f(scale[0], scale[4], scale[8]);
}

void Transform::SetLocalPosition(const Vector3f& position)
{
    m_LocalPosition = position;
    SendTransformChanged(ChangedPosition);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    // Stored as given, without normalising. Callers that can't vouch for unit length have
    // SetLocalRotationSafe.
    m_LocalRotation = rotation;
    SendTransformChanged(ChangedRotation);
}

void Transform::SetLocalRotationSafe(const Quaternionf& rotation)
{
    SetLocalRotation(QuaternionNormalizeSafe(rotation));
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees)
{
    SetLocalRotationSafe(EulerToQuaternion(degrees * kDegreesToRadians));
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    m_LocalScale = scale;
    UpdateScaleClass();
    SendTransformChanged(kChangedPositionRotationScale);
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    m_LocalPosition = position;
    m_LocalRotation = QuaternionNormalizeSafe(rotation);
    m_LocalScale = scale;
    UpdateScaleClass();
    // One notification covers all three values, so handlers don't see a half-updated transform.
    SendTransformChanged(kChangedPositionRotationScale);
}

Vector3f Transform::WorldToParentSpace(const Vector3f& position) const
{
    const Transform* parent = GetParent();
    // For a root, world space and parent space are the same.
    return parent != nullptr ? parent->InverseTransformPoint(position) : position;
}

Quaternionf Transform::GetParentRotation() const
{
    const Transform* parent = GetParent();
    return parent != nullptr ? parent->GetRotation() : Quaternionf::identity;
}

void Transform::SetPosition(const Vector3f& position)
{
    SetLocalPosition(WorldToParentSpace(position));
}

void Transform::SetPositionRelative(const Vector3f& basePoint, const Vector3f& localPoint)
{
    // Moves the transform to the point that TransformPointRelative returns for the same arguments.
    SetPosition(basePoint + TransformPoint(localPoint) - GetPosition());
}

// Sends no message and leaves the cache flag alone. GetPosition sees the new value at once, while
// a matrix already cached stays in use until it is invalidated.
void Transform::SetPositionSilently(const Vector3f& position)
{
    m_LocalPosition = WorldToParentSpace(position);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    // World rotation is parent times local, so the parent's conjugate on the left leaves the local
    // part. This relies on unit quaternions.
    SetLocalRotation(Conjugate(GetParentRotation()) * rotation);
}

void Transform::SetRotationSafe(const Quaternionf& rotation)
{
    SetLocalRotation(QuaternionNormalizeSafe(Conjugate(GetParentRotation()) * rotation));
}

// Both values are converted through the parent alone, so neither depends on the other having been
// stored first.
void Transform::StoreLocalPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    m_LocalPosition = WorldToParentSpace(position);
    m_LocalRotation = QuaternionNormalizeSafe(Conjugate(GetParentRotation()) * rotation);
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    StoreLocalPositionAndRotation(position, rotation);
    SendTransformChanged(kChangedPositionAndRotation);
}

void Transform::SetPositionAndRotationSilently(const Vector3f& position, const Quaternionf& rotation)
{
    StoreLocalPositionAndRotation(position, rotation);
}

// Keeps only the diagonal of what is left after the parent chain: a shear
// cannot be expressed by a local scale.
void Transform::SetWorldRotationAndScale(const Matrix3x3f& rotationAndScale)
{
    // With the own scale at 1, the next call yields the parent chain times the own rotation. Its
    // inverse times the wanted matrix is then the local scale, so the rotation must have its final
    // value before this is called.
    m_LocalScale = Vector3f::one;
    Matrix3x3f local = GetWorldRotationAndScale();
    InvertMatrix3x3(local);
    MultiplyMatrix3x3InPlace(local, rotationAndScale);
    m_LocalScale = Vector3f(local.Get(0, 0), local.Get(1, 1), local.Get(2, 2));
    UpdateScaleClass();
    SendTransformChanged(kChangedPositionRotationScale);
}

void Transform::RotateAroundLocal(const Vector3f& axis, float radians)
{
    // Leaves without changing or notifying anything. The limit is on the squared length, so axes
    // up to about 0.003 long are ignored.
    if (SqrMagnitude(axis) <= kMinimumAxisSqrLength)
        return;
    // Multiplying from the left turns about an axis given in the parent's space. Normalising keeps
    // rounding from building up over many small turns.
    m_LocalRotation = QuaternionNormalize(AxisAngleQuaternion(Normalize(axis), radians) * m_LocalRotation);
    SendTransformChanged(ChangedRotation);
}

void Transform::RotateAround(const Vector3f& worldAxis, float radians)
{
    const Vector3f localAxis = InverseTransformDirection(worldAxis);
    if (SqrMagnitude(localAxis) <= kMinimumAxisSqrLength)
        return;
    // Multiplying from the right turns about an axis in the transform's own space, which is why
    // the world axis is converted first.
    m_LocalRotation = QuaternionNormalize(m_LocalRotation * AxisAngleQuaternion(Normalize(localAxis), radians));
    SendTransformChanged(ChangedRotation);
}

Transform& Transform::GetRoot()
{
    Transform* root = this;
    while (Transform* parent = root->GetParent())
        root = parent;
    return *root;
}

int Transform::GetDepth() const
{
    int depth = 0;
    for (const Transform* a = GetParent(); a != nullptr; a = a->GetParent())
        ++depth;
    return depth;
}

// A transform counts as a child of itself. SetParent depends on this to refuse a transform as its
// own parent.
bool Transform::IsChildOf(const Transform& other) const
{
    for (const Transform* a = this; a != nullptr; a = a->GetParent())
    {
        if (a == &other)
            return true;
    }
    return false;
}

Transform::ChildList::iterator Transform::FindChildEntry(const Transform* child)
{
    return std::find_if(m_Children.begin(), m_Children.end(),
                        [child](const ImmediatePtr<Transform>& entry) { return entry.Resolve() == child; });
}

void Transform::RemoveFromParentChildren()
{
    Transform* parent = GetParent();
    if (parent == nullptr)
        return;
    const ChildList::iterator entry = parent->FindChildEntry(this);
    // A missing entry is tolerated, so a list that doesn't match the parent pointer does no harm
    // here.
    if (entry != parent->m_Children.end())
        parent->m_Children.erase(entry);
}

bool Transform::SetParent(Transform* newParent, int flags)
{
    GameObject* owner = GetGameObject();
    GameObject* newOwner = newParent != nullptr ? newParent->GetGameObject() : nullptr;
    if ((owner != nullptr && owner->IsDestroying()) || (newOwner != nullptr && newOwner->IsDestroying()))
        return false;
    // Attaching to a descendant would close a loop, and the walks up the parent links would then
    // never end.
    if (newParent != nullptr && newParent->IsChildOf(*this))
        return false;

    // Read before relinking, because afterwards the same calls would go through the new parent.
    Vector3f worldPosition;
    Quaternionf worldRotation;
    GetPositionAndRotation(worldPosition, worldRotation);
    const Matrix3x3f worldRotationAndScale = GetWorldRotationAndScale();

    // Finds the old list through the parent pointer, so it must run before m_Father is changed.
    RemoveFromParentChildren();
    if (newParent != nullptr)
        newParent->m_Children.push_back(this);
    m_Father = newParent;

    // Each notification below may reach a handler that destroys this transform.
    const int instanceID = GetInstanceID();
    const auto alive = [this, instanceID] { return IsObjectAlive(instanceID, this); };
    if ((flags & kWorldPositionStays) != 0)
    {
        // Rotation goes first because SetWorldRotationAndScale works out the scale from it. Each
        // setter notifies in turn, and the parent change is reported last.
        SetRotationSafe(worldRotation);
        if (alive())
            SetPosition(worldPosition);
        if (alive())
            SetWorldRotationAndScale(worldRotationAndScale);
        if (alive())
            SendTransformChanged(ChangedParent);
    }
    else
    {
        SendTransformChanged(kChangedEverything);
    }
    // Handlers above may have read matrices half way through the change.
    if (alive())
        InvalidateCachesRecursive();
    // The link was made even if a handler destroyed this transform meanwhile, so callers must not
    // take true as proof that it still exists.
    return true;
}

// Only ties the two links together: no message, no loop check, and no removal from a previous
// parent.
void Transform::AppendChildForClone(Transform* child)
{
    m_Children.push_back(child);
    if (child != nullptr)
        child->m_Father = this;
}

void Transform::SendTransformChanged(int mask)
{
    // Cleared before any handler runs, so a handler that asks for this matrix gets one built from
    // the new values.
    m_HasCachedMatrix = false;
    // Any handler below may destroy this transform, a child or an ancestor:
    // the walk stops when this one is gone.
    const int instanceID = GetInstanceID();
    if (GameObject* owner = GetGameObject())
    {
        if ((owner->GetSupportedMessages() & GameObject::kSupportsTransformChanged) != 0)
        {
            MessageData data = MessageData::FromInt(mask);
            owner->SendMessageToComponents(kOnTransformChanged, data);
            if (!IsObjectAlive(instanceID, this))
                return;
        }
    }
    for (std::size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i].Resolve();
        // A turn or scale of the parent also moves its children, so position is added for
        // everything below: ChangedRotation here arrives as rotation and position there.
        if (child != nullptr)
            child->SendTransformChanged(mask | ChangedPosition);
        if (!IsObjectAlive(instanceID, this))
            return;
        // A child destroyed during its walk has left the list; the next one
        // now stands at its place.
        if (i < m_Children.size() && m_Children[i].Resolve() == child)
            ++i;
    }
}

// Sends no messages, so no handler can alter the tree during the walk and a plain loop is enough.
void Transform::InvalidateCachesRecursive()
{
    m_HasCachedMatrix = false;
    for (std::size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i].Resolve())
            child->InvalidateCachesRecursive();
    }
}

// Delivers to the own components first and then to each child's subtree, in list order.
void Transform::BroadcastMessageToHierarchy(const MessageIdentifier& message, MessageData& data)
{
    if (GameObject* owner = GetGameObject())
        owner->SendMessageToComponents(message, data);
    for (std::size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i].Resolve())
            child->BroadcastMessageToHierarchy(message, data);
    }
}

Transform* Transform::FindChildByPath(const char* path)
{
    // A leading slash leaves this subtree and searches from the roots.
    if (path[0] == '/')
        return FindTransformByPath(path);
    return FindDescendantByRelativePath(path);
}

// Below the first segment a '/' only separates names, so "a//b" looks for a
// child of a with an empty name.
Transform* Transform::FindDescendantByRelativePath(const char* path)
{
    PathSearchNesting nesting;
    if (nesting.IsTooDeep())
        return nullptr;
    // Each test runs only if the one before it matched, so a short path isn't read past its end. A
    // name such as "..x" falls through and is looked up like any other.
    if (path[0] == '.' && path[1] == '.')
    {
        if (path[2] == '/')
        {
            Transform* parent = GetParent();
            // Consumes three characters and continues in the parent, so "../../b" climbs twice.
            // Climbing above a root finds nothing.
            return parent != nullptr ? parent->FindDescendantByRelativePath(path + 3) : nullptr;
        }
        if (path[2] == '\0')
            return GetParent();
    }
    const char* separator = std::strchr(path, '/');
    const std::size_t segmentLength = separator != nullptr ? static_cast<std::size_t>(separator - path) : std::strlen(path);
    for (std::size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i].Resolve();
        if (child == nullptr)
            continue;
        const char* name = child->GetName();
        // Comparing lengths first stops "arm" from matching a segment "armour".
        if (std::strlen(name) != segmentLength || std::memcmp(name, path, segmentLength) != 0)
            continue;
        // The first child with a matching name decides. If the rest of the path fails below it, a
        // later sibling of the same name isn't tried.
        return separator != nullptr ? child->FindDescendantByRelativePath(separator + 1) : child;
    }
    return nullptr;
}

Transform* FindTransformByPath(const char* path)
{
    const bool rootsOnly = path[0] == '/';
    if (rootsOnly)
        ++path;
    if (path[0] == '\0')
        return nullptr;
    const ActiveGameObjectLists lists = GetActiveGameObjectLists();
    // Tagged objects are searched first, so they win when both lists hold a match.
    for (GameObjectList* list : {&lists.tagged, &lists.untagged})
    {
        for (const IntrusiveListNode<GameObject>* node = list->front(); node != nullptr && node != list->end();
             node = node->GetNext())
        {
            GameObject& gameObject = *node->GetData();
            const char* name = gameObject.GetName();
            const std::size_t nameLength = std::strlen(name);
            if (std::strncmp(path, name, nameLength) != 0)
                continue;
            const char* rest = path + nameLength;
            if (*rest == '/')
                ++rest;
            Transform* transform = gameObject.QueryComponent<Transform>();
            // With a leading slash, only objects without a parent may start the path.
            if (transform == nullptr || (rootsOnly && transform->GetParent() != nullptr))
                continue;
            if (*rest == '\0' && gameObject.IsActive())
                return transform;
            Transform* found = transform->FindChildByPath(rest);
            // An inactive or missing result doesn't end the search; the next object whose name
            // fits gets its turn.
            if (found != nullptr && found->IsActive())
                return found;
        }
    }
    return nullptr;
}
