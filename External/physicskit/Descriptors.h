#pragma once

#include <cstdint>
#include <vector>

#include "External/physicskit/KitMath.h"

namespace physicskit {

class TriangleMesh;
class ConvexMesh;
class CCDSkeleton;
class ClothMesh;
class HeightField;

// Every descriptor starts from the kit's defaults written beside each field;
// callers change only what they need.

// Seven words handed to CreatePhysicsSDK. The kit has no hardware pages, no
// cooker threads and no mesh cache to size, so it keeps the words only so
// that they can be read back.
struct SDKDesc {
    std::uint32_t hwPageSize = 65536;
    std::uint32_t hwPageMax = 256;
    std::uint32_t hwConvexMax = 2048;
    std::uint32_t cookerThreadMask = 0;
    std::uint32_t flags = 0;
    std::uint32_t gpuHeapSize = 0;
    std::uint32_t meshCacheSize = 0;
};

// Flag 4 asks for a simulation thread of the kit's own: accepted and ignored,
// the kit always simulates inside the caller's simulate(). Other bits are kept.
enum SceneFlag : std::uint32_t { SceneFlagSimulateSeparateThread = 4u };

struct SceneDesc {
    Vec3 gravity;                   // no gravity until setGravity
    std::uint32_t flags = 68;       // 4 | 64
    float maxTimestep = 1.0f / 60.0f;
    std::uint32_t maxIter = 8;
    std::uint32_t timeStepMethod = 0;  // 0 fixed sub-steps, 1 variable (one step of exactly dt)
};

enum BodyFlag : std::uint32_t {
    BodyFlagDisableGravity = 1u,
    BodyFlagFrozenPosX = 2u,
    BodyFlagFrozenPosY = 4u,
    BodyFlagFrozenPosZ = 8u,
    BodyFlagFrozenRotX = 16u,
    BodyFlagFrozenRotY = 32u,
    BodyFlagFrozenRotZ = 64u,
    BodyFlagKinematic = 128u,
};

enum ActorFlag : std::uint32_t {
    ActorFlagDisableCollision = 1u,
    ActorFlagConeFriction = 32u,
};

// A body turns an actor into a dynamic one. Sleep velocities below zero mean
// "the SDK's defaults" (square roots of SDK parameters 2 and 3).
struct BodyDesc {
    Mat34 massLocalPose;
    Vec3 massSpaceInertia;          // zero: computed from the shapes
    float mass = 0.0f;              // zero: computed from the shapes and the density
    Vec3 linearVelocity;
    Vec3 angularVelocity;
    float wakeUpCounter = 0.4f;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    float maxAngularVelocity = -1.0f;  // below zero: SDK parameter 7
    float sleepLinearVelocity = -1.0f;
    float sleepAngularVelocity = -1.0f;
    std::uint32_t solverIterationCount = 4;
    std::uint32_t flags = 2304;     // bits the kit keeps but never acts on
};

enum ShapeKind {
    ShapeKindBox,
    ShapeKindSphere,
    ShapeKindCapsule,
    ShapeKindConvex,
    ShapeKindTriangleMesh,
    ShapeKindWheel,
    ShapeKindHeightField,
};

enum ShapeFlag : std::uint32_t {
    ShapeFlagTriggerOnEnter = 1u,
    ShapeFlagTriggerOnLeave = 2u,
    ShapeFlagTriggerOnStay = 4u,
    ShapeFlagTrigger = 7u,
    ShapeFlagDisableRaycasting = 0x40u,
    ShapeFlagDynamicDynamicCCD = 0x2000u,
};

enum CapsuleFlag : std::uint32_t { CapsuleFlagSwept = 1u };
enum MeshShapeFlag : std::uint32_t { MeshShapeFlagSmoothSphereCollisions = 1u };

// Common part of every shape descriptor.
struct ShapeDesc {
    explicit ShapeDesc(ShapeKind k) : kind(k) {}
    virtual ~ShapeDesc() = default;
    // False for sizes that are negative, not finite, or missing meshes.
    virtual bool isValid() const;

    ShapeKind kind;
    Mat34 localPose;
    std::uint32_t shapeFlags = 0;
    std::uint16_t group = 0;
    std::uint16_t materialIndex = 0;
    float density = 1.0f;
    float mass = -1.0f;             // below zero: from density
    CCDSkeleton* ccdSkeleton = nullptr;
    void* userData = nullptr;
};

struct BoxShapeDesc : ShapeDesc {
    BoxShapeDesc() : ShapeDesc(ShapeKindBox) {}
    bool isValid() const override;
    Vec3 dimensions;                // half extents
};

struct SphereShapeDesc : ShapeDesc {
    SphereShapeDesc() : ShapeDesc(ShapeKindSphere) {}
    bool isValid() const override;
    float radius = 1.0f;
};

// The capsule's axis is its local y; height is the length between the cap centres.
struct CapsuleShapeDesc : ShapeDesc {
    CapsuleShapeDesc() : ShapeDesc(ShapeKindCapsule) {}
    bool isValid() const override;
    float radius = 1.0f;
    float height = 1.0f;
    std::uint32_t flags = 0;
};

struct ConvexShapeDesc : ShapeDesc {
    ConvexShapeDesc() : ShapeDesc(ShapeKindConvex) {}
    bool isValid() const override;
    ConvexMesh* meshData = nullptr;
    std::uint32_t meshFlags = 0;
};

struct TriangleMeshShapeDesc : ShapeDesc {
    TriangleMeshShapeDesc() : ShapeDesc(ShapeKindTriangleMesh) {}
    bool isValid() const override;
    TriangleMesh* meshData = nullptr;
    std::uint32_t meshFlags = 0;
    std::uint32_t meshPagingMode = 0;
};

// A grid of heights on a static actor: rows run along the local x axis,
// columns along z, and sample (0, 0) lies on the actor's origin at height
// 0. Every cell is split on its diagonal from (row, column) to
// (row + 1, column + 1). Material indices are kept with the samples; no
// sample makes a hole.
struct HeightFieldShapeDesc : ShapeDesc {
    HeightFieldShapeDesc() : ShapeDesc(ShapeKindHeightField) {}
    // False without a height field, for scales that are not finite or not
    // positive (the height scale may be 0), or for material bits beyond their width.
    bool isValid() const override;
    HeightField* heightField = nullptr;
    float heightScale = 1.0f;
    float rowScale = 1.0f;
    float columnScale = 1.0f;
    std::uint16_t materialIndexHighBits = 0;  // 9 bits above the samples' 7
    std::uint16_t holeMaterial = 0;           // 7 bits
    std::uint32_t meshFlags = 0;
};

// A static actor has no body. Shapes are created in list order.
struct ActorDesc {
    Mat34 globalPose;
    const BodyDesc* body = nullptr;
    float density = 0.0f;
    std::uint32_t flags = 0;
    std::uint16_t group = 0;
    std::vector<const ShapeDesc*> shapes;
    void* userData = nullptr;
};

enum CombineMode : std::uint32_t { CombineAverage = 0, CombineMin = 1, CombineMultiply = 2, CombineMax = 3 };

enum MaterialFlag : std::uint32_t {
    MaterialFlagAnisotropic = 1u,
    MaterialFlagDisableFriction = 16u,
};

struct MaterialDesc {
    bool isValid() const;
    float dynamicFriction = 0.0f;
    float staticFriction = 0.0f;
    float restitution = 0.0f;
    float dynamicFrictionV = 0.0f;
    float staticFrictionV = 0.0f;
    Vec3 dirOfAnisotropy{1, 0, 0};
    std::uint32_t flags = 0;
    std::uint32_t frictionCombineMode = CombineAverage;
    std::uint32_t restitutionCombineMode = CombineAverage;
};

// Source data for cooking: points of 3 floats and triangles of 3 indices,
// each at its own stride in bytes. Indices are 32-bit unless flag 2 asks for 16.
enum MeshDescFlag : std::uint32_t { MeshFlagFlipNormals = 1u, MeshFlag16BitIndices = 2u };

struct SimpleTriangleMesh {
    std::uint32_t numVertices = 0;
    std::uint32_t numTriangles = 0;
    std::uint32_t pointStrideBytes = 12;
    std::uint32_t triangleStrideBytes = 12;
    const void* points = nullptr;
    const void* triangles = nullptr;
    std::uint32_t flags = 0;
};

struct TriangleMeshDesc : SimpleTriangleMesh {};

// One height-field sample, four bytes: the height, then two 7-bit material
// indices, one per triangle of the cell; bit 7 of the first is the
// tessellation flag, bit 7 of the second is unused.
struct HeightFieldSample {
    std::int16_t height = 0;
    std::uint8_t materialIndex0 = 0;
    std::uint8_t materialIndex1 = 0;
};
static_assert(sizeof(HeightFieldSample) == 4, "height-field samples are four bytes");
constexpr std::uint8_t kHeightFieldTessFlag = 0x80;
constexpr std::uint8_t kHeightFieldMaterialMask = 0x7F;

// Format 1 is the only one: HeightFieldSample. Samples are read row by row,
// sample (row, column) at (row x nbColumns + column) x sampleStride bytes,
// and copied: the block may be freed once the call returns. The vertical
// extent, thickness, edge threshold and flags are kept for reading back.
enum HeightFieldFormat : std::uint32_t { HeightFieldFormatS16TriangleMaterials = 1 };

struct HeightFieldDesc {
    // False for fewer than two rows or columns, another format, a stride
    // below four bytes, no samples or values that are not finite.
    bool isValid() const;
    std::uint32_t nbRows = 0;
    std::uint32_t nbColumns = 0;
    std::uint32_t format = HeightFieldFormatS16TriangleMaterials;
    std::uint32_t sampleStride = 0;
    const void* samples = nullptr;
    float verticalExtent = 0.0f;
    float thickness = 0.0f;
    float convexEdgeThreshold = 0.0f;
    std::uint32_t flags = 0;
};

// Convex hulls are computed from the points; triangles are not read.
enum ConvexFlag : std::uint32_t { ConvexFlagComputeConvex = 1u };
struct ConvexMeshDesc : SimpleTriangleMesh {};

// Cloth meshes address their vertices with 16-bit indices, so at most 65535.
enum ClothMeshFlag : std::uint32_t { ClothMeshTearable = 0x100u };
constexpr std::uint32_t kMaxClothVertices = 0xFFFFu;
struct ClothMeshDesc : SimpleTriangleMesh {};

// Bits 2 and 4 together hold a cloth still and out of collisions.
enum ClothFlag : std::uint32_t {
    ClothFlagPressure = 0x1u,
    ClothFlagStatic = 0x2u,
    ClothFlagDisableCollision = 0x4u,
    ClothFlagSelfCollision = 0x8u,
    ClothFlagGravity = 0x20u,
    ClothFlagBending = 0x40u,
    ClothFlagDamping = 0x100u,
    ClothFlagCollisionTwoway = 0x200u,
    ClothFlagTearable = 0x1000u,
};
enum ClothAttachmentFlag : std::uint32_t { ClothAttachmentTwoway = 1u, ClothAttachmentTearable = 2u };

// Where a cloth writes its simulated mesh after every step (in fetchResults).
// Null receivers are skipped; at most the maximum is written and the count
// written is the number actually written.
struct ClothMeshData {
    Vec3* positions = nullptr;
    Vec3* normals = nullptr;
    std::uint32_t maxVertices = 0;
    std::uint32_t* numVertices = nullptr;
    std::uint32_t* indices = nullptr;
    std::uint32_t maxIndices = 0;
    std::uint32_t* numIndices = nullptr;
    std::uint32_t* parentIndices = nullptr;
    std::uint32_t maxParentIndices = 0;
    std::uint32_t* numParentIndices = nullptr;
};

struct ClothDesc {
    bool isValid() const;
    Mat34 globalPose;
    ClothMesh* clothMesh = nullptr;
    ClothMeshData meshData;
    std::uint16_t collisionGroup = 0;
    float bendingStiffness = 1.0f;
    float stretchingStiffness = 1.0f;
    float dampingCoefficient = 0.5f;
    float thickness = 0.01f;
    float selfCollisionThickness = 0.01f;
    float density = 1.0f;
    float friction = 0.5f;
    float pressure = 1.0f;
    float tearFactor = 1.5f;
    float collisionResponseCoefficient = 0.2f;
    float attachmentResponseCoefficient = 0.2f;
    float attachmentTearFactor = 1.5f;
    void* userData = nullptr;
    std::uint32_t flags = ClothFlagGravity;
};

// Per vertex: how far it may leave its constrain position, and the bias of
// that distance along the constrain normal; the collision sphere pair keeps it
// off the skin. Sixteen bytes each.
struct ClothConstrainCoefficients {
    float maxDistance = 0;
    float maxDistanceBias = 0;
    float collisionSphereRadius = 0;
    float collisionSphereDistance = 0;
};

}  // namespace physicskit
