/*
 * Gives a terrain its physics shapes and keeps them in step with the terrain data and the
 * transform. Create builds the height-field shape over the heightmap's physics field, links the
 * collider into that heightmap's list and, while playing, adds the tree capsules. Cleanup undoes
 * all three; it runs before each rebuild, when the terrain data is swapped or reports its
 * destruction, and in the destructor. Tree actors are separate from the collider's own shape and
 * are tracked through m_TreeShapes alone.
 */
#include "Runtime/Graphics/Heightmap/TerrainCollider.h"

#include <algorithm>
#include <cmath>

#include "External/physicskit/Actor.h"
#include "External/physicskit/Descriptors.h"
#include "External/physicskit/Scene.h"
#include "External/physicskit/Shape.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectError.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Heightmap/Heightmap.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
constexpr std::uint16_t kHoleMaterial = 1;
constexpr int kMaterialIndexLowBits = 7;
constexpr float kSmallestCapsule = 0.00001f;

// The cast relies on InitializeClass registering this handler under TerrainCollider's own class
// ID. Other kinds of change leave the shapes alone.
void OnTerrainChanged(Object* receiver, int, MessageData& data)
{
    if (data.GetInt() == kTerrainDataDestroyed)
        static_cast<TerrainCollider*>(receiver)->Cleanup();
}
} // namespace

TerrainCollider::TerrainCollider(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}

// The base's destructor cannot reach the tree actors, whose shapes name this
// collider: they go here.
TerrainCollider::~TerrainCollider() { Cleanup(); }

IMPLEMENT_OBJECT_SERIALIZE(TerrainCollider)

void TerrainCollider::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTerrainChanged, &OnTerrainChanged, kIntMessageParameter);
}

TerrainData* TerrainCollider::GetTerrainData() const { return m_TerrainData.Resolve(); }

void TerrainCollider::SetTerrainData(int instanceID)
{
    if (instanceID == m_TerrainData.GetInstanceID())
        return;
    // Create resolves m_TerrainData, so the new ID has to be in place before the rebuild below.
    m_TerrainData.SetInstanceID(instanceID);
    // A disabled or inactive collider keeps no shape.
    Cleanup();
    CreateIfNeeded();
}

void TerrainCollider::Create(Rigidbody* ignoreBody)
{
    // Starting empty means that each early return below leaves the collider with no shape, no
    // trees and no place in a heightmap's list.
    Cleanup();
    TerrainData* terrain = GetTerrainData();
    if (terrain == nullptr)
        return;
    Heightmap& heightmap = terrain->GetHeightmap();
    physicskit::HeightField* field = heightmap.GetPhysicsHeightField();
    if (field == nullptr)
        return;
    const Vector3f size = heightmap.GetSize();
    // With 513 samples along x at scale.x = 2, size.x is 1024, so a local x of 256 maps to 0.25.
    // The early returns above leave the previous value.
    m_InverseSize = Vector3f(1.0f / size.x, 1.0f / size.y, 1.0f / size.z);

    physicskit::HeightFieldShapeDesc desc;
    desc.heightField = field;
    // Turns raw samples into heights: with scale.y = 600, sample 16383 becomes 300.
    desc.heightScale = heightmap.GetScale().y / Heightmap::kMaxHeight;
    // Rows run along x and columns along z, matching the m_Heights[x * m_Height + y] layout.
    desc.rowScale = heightmap.GetScale().x;
    desc.columnScale = heightmap.GetScale().z;
    // Only the bits above the low seven go here: index 300 gives 2, and its remainder of 44 is not
    // part of this field.
    desc.materialIndexHighBits = static_cast<std::uint16_t>(heightmap.GetMaterialIndex() >> kMaterialIndexLowBits);
    desc.holeMaterial = kHoleMaterial;
    desc.meshFlags = physicskit::MeshShapeFlagSmoothSphereCollisions;
    FinalizeCreate(desc, true, ignoreBody);
    if (GetShape() == nullptr)
        return;
    // Joins only once a shape exists, as the heightmap's list requires. Cleanup has already taken
    // the node out of any earlier list.
    heightmap.LinkCollider(m_HeightmapNode);
    if (m_CreateTreeColliders && GetPlayingFlag())
        CreateTreeColliders(*terrain);
}

void TerrainCollider::CreateTreeColliders(TerrainData& terrain)
{
    physicskit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    TreeDatabase& trees = terrain.GetTreeDatabase();
    const std::vector<TreePrototype>& prototypes = trees.GetTreePrototypes();
    // Read once, so the trees are placed for the position the terrain has at this moment.
    const Vector3f origin = GetTransform().GetPosition();
    const Vector3f size = terrain.GetHeightmap().GetSize();

    // One capsule and one actor descriptor serve all trees. actorDesc holds a pointer to capsule,
    // so the fields rewritten in the loop reach the next createActor call.
    physicskit::CapsuleShapeDesc capsule;
    capsule.materialIndex = GetMaterialIndex();
    capsule.userData = this;
    physicskit::ActorDesc actorDesc;
    actorDesc.shapes.push_back(&capsule);
    actorDesc.group = ContactReportGroup(static_cast<int>(GetGameObject()->GetSupportedMessages()));

    for (const TreeInstance& tree : trees.GetInstances())
    {
        // A bad index skips the tree with an error; a prefab that does not resolve or has no
        // capsule is skipped silently.
        if (tree.index < 0 || static_cast<std::size_t>(tree.index) >= prototypes.size())
        {
            QUORVA_OBJECT_ERROR("Prototype for tree missing.", this);
            continue;
        }
        GameObject* prefab = prototypes[static_cast<std::size_t>(tree.index)].prefab.Resolve();
        CapsuleCollider* prefabCapsule = prefab != nullptr ? prefab->QueryComponent<CapsuleCollider>() : nullptr;
        if (prefabCapsule == nullptr)
            continue;
        const float r = prefabCapsule->GetRadius();
        const float h = prefabCapsule->GetHeight();
        const Vector3f& c = prefabCapsule->GetCenter();
        const float w = tree.widthScale;
        const float v = tree.heightScale;
        // This height is the part between the round caps. Height 4 at heightScale 1.5 is 6, and
        // radius 0.5 at widthScale 2 is 1, so 6 - 2 = 4 remains. A capsule wider than it is tall
        // would come out negative and gets the minimum instead.
        capsule.height =
            std::max(std::max(std::abs(h * v), kSmallestCapsule) - 2.0f * r * std::abs(w), kSmallestCapsule);
        capsule.radius = std::max(r * std::abs(w), kSmallestCapsule);
        capsule.group = static_cast<std::uint16_t>(prefab->GetLayer());
        // Tree positions are fractions of the terrain size: 0.25 on a side of 1000 lies 250 from
        // the origin. The centre offset keeps the sign of the scales, unlike the capsule's size,
        // so a negative scale mirrors it.
        actorDesc.globalPose.t = {origin.x + tree.position.x * size.x + w * c.x,
                                  origin.y + tree.position.y * size.y + v * c.y,
                                  origin.z + tree.position.z * size.z + w * c.z};
        physicskit::Actor* actor = scene->createActor(actorDesc);
        if (actor == nullptr || actor->getNbShapes() == 0)
        {
            // An actor without shapes never entered m_TreeShapes, so ReleaseTreeColliders would
            // miss it.
            if (actor != nullptr)
                scene->releaseActor(*actor);
            QUORVA_OBJECT_ERROR("Could not create tree colliders. Maybe there are more Trees then PhysX can handle?",
                                this);
            // Trees are all or nothing: those made so far go too, while the height-field shape
            // stays.
            ReleaseTreeColliders();
            return;
        }
        m_TreeShapes.push_back(actor->getShapes().front().get());
    }
}

void TerrainCollider::ReleaseTreeColliders()
{
    for (physicskit::Shape* shape : m_TreeShapes)
    {
        physicskit::Actor& actor = shape->getActor();
        actor.getScene().releaseActor(actor);
    }
    // The pointers are stale once their actors are gone; clearing them also makes a second call do
    // nothing.
    m_TreeShapes.clear();
}

void TerrainCollider::Cleanup()
{
    // Create calls this even when nothing has been built, so each step has to accept having
    // nothing to release.
    Super::Cleanup();
    ReleaseTreeColliders();
    m_HeightmapNode.Unlink();
}

void TerrainCollider::GetShapeWorldPose(Vector3f& outPosition, Quaternionf& outRotation) const
{
    outPosition = GetTransform().GetPosition();
    outRotation = Quaternionf::identity;
}

void TerrainCollider::SetPoseFromTransform()
{
    Vector3f position;
    Quaternionf rotation;
    GetShapeWorldPose(position, rotation);
    MoveStaticActor(position, rotation);
}

void TerrainCollider::TransformChanged(int changeMask)
{
    Super::TransformChanged(changeMask);
    if (GetShape() != nullptr)
        SetPoseFromTransform();
}
