/*
 * Simulates a cloth as a Bullet soft body: mesh vertices become nodes, triangle edges become
 * links, and further links resist bending. The setters check a value, store it in the descriptor
 * and let applySettings push the whole descriptor into the body, which also decides whether the
 * body is in Bullet's world. Around a step, beforeStep supplies gravity and moves the attachment
 * followers, then afterStep enforces distance limits, tears links and attachments, and counts down
 * to sleep. Tearing appends nodes, so the vertex count can grow and pointers to nodes or links do
 * not outlive a split.
 */
#include "External/physicskit/Cloth.h"

#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "External/physicskit/Actor.h"
#include "External/physicskit/BulletConvert.h"
#include "External/physicskit/BulletWorld.h"
#include "External/physicskit/ClothMesh.h"
#include "External/physicskit/Scene.h"
#include "External/physicskit/Shape.h"

namespace physicskit {

namespace {

// Below this speed (m/s) on every vertex a cloth counts down to sleep.
constexpr float kSleepSpeed = 0.15f;
// Bullet divides by link stiffness; switched-off bending keeps this much.
constexpr float kLeastStiffness = 1e-6f;
// Below this a cloth counts as enclosing nothing (cubic metres).
constexpr btScalar kLeastVolume = 1e-6f;
// ClothDesc::isValid and setFlags refuse a value with a bit outside this set.
constexpr std::uint32_t kKnownFlags = ClothFlagPressure | ClothFlagStatic | ClothFlagDisableCollision | ClothFlagSelfCollision |
                                      ClothFlagGravity | ClothFlagBending | ClothFlagDamping | ClothFlagCollisionTwoway |
                                      ClothFlagTearable;

// Both ends are included, and NaN and infinities fail. Callers that need an open lower end test
// for it separately.
bool within(float value, float low, float high) { return isFinite(value) && value >= low && value <= high; }

// The stride counts bytes, not elements, so the values may sit inside larger records: with a
// stride of 32, element 3 starts at byte 96.
template <typename T>
const T& strided(const T* first, std::uint32_t strideBytes, std::size_t i)
{
    return *reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(first) + i * strideBytes);
}

// Working on a copy lets a setter check the whole input before it stores anything, so a refused
// call leaves the earlier data in place.
template <typename T>
std::vector<T> copyStrided(const T* first, std::uint32_t strideBytes, std::size_t count)
{
    std::vector<T> copy(count);
    for (std::size_t i = 0; i < count; ++i)
        copy[i] = strided(first, strideBytes, i);
    return copy;
}

// The count vectors at first, or nothing when one of them is not finite.
std::optional<std::vector<Vec3>> copyFinite(const Vec3* first, std::uint32_t strideBytes, std::size_t count)
{
    std::vector<Vec3> copy = copyStrided(first, strideBytes, count);
    if (!std::all_of(copy.begin(), copy.end(), [](const Vec3& v) { return isFinite(v); }))
        return std::nullopt;
    return copy;
}

// Half the length of the cross product of two edges; a degenerate triangle gives 0. Perpendicular
// edges of 2 and 3 give 3.
float triangleArea(const CookedMesh& mesh, const std::uint32_t* corner)
{
    const btVector3 a = toBt(mesh.vertices[corner[0]]);
    return 0.5f * (toBt(mesh.vertices[corner[1]]) - a).cross(toBt(mesh.vertices[corner[2]]) - a).length();
}

// Compares addresses, so the node pointer must come from the body's current node array.
bool faceHas(const btSoftBody::Face& face, const btSoftBody::Node* node)
{
    return face.m_n[0] == node || face.m_n[1] == node || face.m_n[2] == node;
}

}  // namespace

// The mesh pointer is tested first. Ranges paired with a strict comparison leave out their lower
// end: a tear factor of exactly 1 would let a link tear at the slightest stretch, and a density or
// thickness of 0 is refused.
bool ClothDesc::isValid() const
{
    return clothMesh && isFinite(globalPose) && within(bendingStiffness, 0, 1) && within(stretchingStiffness, kLeastStiffness, 1) &&
           within(dampingCoefficient, 0, 1) && within(thickness, 0, kUnlimited) && thickness > 0 &&
           within(selfCollisionThickness, 0, kUnlimited) && within(density, 0, kUnlimited) && density > 0 &&
           within(friction, 0, 1) && within(pressure, 0, kUnlimited) && within(tearFactor, 1, kUnlimited) && tearFactor > 1 &&
           within(collisionResponseCoefficient, 0, kUnlimited) && within(attachmentResponseCoefficient, 0, 1) &&
           within(attachmentTearFactor, 1, kUnlimited) && attachmentTearFactor > 1 && (flags & ~kKnownFlags) == 0;
}

// The descriptor must already be valid, because its mesh is used without a check. The world info
// is created before the body, which keeps a pointer to it.
Cloth::Cloth(Scene& scene, const ClothDesc& desc)
    : userData(desc.userData), m_Scene(scene), m_Mesh(desc.clothMesh), m_Desc(desc), m_Info(std::make_unique<btSoftBodyWorldInfo>())
{
    btDiscreteDynamicsWorld& world = scene.world();
    m_Info->m_broadphase = world.getBroadphase();
    m_Info->m_dispatcher = world.getDispatcher();
    // With no air density the surrounding medium exerts no drag or lift on the cloth.
    m_Info->air_density = 0;
    // The distance cache behind soft-rigid contacts must be set up before the first collision
    // test.
    m_Info->m_sparsesdf.Initialize();

    const CookedMesh& mesh = m_Mesh->data();
    const btTransform pose = toBt(desc.globalPose);
    std::vector<btVector3> positions;
    positions.reserve(mesh.vertices.size());
    // Soft body nodes live in world space and the body has no separate pose to apply later, so the
    // vertices are transformed here.
    for (const Vec3& v : mesh.vertices)
        positions.push_back(pose * toBt(v));
    m_Body = std::make_unique<btSoftBody>(m_Info.get(), static_cast<int>(positions.size()), positions.data(), nullptr);
    // The near callback reads this pointer as an Actor; null marks the body as something else.
    m_Body->setUserPointer(nullptr);

    float area = 0;
    // A trailing group of fewer than three indices is ignored.
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t* corner = &mesh.indices[t];
        m_Body->appendFace(static_cast<int>(corner[0]), static_cast<int>(corner[1]), static_cast<int>(corner[2]));
        // The last argument makes Bullet skip a link that already exists, so an edge shared by two
        // triangles is added once: a quad of two triangles gives 5 links from 6 edges.
        for (int e = 0; e < 3; ++e)
            m_Body->appendLink(static_cast<int>(corner[e]), static_cast<int>(corner[(e + 1) % 3]), nullptr, true);
        area += triangleArea(mesh, corner);
    }
    // Averaged before the bending links are added, since their longer spans would raise the mean
    // that tearAttachments uses as its length scale.
    for (int l = 0; l < m_Body->m_links.size(); ++l)
        m_MeanRestLength += m_Body->m_links[l].m_rl / static_cast<float>(m_Body->m_links.size());
    // Links two steps apart across neighbouring triangles resist bending.
    m_Body->generateBendingConstraints(2, m_Body->appendMaterial());
    // Mass is area times density: 4 square metres at 0.2 give 0.8, spread over the nodes by the
    // area of their triangles. With no area that split would divide by zero, so the nodes share
    // the least mass equally.
    m_Body->setTotalMass(std::max(area * desc.density, 1e-6f), area > 0);
    m_Body->m_cfg.piterations = 4;
    // Bullet must not put the cloth to sleep by its own rules; afterStep does that with the wake
    // counter.
    m_Body->setActivationState(DISABLE_DEACTIVATION);
    // At first each vertex is its own parent. splitVertex appends one entry per new node, which
    // keeps this array as long as the node array.
    m_Parents.resize(positions.size());
    for (std::size_t i = 0; i < m_Parents.size(); ++i)
        m_Parents[i] = static_cast<std::uint32_t>(i);
    // Balanced by removeUser in the destructor.
    m_Mesh->addUser();
    // Needs both materials to exist, and adds the body to the world unless the cloth is static.
    applySettings();
    m_Body->updateNormals();
}

// A sleeping or static cloth has already left the world and has no broadphase handle. Otherwise it
// must leave before the body is destroyed, so the scene's world has to outlive its cloths.
Cloth::~Cloth()
{
    if (m_Body->getBroadphaseHandle())
        m_Scene.softWorld().removeSoftBody(m_Body.get());
    m_Mesh->removeUser();
}

std::uint32_t Cloth::getNumberOfParticles() const { return static_cast<std::uint32_t>(m_Body->m_nodes.size()); }

void Cloth::refuse(const char* message) const { m_Scene.reportError(ErrorCode::InvalidParameter, message, __FILE__, __LINE__); }

// The field is a member of m_Desc. On refusal it keeps its old value and nothing is applied; on
// success the whole descriptor is pushed to the body again.
bool Cloth::setValue(float& field, float value, float low, float high, const char* message)
{
    if (!within(value, low, high)) {
        refuse(message);
        return false;
    }
    field = value;
    applySettings();
    return true;
}

void Cloth::setBendingStiffness(float stiffness)
{
    setValue(m_Desc.bendingStiffness, stiffness, 0, 1, "Cloth::setBendingStiffness: stiffness outside [0, 1]");
}

void Cloth::setStretchingStiffness(float stiffness)
{
    setValue(m_Desc.stretchingStiffness, stiffness, kLeastStiffness, 1, "Cloth::setStretchingStiffness: stiffness outside (0, 1]");
}

void Cloth::setDampingCoefficient(float damping)
{
    setValue(m_Desc.dampingCoefficient, damping, 0, 1, "Cloth::setDampingCoefficient: damping outside [0, 1]");
}

void Cloth::setFriction(float friction) { setValue(m_Desc.friction, friction, 0, 1, "Cloth::setFriction: friction outside [0, 1]"); }

void Cloth::setPressure(float pressure)
{
    setValue(m_Desc.pressure, pressure, 0, kUnlimited, "Cloth::setPressure: pressure negative or not finite");
}

void Cloth::setTearFactor(float factor)
{
    // The range in setValue includes 1, so it is excluded here. NaN fails this comparison and is
    // caught by setValue instead.
    if (factor <= 1)
        return refuse("Cloth::setTearFactor: tear factor must exceed 1");
    setValue(m_Desc.tearFactor, factor, 1, kUnlimited, "Cloth::setTearFactor: tear factor not finite");
}

void Cloth::setAttachmentTearFactor(float factor)
{
    if (factor <= 1)
        return refuse("Cloth::setAttachmentTearFactor: tear factor must exceed 1");
    setValue(m_Desc.attachmentTearFactor, factor, 1, kUnlimited, "Cloth::setAttachmentTearFactor: tear factor not finite");
}

void Cloth::setThickness(float thickness)
{
    if (thickness <= 0)
        return refuse("Cloth::setThickness: thickness must be positive");
    setValue(m_Desc.thickness, thickness, 0, kUnlimited, "Cloth::setThickness: thickness not finite");
}

void Cloth::setCollisionResponseCoefficient(float coefficient)
{
    setValue(m_Desc.collisionResponseCoefficient, coefficient, 0, kUnlimited,
             "Cloth::setCollisionResponseCoefficient: coefficient negative or not finite");
}

void Cloth::setAttachmentResponseCoefficient(float coefficient)
{
    setValue(m_Desc.attachmentResponseCoefficient, coefficient, 0, 1,
             "Cloth::setAttachmentResponseCoefficient: coefficient outside [0, 1]");
}

// Replaces the whole flag set rather than adding to it. Changing the static flag moves the cloth
// into or out of the world at once.
void Cloth::setFlags(std::uint32_t flags)
{
    if ((flags & ~kKnownFlags) != 0)
        return refuse("Cloth::setFlags: unknown flags");
    m_Desc.flags = flags;
    applySettings();
}

// Only stored here: beforeStep adds it to gravity on each step until another value replaces it.
void Cloth::setExternalAcceleration(const Vec3& acceleration)
{
    if (!isFinite(acceleration))
        return refuse("Cloth::setExternalAcceleration: acceleration not finite");
    m_ExternalAcceleration = acceleration;
}

// Can be run again at any time: it derives the body's settings from the descriptor and changes
// world membership only when that differs from what is wanted.
void Cloth::applySettings()
{
    // Material 0 is the one Bullet creates with the body and 1 is the one the constructor appended
    // for bending, so that order must hold.
    btSoftBody::Material& stretch = *m_Body->m_materials[0];
    btSoftBody::Material& bend = *m_Body->m_materials[1];
    stretch.m_kLST = m_Desc.stretchingStiffness;
    bend.m_kLST = (m_Desc.flags & ClothFlagBending) ? std::max(m_Desc.bendingStiffness, kLeastStiffness) : kLeastStiffness;
    btSoftBody::Config& cfg = m_Body->m_cfg;
    cfg.kDP = (m_Desc.flags & ClothFlagDamping) ? m_Desc.dampingCoefficient : 0;
    cfg.kDF = m_Desc.friction;
    // With the kit's winding (counter-clockwise seen from outside) Bullet's
    // pressure term pushes inwards for a positive coefficient: turn it round.
    cfg.kPR = (m_Desc.flags & ClothFlagPressure) ? -m_Desc.pressure : 0;
    // This flag covers soft against rigid contacts only; 0 leaves Bullet no method for testing the
    // cloth.
    cfg.collisions = (m_Desc.flags & ClothFlagDisableCollision) ? 0 : int(btSoftBody::fCollision::SDF_RS);
    m_Body->getCollisionShape()->setMargin(m_Desc.thickness);
    // Stiffness and masses only: a setting must not make the cloth's current,
    // stretched shape its rest shape.
    m_Body->updateLinkConstants();
    // Bullet's pressure force on a node is weighted by the node's area.
    m_Body->updateArea();

    // Sleeping and static cloths leave Bullet's world, so nothing steps them.
    const bool simulated = !m_Sleeping && !(m_Desc.flags & ClothFlagStatic);
    // Bullet sets the handle when the body joins a world and clears it when it leaves, so it
    // serves as the membership test.
    const bool inWorld = m_Body->getBroadphaseHandle() != nullptr;
    // Masking with 15 keeps the shift within sixteen group bits: group 3 gives filter 8, and so
    // does group 19. The mask of -1 accepts every group.
    if (simulated && !inWorld)
        m_Scene.softWorld().addSoftBody(m_Body.get(), static_cast<int>(1u << (m_Desc.collisionGroup & 15)), -1);
    else if (!simulated && inWorld)
        m_Scene.softWorld().removeSoftBody(m_Body.get());
}

// Zero is accepted, but a slow cloth then falls asleep again after the next step. A static cloth
// stays out of the world even when woken.
void Cloth::wakeUp(float wakeCounterValue)
{
    if (!isFinite(wakeCounterValue) || wakeCounterValue < 0)
        return refuse("Cloth::wakeUp: wake counter negative or not finite");
    m_WakeCounter = wakeCounterValue;
    m_Sleeping = false;
    applySettings();
}

void Cloth::putToSleep()
{
    m_WakeCounter = 0;
    m_Sleeping = true;
    // Velocities are cleared so that a later wakeUp starts from rest instead of resuming the old
    // motion.
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
        m_Body->m_nodes[i].m_v.setZero();
    applySettings();
}

bool Cloth::isSleeping() const { return m_Sleeping; }

void Cloth::attachToShape(const Shape& shape, std::uint32_t attachmentFlags)
{
    if (&shape.getActor().getScene() != &m_Scene)
        return m_Scene.reportError(ErrorCode::InvalidOperation, "Cloth::attachToShape: shape of another scene", __FILE__, __LINE__);
    // Attaching the same shape again replaces its earlier pins; otherwise a vertex could hold two
    // anchors to it.
    detachFromShape(shape);
    Attachment& attachment = m_Attachments[&shape];
    attachment.tearable = (attachmentFlags & ClothAttachmentTearable) != 0;
    btRigidBody& body = shape.getActor().body();
    if ((attachmentFlags & ClothAttachmentTwoway) == 0) {
        // Mass 0 gives the follower no inverse mass, so anchor impulses cannot move it.
        attachment.follower = std::make_unique<btRigidBody>(0, nullptr, nullptr);
        // The pose must be set before the pins are made, because appendAnchor stores each vertex's
        // position relative to the body's current pose.
        attachment.follower->setWorldTransform(body.getWorldTransform());
        // The cloth still passes through the body it hangs on.
        if (m_Body->m_collisionDisabledObjects.findLinearSearch(&body) == m_Body->m_collisionDisabledObjects.size())
            m_Body->m_collisionDisabledObjects.push_back(&body);
    }
    btRigidBody* anchor = attachment.follower ? attachment.follower.get() : &body;
    std::vector<int>& pinned = attachment.nodes;
    for (int i = 0; i < m_Body->m_nodes.size(); ++i) {
        if (!shape.checkOverlapSphere(Sphere{fromBt(m_Body->m_nodes[i].m_x), m_Desc.thickness}))
            continue;
        // The flag turns off collision between the cloth and the body given here. For a follower
        // that is not the actor's body, which is why that one is listed by hand above.
        m_Body->appendAnchor(i, anchor, true, 1.0f);
        pinned.push_back(i);
    }
    // Entries without pins are not kept.
    if (pinned.empty())
        m_Attachments.erase(&shape);
}

// Anchors are matched by this body's address when they are removed or tested for tearing, so it
// must be the same body that attachToShape used.
const btRigidBody& Cloth::Attachment::anchorBody(const Shape& shape) const
{
    return follower ? *follower : shape.getActor().body();
}

// Runs before each step. The velocities matter as well as the pose, because Bullet moves an anchor
// with its body's velocity during the step. Two-way attachments need no copy.
void Cloth::followAttachedBodies()
{
    for (auto& [shape, attachment] : m_Attachments) {
        if (!attachment.follower)
            continue;
        const btRigidBody& body = shape->getActor().body();
        attachment.follower->setWorldTransform(body.getWorldTransform());
        attachment.follower->setLinearVelocity(body.getLinearVelocity());
        attachment.follower->setAngularVelocity(body.getAngularVelocity());
    }
}

void Cloth::detachFromShape(const Shape& shape)
{
    const auto found = m_Attachments.find(&shape);
    if (found == m_Attachments.end())
        return;
    // Anchors go first: they point at the follower, which is destroyed with the map entry.
    for (int node : found->second.nodes)
        removeAnchor(found->second.anchorBody(shape), node);
    m_Attachments.erase(found);
}

void Cloth::removeAnchor(const btRigidBody& body, int node)
{
    auto& anchors = m_Body->m_anchors;
    // Removal moves the last anchor into the gap. Going backwards means that anchor has already
    // been tested, so none is missed; the order of the anchors is not kept.
    for (int a = anchors.size() - 1; a >= 0; --a)
        if (anchors[a].m_body == &body && anchors[a].m_node == &m_Body->m_nodes[node]) {
            anchors.swap(a, anchors.size() - 1);
            anchors.pop_back();
        }
}

// Counts anchors, so a vertex pinned to two shapes counts twice.
std::uint32_t Cloth::getNbAttachedVertices() const { return static_cast<std::uint32_t>(m_Body->m_anchors.size()); }

// Must run while the shape and its actor still exist, since a two-way detach reads the actor's
// body.
void Cloth::shapeReleased(const Shape& shape) { detachFromShape(shape); }

// The push fades linearly from full at the centre to nothing at the radius: with radius 2, a
// vertex 0.5 away gets 0.75 of it. Modes 0 and 3 go into the force that the next step integrates,
// while modes 1 and 2 change the velocity at once.
void Cloth::addDirectedForceAtPos(const Vec3& position, const Vec3& force, float radius, std::uint32_t mode)
{
    if (!isFinite(position) || !isFinite(force) || !isFinite(radius) || radius <= 0 || mode > 3)
        return refuse("Cloth::addDirectedForceAtPos: invalid position, force, radius or mode");
    const btVector3 centre = toBt(position);
    for (int i = 0; i < m_Body->m_nodes.size(); ++i) {
        btSoftBody::Node& node = m_Body->m_nodes[i];
        const float distance = node.m_x.distance(centre);
        // Fixed vertices have no inverse mass; skipping them also protects the division in mode 3.
        if (distance >= radius || node.m_im <= 0)
            continue;
        const btVector3 push = toBt(force) * (1.0f - distance / radius);
        switch (mode) {
        case 0: node.m_f += push; break;
        case 1: node.m_v += push * node.m_im; break;
        case 2: node.m_v += push; break;
        // Dividing by the inverse mass multiplies by the mass, so light and heavy vertices gain
        // the same acceleration.
        default: node.m_f += push / node.m_im; break;
        }
    }
}

// The array must hold one entry per current vertex. A single bad entry refuses the whole call; the
// bias alone may be negative, which shifts the centre against the normal.
void Cloth::setConstrainCoefficients(const ClothConstrainCoefficients* coefficients, std::uint32_t strideBytes)
{
    if (!coefficients || strideBytes < sizeof(ClothConstrainCoefficients))
        return refuse("Cloth::setConstrainCoefficients: no coefficients or stride below 16");
    std::vector<ClothConstrainCoefficients> copy = copyStrided(coefficients, strideBytes, getNumberOfParticles());
    const bool finite = std::all_of(copy.begin(), copy.end(), [](const ClothConstrainCoefficients& c) {
        return isFinite(c.maxDistance) && c.maxDistance >= 0 && isFinite(c.maxDistanceBias) && isFinite(c.collisionSphereRadius) &&
               isFinite(c.collisionSphereDistance);
    });
    if (!finite)
        return refuse("Cloth::setConstrainCoefficients: coefficient negative or not finite");
    m_Coefficients = std::move(copy);
}

// Limits take effect only once both positions and coefficients have been given; normals are
// optional.
void Cloth::setConstrainPositions(const Vec3* positions, std::uint32_t strideBytes)
{
    if (!positions || strideBytes < sizeof(Vec3))
        return refuse("Cloth::setConstrainPositions: no positions or stride below 12");
    std::optional<std::vector<Vec3>> copy = copyFinite(positions, strideBytes, getNumberOfParticles());
    if (!copy)
        return refuse("Cloth::setConstrainPositions: position not finite");
    m_ConstrainPositions = std::move(*copy);
}

void Cloth::setConstrainNormals(const Vec3* normals, std::uint32_t strideBytes)
{
    if (!normals || strideBytes < sizeof(Vec3))
        return refuse("Cloth::setConstrainNormals: no normals or stride below 12");
    std::optional<std::vector<Vec3>> copy = copyFinite(normals, strideBytes, getNumberOfParticles());
    if (!copy)
        return refuse("Cloth::setConstrainNormals: normal not finite");
    m_ConstrainNormals = std::move(*copy);
}

void Cloth::setPositions(const Vec3* positions, std::uint32_t strideBytes)
{
    if (!positions || strideBytes < sizeof(Vec3))
        return refuse("Cloth::setPositions: no positions or stride below 12");
    const std::optional<std::vector<Vec3>> copy = copyFinite(positions, strideBytes, getNumberOfParticles());
    if (!copy)
        return refuse("Cloth::setPositions: position not finite");
    for (std::size_t i = 0; i < copy->size(); ++i) {
        btSoftBody::Node& node = m_Body->m_nodes[static_cast<int>(i)];
        // The previous position moves too, so the jump does not count as motion. The velocity is
        // left as it was.
        node.m_x = node.m_q = toBt((*copy)[i]);
    }
    m_Body->updateNormals();
}

// The caller's buffer must have room for getNumberOfParticles() entries at the given stride, a
// count that grows when the cloth tears.
void Cloth::getPositions(Vec3* positions, std::uint32_t strideBytes) const
{
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
        *reinterpret_cast<Vec3*>(reinterpret_cast<unsigned char*>(positions) + static_cast<std::size_t>(i) * strideBytes) =
            fromBt(m_Body->m_nodes[i].m_x);
}

void Cloth::beforeStep(const Vec3& gravity)
{
    // Bullet applies the world info's gravity to every node each sub-step;
    // the cloth's own info carries its external acceleration with it.
    followAttachedBodies();
    // The gravity flag switches off the scene's gravity only; the external acceleration still
    // applies.
    const btVector3 fall = (m_Desc.flags & ClothFlagGravity) ? toBt(gravity) : btVector3(0, 0, 0);
    m_Info->m_gravity = fall + toBt(m_ExternalAcceleration);
    // Pressure pushes on the volume the cloth encloses, and Bullet divides by
    // that volume: a flat, open cloth encloses none and would turn to NaN.
    if (m_Desc.flags & ClothFlagPressure)
        m_Body->m_cfg.kPR = std::fabs(m_Body->getVolume()) > kLeastVolume ? -m_Desc.pressure : 0;
}

// Keeps a vertex inside a sphere around its constraint position, moved along the normal by the
// bias. With a limit of 0.5, a vertex 0.8 away is pulled back to 0.5 on the same line; a limit of
// 0 holds it at the centre.
void Cloth::keepWithinConstraints()
{
    if (m_Coefficients.empty() || m_ConstrainPositions.empty())
        return;
    // Vertices split off by tearing came after the constraints were handed over.
    const int constrained = static_cast<int>(std::min({static_cast<std::size_t>(m_Body->m_nodes.size()), m_Coefficients.size(),
                                                       m_ConstrainPositions.size()}));
    for (int i = 0; i < constrained; ++i) {
        const ClothConstrainCoefficients& c = m_Coefficients[static_cast<std::size_t>(i)];
        btVector3 anchor = toBt(m_ConstrainPositions[static_cast<std::size_t>(i)]);
        if (static_cast<std::size_t>(i) < m_ConstrainNormals.size())
            anchor += toBt(m_ConstrainNormals[static_cast<std::size_t>(i)]) * c.maxDistanceBias;
        btSoftBody::Node& node = m_Body->m_nodes[i];
        const btVector3 offset = node.m_x - anchor;
        // Comparing squares avoids a root. A vertex exactly at the centre always stops here, so
        // the normalisation below never gets a zero vector.
        if (offset.length2() <= c.maxDistance * c.maxDistance)
            continue;
        node.m_x = anchor + offset.normalized() * c.maxDistance;
    }
}

void Cloth::tearLinks()
{
    // The count is fixed up front, so links added by splits in this pass are first tested on the
    // next one.
    const int links = m_Body->m_links.size();
    bool torn = false;
    for (int l = 0; l < links; ++l) {
        // Stops at the size of the caller's vertex buffer. With a maximum at or below the starting
        // count, nothing tears.
        if (m_Body->m_nodes.size() >= static_cast<int>(m_Desc.meshData.maxVertices))
            break;
        const btSoftBody::Link& link = m_Body->m_links[l];
        // With a tear factor of 1.5, a link of rest length 0.2 tears beyond 0.3. Bending links are
        // skipped because they are not triangle edges.
        if (link.m_bbending || link.m_n[0]->m_x.distance(link.m_n[1]->m_x) <= m_Desc.tearFactor * link.m_rl)
            continue;
        // The end with triangles on both sides of the cut is the one to split.
        const int first = static_cast<int>(link.m_n[0] - &m_Body->m_nodes[0]);
        const int second = static_cast<int>(link.m_n[1] - &m_Body->m_nodes[0]);
        // Taken by value, because a split may reallocate the nodes and links. The second end is
        // tried only if the first could not be split, so a link causes at most one split.
        const Vec3 firstAt = fromBt(link.m_n[0]->m_x);
        torn |= splitVertex(first, fromBt(link.m_n[1]->m_x)) || splitVertex(second, firstAt);
    }
    if (!torn)
        return;
    // Link constants depend on the inverse masses of both ends, which splitting has changed.
    m_Body->updateLinkConstants();
    m_Body->updateNormals();
}

// Cuts through a vertex across the direction it is being pulled: the
// triangles on the far side take a new vertex, so the two sides part.
bool Cloth::splitVertex(int node, const Vec3& towards)
{
    btSoftBody& body = *m_Body;
    const btVector3 origin = body.m_nodes[node].m_x;
    const btVector3 axis = toBt(towards) - origin;
    std::vector<int> moving;
    bool staying = false;
    for (int f = 0; f < body.m_faces.size(); ++f) {
        const btSoftBody::Face& face = body.m_faces[f];
        if (!faceHas(face, &body.m_nodes[node]))
            continue;
        const btVector3 centre = (face.m_n[0]->m_x + face.m_n[1]->m_x + face.m_n[2]->m_x) / 3;
        // The sign tells on which side of the plane through the vertex, square to the pull, the
        // triangle's centre lies. When pulled along +x, a centre at x + 0.3 moves and one at x -
        // 0.2 stays; a centre on the plane stays.
        if ((centre - origin).dot(axis) > 0)
            moving.push_back(f);
        else
            staying = true;
    }
    // Without triangles on both sides there is nothing to part. The body has not been touched yet,
    // so the caller can go on to the other end.
    if (moving.empty() || !staying)
        return false;

    // The two halves share the vertex's mass; appending may move the nodes,
    // which Bullet re-points everywhere, so nodes are fetched by index after.
    const btScalar inverseMass = body.m_nodes[node].m_im;
    // An inverse mass of 2 is a mass of 0.5, so each half gets 0.25, an inverse of 4. A fixed
    // vertex has 0 and both halves stay fixed.
    body.appendNode(origin, inverseMass > 0 ? 0.5f / inverseMass : 0);
    const int split = body.m_nodes.size() - 1;
    btSoftBody::Node& original = body.m_nodes[node];
    btSoftBody::Node& added = body.m_nodes[split];
    original.m_im = inverseMass * 2;
    added.m_im = original.m_im;
    added.m_q = original.m_q;
    added.m_v = original.m_v;
    added.m_n = original.m_n;
    // The parent is the vertex that was split, which may itself come from an earlier split: in a
    // cloth of 10, splitting 3 adds 10 with parent 3, and splitting 10 then adds 11 with parent
    // 10.
    m_Parents.push_back(static_cast<std::uint32_t>(node));

    for (int f : moving)
        for (btSoftBody::Node*& corner : body.m_faces[f].m_n)
            if (corner == &original)
                corner = &added;

    // Links follow the triangles they border; an edge both sides border is
    // kept on each side; a bending link goes with the side its far end is on.
    std::vector<btSoftBody::Link> seams;
    for (int l = 0; l < body.m_links.size(); ++l) {
        btSoftBody::Link& link = body.m_links[l];
        // Which end of the link is the split vertex, or -1 if neither is.
        const int end = link.m_n[0] == &original ? 0 : (link.m_n[1] == &original ? 1 : -1);
        if (end < 0)
            continue;
        const btSoftBody::Node* other = link.m_n[1 - end];
        bool onMoving = false;
        bool onStaying = false;
        // The moving triangles already point at the new node, so the node a triangle holds tells
        // which side it is on.
        for (int f = 0; f < body.m_faces.size(); ++f) {
            const btSoftBody::Face& face = body.m_faces[f];
            onMoving |= faceHas(face, &added) && faceHas(face, other);
            onStaying |= faceHas(face, &original) && faceHas(face, other);
        }
        if (onMoving && onStaying) {
            seams.push_back(link);
            seams.back().m_n[end] = &added;
        } else if (onMoving || (!onStaying && (other->m_x - origin).dot(axis) > 0)) {
            link.m_n[end] = &added;
        }
    }
    // Added after the loop, since growing the array inside it could invalidate the link reference
    // and would make the loop visit the copies.
    for (const btSoftBody::Link& seam : seams)
        body.m_links.push_back(seam);
    return true;
}

// A pinned vertex rests at distance 0 from its anchor, so the limit is scaled by the mean link
// length instead: a factor of 1.5 and a mean of 0.1 allow 0.05.
void Cloth::tearAttachments()
{
    const float reach = (m_Desc.attachmentTearFactor - 1) * m_MeanRestLength;
    for (auto& [shape, attachment] : m_Attachments) {
        if (!attachment.tearable)
            continue;
        const btRigidBody& anchorBody = attachment.anchorBody(*shape);
        // Measured from the actor's present pose, because a follower still has the one copied
        // before the step.
        const btTransform& pose = shape->getActor().body().getWorldTransform();
        std::vector<int>& nodes = attachment.nodes;
        // Walks backwards so that an erased entry does not shift one still to be checked. A pin
        // whose anchor is gone is dropped as well.
        for (std::size_t i = nodes.size(); i-- > 0;) {
            const btSoftBody::Node& node = m_Body->m_nodes[nodes[i]];
            const btSoftBody::Anchor* anchor = nullptr;
            for (int a = 0; a < m_Body->m_anchors.size() && !anchor; ++a)
                if (m_Body->m_anchors[a].m_node == &node && m_Body->m_anchors[a].m_body == &anchorBody)
                    anchor = &m_Body->m_anchors[a];
            if (anchor && node.m_x.distance(pose * anchor->m_local) <= reach)
                continue;
            removeAnchor(anchorBody, nodes[i]);
            nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Erasing inside the loop above would invalidate its iterator. By now the anchors to a
    // follower are gone, so destroying it leaves no pointer behind.
    std::erase_if(m_Attachments, [](const auto& entry) { return entry.second.nodes.empty(); });
}

void Cloth::afterStep(float dt)
{
    if (m_Sleeping || (m_Desc.flags & ClothFlagStatic))
        return;
    // Limits come first, so tearing judges the positions the vertices end up with.
    keepWithinConstraints();
    if (m_Desc.flags & ClothFlagTearable)
        tearLinks();
    tearAttachments();
    // Discards distance cells that have gone unused for a while, so the cache does not keep
    // growing as the cloth moves.
    m_Info->m_sparsesdf.GarbageCollect();
    float fastest = 0;
    for (int i = 0; i < m_Body->m_nodes.size(); ++i)
        fastest = std::max(fastest, m_Body->m_nodes[i].m_v.length2());
    // One vertex at 0.15 m/s or more, 0.0225 squared, keeps the whole cloth awake. Taking the
    // larger value preserves a longer counter set through wakeUp.
    if (fastest >= kSleepSpeed * kSleepSpeed) {
        m_WakeCounter = std::max(m_WakeCounter, kDefaultWakeCounter);
        return;
    }
    // With a counter of 0.4 and steps of 0.02, the cloth sleeps after about 20 slow steps in a
    // row.
    m_WakeCounter -= dt;
    if (m_WakeCounter <= 0)
        putToSleep();
}

// Copies the state into the caller's buffers, cut to their sizes. Null arrays are skipped and
// their counts are reported as 0.
void Cloth::writeMeshData() const
{
    const ClothMeshData& out = m_Desc.meshData;
    const auto vertexCount = static_cast<std::uint32_t>(m_Body->m_nodes.size());
    const std::uint32_t vertices = std::min(vertexCount, out.maxVertices);
    for (std::uint32_t i = 0; i < vertices; ++i) {
        const btSoftBody::Node& node = m_Body->m_nodes[static_cast<int>(i)];
        if (out.positions)
            out.positions[i] = fromBt(node.m_x);
        if (out.normals)
            out.normals[i] = fromBt(node.m_n);
    }
    if (out.numVertices)
        *out.numVertices = (out.positions || out.normals) ? vertices : 0;

    // Rounded down to whole triangles: room for 100 indices takes 99.
    const std::uint32_t indices = std::min(static_cast<std::uint32_t>(m_Body->m_faces.size()) * 3, out.maxIndices / 3 * 3);
    if (out.indices)
        for (std::uint32_t i = 0; i < indices; ++i)
            out.indices[i] = static_cast<std::uint32_t>(m_Body->m_faces[static_cast<int>(i / 3)].m_n[i % 3] - &m_Body->m_nodes[0]);
    if (out.numIndices)
        *out.numIndices = out.indices ? indices : 0;

    // Bounded by its own maximum, so the parent count can differ from the vertex count written
    // above.
    const std::uint32_t parents = std::min(vertexCount, out.maxParentIndices);
    if (out.parentIndices)
        for (std::uint32_t i = 0; i < parents; ++i)
            out.parentIndices[i] = m_Parents[i];
    if (out.numParentIndices)
        *out.numParentIndices = out.parentIndices ? parents : 0;
}

}  // namespace physicskit
