/*
 * Keeps the state common to the collision volumes of an actor and answers ray, overlap and bounds
 * questions about one of them. Pose and collision shape changes are stored here first and then
 * passed to the actor, which has to follow them. World placement is computed on demand from the
 * actor's pose and the local pose, so nothing needs updating here when the actor moves. Setters
 * that get a bad value report it through the scene and leave the old value standing.
 */
#include "External/physicskit/Shape.h"

#include <btBulletDynamicsCommon.h>

#include "External/physicskit/Actor.h"
#include "External/physicskit/BulletConvert.h"
#include "External/physicskit/CCDSkeleton.h"
#include "External/physicskit/PrimitiveShapes.h"
#include "External/physicskit/Scene.h"
#include "External/physicskit/ShapeQueries.h"

namespace physicskit {

bool ShapeDesc::isValid() const
{
    // Group 31 passes and 32 fails, the same limit that setGroup keeps later.
    return isFinite(localPose) && group < 32 && isFinite(density) && isFinite(mass);
}

Shape::Shape(Actor& actor, const ShapeDesc& desc, std::unique_ptr<btCollisionShape> collision)
    : userData(desc.userData), m_Actor(actor), m_Kind(desc.kind), m_Id(actor.getScene().nextObjectId()),
      m_Collision(std::move(collision)), m_Group(desc.group), m_MaterialIndex(desc.materialIndex),
      m_Flags(desc.shapeFlags), m_LocalPose(desc.localPose), m_Skeleton(desc.ccdSkeleton)
{
    // Leads from Bullet's shape back to this one; replaceCollisionShape sets it again on each new
    // shape.
    m_Collision->setUserPointer(this);
    if (m_Skeleton)
        m_Skeleton->addUser();
}

Shape::~Shape()
{
    if (m_Skeleton)
        m_Skeleton->removeUser();
}

void Shape::setCCDSkeleton(CCDSkeleton* skeleton)
{
    // The new skeleton gains its user before the old one loses one, so setting the same skeleton
    // again never takes its count through zero.
    if (skeleton)
        skeleton->addUser();
    if (m_Skeleton)
        m_Skeleton->removeUser();
    m_Skeleton = skeleton;
}

void Shape::refuse(const char* message) const
{
    m_Actor.getScene().reportError(ErrorCode::InvalidParameter, message, __FILE__, __LINE__);
}

void Shape::saveCommonToDesc(ShapeDesc& desc) const
{
    desc.localPose = m_LocalPose;
    desc.shapeFlags = m_Flags;
    desc.group = m_Group;
    desc.materialIndex = m_MaterialIndex;
    desc.ccdSkeleton = m_Skeleton;
    desc.userData = userData;
}

void Shape::setGroup(std::uint16_t group)
{
    if (group >= 32)
        return refuse("Shape::setGroup: groups run from 0 to 31");
    m_Group = group;
}

void Shape::setFlag(std::uint32_t flag, bool value)
{
    // The flag may hold several bits: clearing 0x40 from 0x41 leaves 0x01.
    m_Flags = value ? (m_Flags | flag) : (m_Flags & ~flag);
}

bool Shape::carriesMass() const
{
    if (isTrigger())
        return false;
    auto* capsule = const_cast<Shape*>(this)->isCapsule();
    return !(capsule && capsule->isSwept()) && volume() > 0;
}

void Shape::setLocalPose(const Mat34& pose)
{
    if (!isFinite(pose))
        return refuse("Shape::setLocalPose: pose not finite");
    m_LocalPose = pose;
    m_Actor.refreshChildPose(*this, pose);
}

Mat34 Shape::getLocalPose() const { return m_LocalPose; }

void Shape::setGlobalPose(const Mat34& pose)
{
    if (!isFinite(pose))
        return refuse("Shape::setGlobalPose: pose not finite");
    // Solves actor * local = pose for the local pose, so the actor itself stays put.
    setLocalPose(fromBt(toBt(m_Actor.getGlobalPose()).inverseTimes(toBt(pose))));
}

Mat34 Shape::getGlobalPose() const { return fromBt(toBt(m_Actor.getGlobalPose()) * toBt(m_LocalPose)); }

void Shape::getWorldBounds(Vec3& min, Vec3& max) const
{
    btVector3 aabbMin, aabbMax;
    m_Collision->getAabb(shapeWorldTransform(*this), aabbMin, aabbMax);
    min = fromBt(aabbMin);
    max = fromBt(aabbMax);
}

bool Shape::raycast(const Ray& ray, float maxDistance, std::uint32_t, RaycastHit& hit, bool) const
{
    const btVector3 dir = toBt(ray.dir);
    // A zero direction cannot be normalized, and an infinite maxDistance is turned down too. The
    // direction's length does not matter, since it is normalized before the test.
    if (!isFinite(ray.orig) || !isFinite(ray.dir) || !isFinite(maxDistance) || dir.length2() == 0 || maxDistance <= 0)
        return false;
    return rayAgainstShape(*this, shapeWorldTransform(*this), toBt(ray.orig), dir.normalized(), maxDistance, hit);
}

bool Shape::checkOverlapSphere(const Sphere& sphere) const
{
    if (!isFinite(sphere.center) || !isFinite(sphere.radius) || sphere.radius < 0)
        return false;
    btSphereShape probe(sphere.radius);
    return shapeTouchesProbe(*this, shapeWorldTransform(*this), probe,
                             btTransform(btMatrix3x3::getIdentity(), toBt(sphere.center)));
}

void Shape::replaceCollisionShape(std::unique_ptr<btCollisionShape> collision)
{
    collision->setUserPointer(this);
    // The old shape must outlive the call to the actor, which is handed a reference to it; it is
    // destroyed on return.
    std::unique_ptr<btCollisionShape> old = std::move(m_Collision);
    m_Collision = std::move(collision);
    m_Actor.collisionShapeReplaced(*this, *old);
}

}  // namespace physicskit
