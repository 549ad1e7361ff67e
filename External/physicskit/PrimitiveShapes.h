/*
 * Box, sphere and capsule shapes that keep their sizes as plain numbers beside the collision
 * shape. Getters, volume, inertia and saved descriptors read those numbers, so a size setter has
 * to update both.
 */
#pragma once

#include "External/physicskit/Shape.h"

namespace physicskit {

class BoxShape : public Shape {
public:
    BoxShape(Actor& actor, const BoxShapeDesc& desc);
    // Hands back the typed pointer, so code holding a Shape reaches the box without a cast.
    BoxShape* isBox() override { return this; }
    void setDimensions(const Vec3& halfExtents);
    Vec3 getDimensions() const { return m_HalfExtents; }
    void saveToDesc(BoxShapeDesc& desc) const;
    float volume() const override;
    Vec3 localInertia(float mass) const override;

private:
    // Half the edge lengths: a 2 x 4 x 6 box holds (1, 2, 3).
    Vec3 m_HalfExtents;
};

class SphereShape : public Shape {
public:
    SphereShape(Actor& actor, const SphereShapeDesc& desc);
    SphereShape* isSphere() override { return this; }
    void setRadius(float radius);
    float getRadius() const { return m_Radius; }
    void saveToDesc(SphereShapeDesc& desc) const;
    float volume() const override;
    Vec3 localInertia(float mass) const override;

private:
    float m_Radius;
};

// Flag 1 (swept) marks a probe: it collides along its segment and never
// carries mass.
class CapsuleShape : public Shape {
public:
    CapsuleShape(Actor& actor, const CapsuleShapeDesc& desc);
    CapsuleShape* isCapsule() override { return this; }
    void setRadius(float radius);
    float getRadius() const { return m_Radius; }
    void setHeight(float height);
    float getHeight() const { return m_Height; }
    // Only stores the bits; unlike a size change, it does not rebuild the collision shape.
    void setFlags(std::uint32_t flags) { m_CapsuleFlags = flags; }
    std::uint32_t getFlags() const { return m_CapsuleFlags; }
    bool isSwept() const { return (m_CapsuleFlags & CapsuleFlagSwept) != 0; }
    void saveToDesc(CapsuleShapeDesc& desc) const;
    float volume() const override;
    Vec3 localInertia(float mass) const override;

private:
    // Takes both sizes, since the collision shape is rebuilt from the pair.
    void resize(float radius, float height);

    float m_Radius;
    // Excludes the caps; the full length is m_Height + 2 * m_Radius.
    float m_Height;
    std::uint32_t m_CapsuleFlags;
};

}  // namespace physicskit
