/*
 * Declares the shape settings together with the runtime state built from them. Transfer stores the
 * settings: type, dimensions, placement, mesh reference and random direction flag. The mesh data,
 * triangle table, generator and list node are not stored, so AwakeFromLoad must set them up after
 * a read. Setters write values as given, and CheckConsistency brings them into range.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Graphics/ParticleSystem/ParticleMeshAccess.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Utilities/XorShiftRandom.h"
#include "Runtime/Utilities/dynamic_array.h"

class Object;
struct ParticleSystemParticles;
struct ParticleSystemReadOnlyState;

// The order matters: CheckConsistency and SampleShape treat values up to kShapeHemisphereShell as
// spheres and anything above kShapeBox as a mesh. The numbers are stored by Transfer, so changing
// them would alter the meaning of saved data.
enum ParticleSystemShapeType
{
    kShapeSphere = 0,
    kShapeSphereShell = 1,
    kShapeHemisphere = 2,
    kShapeHemisphereShell = 3,
    kShapeCone = 4,
    kShapeBox = 5,
    kShapeMesh = 6
};

// Vertex placement needs only positions, while edge and triangle placement need a non-empty
// triangle table.
enum ParticleSystemMeshPlacement
{
    kPlacementVertex = 0,
    kPlacementEdge = 1,
    kPlacementTriangle = 2
};

// The class a shape's mesh reference names.
struct ParticleShapeMesh
{
    static constexpr int kClassID = 43;
    static constexpr const char* kClassName = "Mesh";
};

// Places new particles on a shape and gives them their direction.
class ShapeModule final : public ParticleSystemModule
{
public:
    DECLARE_PARTICLE_MODULE(ShapeModule)
    // owner: the system that hears the mesh's messages.
    explicit ShapeModule(Object* owner) : ParticleSystemModule(true), m_MeshUser(owner) {}
    // Leaves the mesh's user list so that it holds no node of a destroyed module.
    ~ShapeModule() override { m_MeshUser.Unlink(); }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    void CheckConsistency() override;
    bool IsProcedural() const override { return true; }

    // Seeds the generator (a stored seed of 0 takes the next value of this
    // module kind's own counter), resolves the mesh, joins its user list and
    // builds the triangle table.
    void AwakeFromLoad(const ParticleSystemReadOnlyState& roState);
    // Positions and directions of particles [first, count); while disabled nothing.
    void Start(ParticleSystemParticles& particles, const Matrix4x4f& matrix, std::size_t first);

    // Both callbacks act on the cached data only and leave the settings as they are.
    void OnMeshDeleted();
    void OnMeshModified();

    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; }
    int GetPlacementMode() const { return m_PlacementMode; }
    void SetPlacementMode(int mode) { m_PlacementMode = mode; }
    void SetRadius(float radius) { m_Radius = radius; }
    float GetRadius() const { return m_Radius; }
    void SetAngle(float degrees) { m_Angle = degrees; }
    float GetAngle() const { return m_Angle; }
    void SetBoxSize(const Vector3f& size) { m_BoxX = size.x, m_BoxY = size.y, m_BoxZ = size.z; }
    Vector3f GetBoxSize() const { return Vector3f(m_BoxX, m_BoxY, m_BoxZ); }
    void SetRandomDirection(bool random) { m_RandomDirection = random; }
    // Changes the reference only. The cached mesh, table and user list still belong to the
    // previous mesh until AwakeFromLoad runs.
    void SetMesh(int meshInstanceID) { m_Mesh.SetInstanceID(meshInstanceID); }
    int GetMesh() const { return m_Mesh.GetInstanceID(); }
    bool HasCachedMesh() const { return m_HasMesh; }
    float GetTotalArea() const { return m_TotalArea; }
    XorShiftRandom& GetRandom() { return m_Random; }

private:
    // One table entry: the area serves as its weight in the random pick, and the indices point
    // into the positions, normals and colors of m_MeshData.
    struct Triangle
    {
        float area;
        std::uint16_t indices[3];
    };
    struct Sample
    {
        Vector3f position;
        // Not necessarily of unit length; Start normalizes it before applying the speed.
        Vector3f direction;
        ColorRGBA32 color;
    };

    // False when the shape has nothing to sample.
    bool SampleShape(Sample& out);
    // Fails without a cached mesh or positions, and for edge or triangle placement also when the
    // table is empty.
    bool SampleMesh(Sample& out);
    const Triangle& PickTriangle();
    void BuildTriangleTable();

    int m_Type = kShapeCone;
    float m_Radius = 1.0f;
    float m_Angle = 25.0f;
    float m_BoxX = 1.0f;
    float m_BoxY = 1.0f;
    float m_BoxZ = 1.0f;
    int m_PlacementMode = kPlacementVertex;
    PPtr<ParticleShapeMesh> m_Mesh;
    bool m_RandomDirection = false;

    // True only while m_MeshData holds a successful lookup; a set m_Mesh alone does not imply it.
    bool m_HasMesh = false;
    ParticleSampleMesh m_MeshData;
    dynamic_array<Triangle> m_Triangles;
    // Sum of the areas in m_Triangles; both must be rebuilt together or the pick loses its
    // proportions.
    float m_TotalArea = 0.0f;
    IntrusiveListNode<Object> m_MeshUser;
    // Advances with each sample, so results depend on how many particles were started before.
    XorShiftRandom m_Random;
};

template <class TransferFunction> void ShapeModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    transfer.Transfer(m_Type, "type");
    transfer.Transfer(m_Radius, "radius");
    transfer.Transfer(m_Angle, "angle");
    transfer.Transfer(m_BoxX, "boxX");
    transfer.Transfer(m_BoxY, "boxY");
    transfer.Transfer(m_BoxZ, "boxZ");
    transfer.Transfer(m_PlacementMode, "placementMode");
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_RandomDirection, "randomDirection");
    // Pads the stream after the trailing bool so that whatever follows starts aligned.
    transfer.Align();
}
