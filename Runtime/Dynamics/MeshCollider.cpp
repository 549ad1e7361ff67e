/*
 * Turns a mesh into a kit collision shape and keeps that shape in step with the settings. Create
 * drops the old shape, CookMesh picks a shared or a private kit mesh, and CreateWithMesh wraps it
 * in a convex or triangle descriptor for the base class. m_UsesSharedCookedMesh records who owns
 * the current kit mesh, so it has to stay unchanged until Cleanup has dealt with that mesh.
 * m_CurrentMeshID records the mesh last built from, which lets a repeated assignment skip the
 * cooking.
 */
#include "Runtime/Dynamics/MeshCollider.h"

#include "External/physicskit/Actor.h"
#include "External/physicskit/MeshShapes.h"
#include "External/physicskit/SDK.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/KitPose.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/MeshRendererAccess.h"
#include "Runtime/Graphics/Transform/ScaleClass.h"
#include "Runtime/Graphics/Transform/Transform.h"

namespace {

constexpr int kMeshFilterClassID = 33;

std::uint32_t ShapeMeshFlags(physicskit::Shape& shape)
{
    // The shape has to be a convex or a triangle mesh: whatever is not convex is used as a
    // triangle mesh without a null check.
    if (physicskit::ConvexShape* convex = shape.isConvexMesh())
    {
        physicskit::ConvexShapeDesc desc;
        convex->saveToDesc(desc);
        return desc.meshFlags;
    }
    physicskit::TriangleMeshShapeDesc desc;
    shape.isTriangleMesh()->saveToDesc(desc);
    return desc.meshFlags;
}

void OnDidModifyMeshDelete(Object* receiver, int, MessageData&)
{
    // The cast holds because the handler is registered under this class's own ID.
    static_cast<MeshCollider*>(receiver)->Cleanup();
}

}  // namespace

IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)

void MeshCollider::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnDidModifyMeshDelete, &OnDidModifyMeshDelete);
}

MeshCollider::~MeshCollider()
{
    // A virtual call in a destructor runs this class's version, while the mesh fields it needs
    // still exist.
    Cleanup();
}

void MeshCollider::Reset()
{
    Super::Reset();
    GameObject* gameObject = GetGameObject();
    Component* filter = gameObject != nullptr ? gameObject->QueryComponent(kMeshFilterClassID) : nullptr;
    if (filter != nullptr && m_Mesh.GetInstanceID() == 0)
    {
        m_Mesh.SetInstanceID(GetMeshRendererAccess().GetSharedMesh(*filter));
        if (m_Mesh.GetInstanceID() != 0 && IsActive() && GetEnabled())
            Create(nullptr);
    }
    m_SmoothSphereCollisions = false;
    m_Convex = false;
}

void MeshCollider::FinishLoad(int awakeMode)
{
    // Loading may have overwritten the fields under a live shape, so each one is compared with
    // what the shape was built from, and only a difference rebuilds it.
    if (physicskit::Shape* shape = GetShape())
    {
        if (m_Convex != (shape->isConvexMesh() != nullptr))
            SetConvex(m_Convex);
        // SetConvex may have replaced the shape or left none, so it is fetched again.
        if (physicskit::Shape* current = GetShape())
        {
            const bool smooth = (ShapeMeshFlags(*current) & physicskit::MeshShapeFlagSmoothSphereCollisions) != 0;
            if (m_SmoothSphereCollisions != smooth)
                SetSmoothSphereCollisions(m_SmoothSphereCollisions);
        }
        SetSharedMesh(m_Mesh.GetInstanceID());
    }
    Super::FinishLoad(awakeMode);
}

void MeshCollider::SetSharedMesh(int meshInstanceID)
{
    // Compares with the mesh last built from, not with m_Mesh: FinishLoad passes m_Mesh's own ID,
    // which would always match itself and hide a newly loaded mesh.
    if (meshInstanceID == m_CurrentMeshID)
        return;
    m_Mesh.SetInstanceID(meshInstanceID);
    if (IsActive() && GetEnabled())
        Create(nullptr);
}

void MeshCollider::SetConvex(bool convex)
{
    m_Convex = convex;
    if (GetShape() != nullptr)
        Create(nullptr);
}

void MeshCollider::SetSmoothSphereCollisions(bool smooth)
{
    m_SmoothSphereCollisions = smooth;
    if (GetShape() != nullptr)
        Create(nullptr);
}

MeshCollider::KitMesh MeshCollider::TakeShapeMesh() const
{
    KitMesh mesh;
    if (physicskit::Shape* shape = GetShape())
    {
        if (physicskit::ConvexShape* convex = shape->isConvexMesh())
            mesh.convex = &convex->getConvexMesh();
        else if (physicskit::TriangleMeshShape* triangles = shape->isTriangleMesh())
            mesh.triangles = &triangles->getTriangleMesh();
    }
    return mesh;
}

void MeshCollider::Cleanup()
{
    // Unlinked before the early return, because Create links the node before it knows whether a
    // shape will result.
    m_MeshUser.Unlink();
    if (GetShape() == nullptr)
        return;
    // The kit mesh is reached only through the shape, so its pointer is taken before the base
    // class cleans up, and a private mesh is released after that.
    const KitMesh mesh = TakeShapeMesh();
    Super::Cleanup();
    if (!m_UsesSharedCookedMesh)
        ReleasePrivateMesh(mesh);
}

void MeshCollider::ReleasePrivateMesh(const KitMesh& mesh)
{
    physicskit::SDK* sdk = GetDynamicsSDK();
    if (sdk == nullptr)
        return;
    if (mesh.convex != nullptr)
        sdk->releaseConvexMesh(*mesh.convex);
    if (mesh.triangles != nullptr)
        sdk->releaseTriangleMesh(*mesh.triangles);
}

void MeshCollider::ReCreate()
{
    if (GetShape() == nullptr)
        return;
    // Calls the base cleanup, not this class's own, so the kit mesh survives, the mesh user stays
    // linked and the ownership flag still fits the reused mesh.
    const KitMesh mesh = TakeShapeMesh();
    Super::Cleanup();
    CreateWithMesh(mesh, nullptr);
}

MeshCollider::KitMesh MeshCollider::CookMesh(int meshInstanceID)
{
    PhysicsMeshAccess& meshes = GetPhysicsMeshAccess();
    Matrix4x4f scale;
    const int scaleClass = GetTransform().GetWorldScaleMatrix(scale);
    KitMesh mesh;
    // Sharing needs both an unscaled transform and up-to-date shared meshes. A collider scaled by
    // (2, 2, 2) therefore gets a private mesh, as does an unscaled one whose shared meshes are out
    // of date.
    m_UsesSharedCookedMesh =
        (scaleClass & (ScaleUniform | ScaleNonUniform)) == 0 && !meshes.AreSharedPhysicsMeshesOutOfDate(meshInstanceID);
    if (m_UsesSharedCookedMesh)
    {
        if (m_Convex)
            mesh.convex = meshes.GetSharedConvexMesh(meshInstanceID);
        else
            mesh.triangles = meshes.GetSharedTriangleMesh(meshInstanceID);
    }
    else if (m_Convex)
    {
        mesh.convex = meshes.CreateConvexMesh(meshInstanceID, scale, scaleClass);
    }
    else
    {
        mesh.triangles = meshes.CreateTriangleMesh(meshInstanceID, scale, scaleClass);
    }
    return mesh;
}

void MeshCollider::Create(Rigidbody* ignoreBody)
{
    // Has to come before CookMesh, which overwrites the ownership flag that Cleanup reads for the
    // old mesh.
    if (GetShape() != nullptr)
        Cleanup();
    PhysicsMeshAccess& meshes = GetPhysicsMeshAccess();
    const int meshID = m_Mesh.GetInstanceID();
    if (meshID == 0 || !meshes.MeshExists(meshID))
    {
        // With 0 recorded, a later SetSharedMesh with a real ID is not taken for a repeat.
        m_CurrentMeshID = 0;
        return;
    }
    // Recorded before the checks for an empty mesh and failed cooking, so assigning the same ID
    // again does not retry.
    m_CurrentMeshID = meshID;
    if (meshes.GetVertexCount(meshID) == 0 || meshes.GetIndexCount(meshID) == 0)
        return;
    const KitMesh mesh = CookMesh(meshID);
    if (mesh.convex == nullptr && mesh.triangles == nullptr)
        return;
    meshes.AddMeshUser(meshID, m_MeshUser);
    CreateWithMesh(mesh, ignoreBody);
    // A private mesh no shape took would be lost.
    if (GetShape() == nullptr && !m_UsesSharedCookedMesh)
        ReleasePrivateMesh(mesh);
}

void MeshCollider::CreateWithMesh(const KitMesh& mesh, Rigidbody* ignoreBody)
{
    // At most one pointer of the KitMesh is set; with neither set, no shape is made.
    const std::uint32_t flags = m_SmoothSphereCollisions ? physicskit::MeshShapeFlagSmoothSphereCollisions : 0u;
    if (mesh.convex != nullptr)
    {
        physicskit::ConvexShapeDesc desc;
        desc.meshData = mesh.convex;
        desc.meshFlags = flags;
        FinalizeCreate(desc, true, ignoreBody);
    }
    else if (mesh.triangles != nullptr)
    {
        physicskit::TriangleMeshShapeDesc desc;
        desc.meshData = mesh.triangles;
        desc.meshFlags = flags;
        desc.meshPagingMode = 0;
        FinalizeCreate(desc, true, ignoreBody);
    }
}

void MeshCollider::ScaleChanged()
{
    Create(nullptr);
}

void MeshCollider::TransformChanged(int changeMask)
{
    // Setters re-create a mesh shape, so only a scale change moves the mass.
    ApplyTransformChange(changeMask, Transform::ChangedScale);
}
