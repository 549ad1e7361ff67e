/*
 * Creates box, sphere and capsule collision shapes and computes their volume and inertia from the
 * stored sizes. Constructors take sizes from a descriptor without checking them again, while the
 * setters test a new size first. An accepted size is stored and a new collision shape is built
 * from it, so the two stay in step.
 */
#include "External/physicskit/PrimitiveShapes.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <numbers>

#include "External/physicskit/BulletConvert.h"

namespace physicskit {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A zero extent is allowed, which makes a flat box, while a radius must be above zero.
bool validExtents(const Vec3& e) { return isFinite(e) && e.x >= 0 && e.y >= 0 && e.z >= 0; }
bool validRadius(float r) { return isFinite(r) && r > 0; }
bool validHeight(float h) { return isFinite(h) && h >= 0; }

std::unique_ptr<btCollisionShape> makeBox(const Vec3& halfExtents) { return std::make_unique<btBoxShape>(toBt(halfExtents)); }
std::unique_ptr<btCollisionShape> makeSphere(float radius) { return std::make_unique<btSphereShape>(radius); }
// The height is the distance between the cap centres along y. Radius 0.5 and height 1 make a
// capsule 2 long.
std::unique_ptr<btCollisionShape> makeCapsule(float radius, float height)
{
    return std::make_unique<btCapsuleShape>(radius, height);
}

}  // namespace

bool BoxShapeDesc::isValid() const { return ShapeDesc::isValid() && validExtents(dimensions); }
bool SphereShapeDesc::isValid() const { return ShapeDesc::isValid() && validRadius(radius); }
bool CapsuleShapeDesc::isValid() const { return ShapeDesc::isValid() && validRadius(radius) && validHeight(height); }

BoxShape::BoxShape(Actor& actor, const BoxShapeDesc& desc)
    : Shape(actor, desc, makeBox(desc.dimensions)), m_HalfExtents(desc.dimensions)
{
}

void BoxShape::setDimensions(const Vec3& halfExtents)
{
    // Refusing before anything is assigned keeps the stored extents and the collision shape in
    // agreement.
    if (!validExtents(halfExtents))
        return refuse("BoxShape::setDimensions: invalid half extents");
    m_HalfExtents = halfExtents;
    replaceCollisionShape(makeBox(halfExtents));
}

void BoxShape::saveToDesc(BoxShapeDesc& desc) const
{
    saveCommonToDesc(desc);
    desc.dimensions = m_HalfExtents;
}

// Each edge is twice its half extent, hence the factor 2 * 2 * 2 = 8.
float BoxShape::volume() const { return 8 * m_HalfExtents.x * m_HalfExtents.y * m_HalfExtents.z; }

Vec3 BoxShape::localInertia(float mass) const
{
    const float x2 = m_HalfExtents.x * m_HalfExtents.x, y2 = m_HalfExtents.y * m_HalfExtents.y,
                z2 = m_HalfExtents.z * m_HalfExtents.z;
    // Half extents turn the usual divisor 12 into 3. Half extents of 1 and mass 3 give 3 * (1 + 1)
    // / 3 = 2 on each axis.
    return Vec3{mass * (y2 + z2) / 3, mass * (x2 + z2) / 3, mass * (x2 + y2) / 3};
}

SphereShape::SphereShape(Actor& actor, const SphereShapeDesc& desc)
    : Shape(actor, desc, makeSphere(desc.radius)), m_Radius(desc.radius)
{
}

void SphereShape::setRadius(float radius)
{
    if (!validRadius(radius))
        return refuse("SphereShape::setRadius: invalid radius");
    m_Radius = radius;
    replaceCollisionShape(makeSphere(radius));
}

void SphereShape::saveToDesc(SphereShapeDesc& desc) const
{
    saveCommonToDesc(desc);
    desc.radius = m_Radius;
}

float SphereShape::volume() const { return 4.0f / 3.0f * kPi * m_Radius * m_Radius * m_Radius; }

Vec3 SphereShape::localInertia(float mass) const
{
    // A solid sphere has 2/5 m r² about any axis through its centre.
    const float i = 0.4f * mass * m_Radius * m_Radius;
    return Vec3{i, i, i};
}

CapsuleShape::CapsuleShape(Actor& actor, const CapsuleShapeDesc& desc)
    : Shape(actor, desc, makeCapsule(desc.radius, desc.height)), m_Radius(desc.radius), m_Height(desc.height),
      m_CapsuleFlags(desc.flags)
{
}

// Both setters come through here with the other size unchanged, so the pair is checked and rebuilt
// together.
void CapsuleShape::resize(float radius, float height)
{
    if ((!validRadius(radius) || !validHeight(height)))
        return refuse("CapsuleShape: invalid radius or height");
    m_Radius = radius;
    m_Height = height;
    replaceCollisionShape(makeCapsule(radius, height));
}

void CapsuleShape::setRadius(float radius) { resize(radius, m_Height); }
void CapsuleShape::setHeight(float height) { resize(m_Radius, height); }

void CapsuleShape::saveToDesc(CapsuleShapeDesc& desc) const
{
    saveCommonToDesc(desc);
    desc.radius = m_Radius;
    desc.height = m_Height;
    desc.flags = m_CapsuleFlags;
}

float CapsuleShape::volume() const
{
    // Cylinder plus one full sphere for the two caps. Radius 1 and height 3 give pi * (3 + 4/3),
    // about 13.6.
    return kPi * m_Radius * m_Radius * (m_Height + 4.0f / 3.0f * m_Radius);
}

Vec3 CapsuleShape::localInertia(float mass) const
{
    // Cylinder plus two hemispheres, split by volume, about the centre.
    const float r = m_Radius, h = m_Height, r2 = r * r;
    const float cylinderVolume = kPi * r2 * h, sphereVolume = 4.0f / 3.0f * kPi * r2 * r;
    const float total = cylinderVolume + sphereVolume;
    // A zero radius would make total 0 and this a division by zero; validRadius excludes it.
    const float mc = mass * cylinderVolume / total, ms = mass * sphereVolume / total;
    const float axial = mc * r2 / 2 + ms * 0.4f * r2;
    // The h terms move the caps from the centre to the cylinder ends. At height 0 they vanish, mc
    // is 0, and both results become the sphere's 0.4 * mass * r2.
    const float across = mc * (3 * r2 + h * h) / 12 + ms * (0.4f * r2 + h * h / 4 + 3 * h * r / 8);
    // The capsule's axis is y, so the axial value goes in the middle.
    return Vec3{across, axial, across};
}

}  // namespace physicskit
