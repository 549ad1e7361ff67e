#pragma once

#include <cstdint>
#include <memory>

#include "External/physicskit/Descriptors.h"
#include "External/physicskit/Reports.h"

class btCollisionShape;
class btTransform;

namespace physicskit {

class Actor;
class BoxShape;
class SphereShape;
class CapsuleShape;
class ConvexShape;
class TriangleMeshShape;
class WheelShape;
class HeightFieldShape;

// One collision volume of an actor, placed at a local pose in the actor's frame.
class Shape {
public:
    virtual ~Shape();

    Actor& getActor() const { return m_Actor; }
    ShapeKind getType() const { return m_Kind; }
    std::uint32_t id() const { return m_Id; }

    void* userData = nullptr;

    void setGroup(std::uint16_t group);
    std::uint16_t getGroup() const { return m_Group; }
    void setMaterial(std::uint16_t materialIndex) { m_MaterialIndex = materialIndex; }
    std::uint16_t getMaterial() const { return m_MaterialIndex; }

    void setFlag(std::uint32_t flag, bool value);
    bool getFlag(std::uint32_t flag) const { return (m_Flags & flag) == flag; }
    std::uint32_t getFlags() const { return m_Flags; }
    bool isTrigger() const { return (m_Flags & ShapeFlagTrigger) != 0; }

    void setLocalPose(const Mat34& pose);
    Mat34 getLocalPose() const;
    void setGlobalPose(const Mat34& pose);
    Mat34 getGlobalPose() const;
    void getWorldBounds(Vec3& min, Vec3& max) const;

    // The ray against this shape alone; groups and flag 0x40 do not apply.
    bool raycast(const Ray& ray, float maxDistance, std::uint32_t hintFlags, RaycastHit& hit, bool firstHit) const;
    bool checkOverlapSphere(const Sphere& sphere) const;

    void setCCDSkeleton(CCDSkeleton* skeleton);
    CCDSkeleton* getCCDSkeleton() const { return m_Skeleton; }

    virtual BoxShape* isBox() { return nullptr; }
    virtual SphereShape* isSphere() { return nullptr; }
    virtual CapsuleShape* isCapsule() { return nullptr; }
    virtual ConvexShape* isConvexMesh() { return nullptr; }
    virtual TriangleMeshShape* isTriangleMesh() { return nullptr; }
    virtual WheelShape* isWheel() { return nullptr; }
    virtual HeightFieldShape* isHeightField() { return nullptr; }

    // Mass properties for a uniform density; triangle meshes have no volume.
    virtual float volume() const = 0;
    // Diagonal inertia about the shape's own origin, for the given mass.
    virtual Vec3 localInertia(float mass) const = 0;
    // Whether updateMassFromShapes counts this shape.
    bool carriesMass() const;

    // Where Bullet's shape lies in this shape's frame: the identity, except for
    // shapes that Bullet centres on their bounds.
    virtual Mat34 collisionOffset() const { return Mat34(); }

    // Fills the fields every shape descriptor shares.
    void saveCommonToDesc(ShapeDesc& desc) const;

    btCollisionShape& collisionShape() const { return *m_Collision; }

protected:
    Shape(Actor& actor, const ShapeDesc& desc, std::unique_ptr<btCollisionShape> collision);
    // Size changes swap Bullet's shape in the actor's compound.
    void replaceCollisionShape(std::unique_ptr<btCollisionShape> collision);
    // A refused size or value: report and leave the shape as it was.
    void refuse(const char* message) const;

private:
    Actor& m_Actor;
    ShapeKind m_Kind;
    std::uint32_t m_Id;
    std::unique_ptr<btCollisionShape> m_Collision;
    std::uint16_t m_Group;
    std::uint16_t m_MaterialIndex;
    std::uint32_t m_Flags;
    Mat34 m_LocalPose;
    CCDSkeleton* m_Skeleton;
};

}  // namespace physicskit
