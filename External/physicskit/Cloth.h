#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "External/physicskit/Descriptors.h"

class btRigidBody;
class btSoftBody;
struct btSoftBodyWorldInfo;

namespace physicskit {

class Scene;
class Shape;

// A cloth over one of Bullet's soft bodies: a node per cooked vertex, a link
// per triangle edge and a bending link across every pair of triangles.
// Forces and external accelerations act for one step and are then cleared,
// as Bullet clears its node forces. A tearable cloth splits a vertex when a
// link grows past tear factor x its rest length, while the receivers have
// room for the new vertex; the parent indices name where each came from.
class Cloth {
public:
    Cloth(Scene& scene, const ClothDesc& desc);
    ~Cloth();
    Cloth(const Cloth&) = delete;
    Cloth& operator=(const Cloth&) = delete;

    Scene& getScene() const { return m_Scene; }
    ClothMesh& getClothMesh() const { return *m_Mesh; }
    std::uint32_t getNumberOfParticles() const;
    void* userData = nullptr;

    // Refused values (not finite, out of range) are reported and leave the
    // cloth as it was.
    void setBendingStiffness(float stiffness);
    float getBendingStiffness() const { return m_Desc.bendingStiffness; }
    void setStretchingStiffness(float stiffness);
    float getStretchingStiffness() const { return m_Desc.stretchingStiffness; }
    void setDampingCoefficient(float damping);
    float getDampingCoefficient() const { return m_Desc.dampingCoefficient; }
    void setFriction(float friction);
    float getFriction() const { return m_Desc.friction; }
    void setPressure(float pressure);
    float getPressure() const { return m_Desc.pressure; }
    void setTearFactor(float factor);
    float getTearFactor() const { return m_Desc.tearFactor; }
    void setAttachmentTearFactor(float factor);
    float getAttachmentTearFactor() const { return m_Desc.attachmentTearFactor; }
    void setThickness(float thickness);
    float getThickness() const { return m_Desc.thickness; }
    void setCollisionResponseCoefficient(float coefficient);
    float getCollisionResponseCoefficient() const { return m_Desc.collisionResponseCoefficient; }
    void setAttachmentResponseCoefficient(float coefficient);
    float getAttachmentResponseCoefficient() const { return m_Desc.attachmentResponseCoefficient; }
    void setGroup(std::uint16_t group) { m_Desc.collisionGroup = group; }
    std::uint16_t getGroup() const { return m_Desc.collisionGroup; }
    void setFlags(std::uint32_t flags);
    std::uint32_t getFlags() const { return m_Desc.flags; }
    float getDensity() const { return m_Desc.density; }
    void setExternalAcceleration(const Vec3& acceleration);
    Vec3 getExternalAcceleration() const { return m_ExternalAcceleration; }

    // Sleeping cloths are not simulated; one that stays slow for its wake
    // counter's time falls asleep by itself.
    void wakeUp(float wakeCounterValue = kDefaultWakeCounter);
    void putToSleep();
    bool isSleeping() const;

    // Pins every vertex touching the shape to its actor: the vertices follow
    // the actor as it moves. Flags are ClothAttachmentFlag: two-way lets the
    // cloth pull the body back as well; a tearable pin lets go once its
    // vertex is pulled further from it than (attachment tear factor - 1) mean
    // link lengths.
    void attachToShape(const Shape& shape, std::uint32_t attachmentFlags);
    void detachFromShape(const Shape& shape);
    std::uint32_t getNbAttachedVertices() const;
    // Mode 0 force, 1 impulse, 2 velocity change, 3 acceleration, on every
    // vertex within radius, fading linearly to nothing at the radius.
    void addDirectedForceAtPos(const Vec3& position, const Vec3& force, float radius, std::uint32_t mode);

    // One entry per vertex, strideBytes apart (at least 16).
    void setConstrainCoefficients(const ClothConstrainCoefficients* coefficients, std::uint32_t strideBytes);
    const std::vector<ClothConstrainCoefficients>& getConstrainCoefficients() const { return m_Coefficients; }
    void setConstrainPositions(const Vec3* positions, std::uint32_t strideBytes = sizeof(Vec3));
    void setConstrainNormals(const Vec3* normals, std::uint32_t strideBytes = sizeof(Vec3));
    void setPositions(const Vec3* positions, std::uint32_t strideBytes = sizeof(Vec3));
    void getPositions(Vec3* positions, std::uint32_t strideBytes = sizeof(Vec3)) const;

    static constexpr float kDefaultWakeCounter = 0.4f;

    // Kit internals, called by the scene around each Bullet step.
    btSoftBody& softBody() const { return *m_Body; }
    void beforeStep(const Vec3& gravity);
    void afterStep(float dt);
    void writeMeshData() const;
    void shapeReleased(const Shape& shape);

private:
    void applySettings();
    void refuse(const char* message) const;
    bool setValue(float& field, float value, float low, float high, const char* message);
    void keepWithinConstraints();
    void tearLinks();
    bool splitVertex(int node, const Vec3& towards);
    void tearAttachments();
    void followAttachedBodies();
    void removeAnchor(const btRigidBody& body, int node);

    Scene& m_Scene;
    ClothMesh* m_Mesh;
    ClothDesc m_Desc;
    std::unique_ptr<btSoftBodyWorldInfo> m_Info;
    std::unique_ptr<btSoftBody> m_Body;
    Vec3 m_ExternalAcceleration;
    float m_WakeCounter = kDefaultWakeCounter;
    bool m_Sleeping = false;
    struct Attachment {
        std::vector<int> nodes;  // pinned node indices
        bool tearable = false;
        // One-way pins hold on to this massless stand-in, set to the shape
        // body's pose and velocity before each step: the cloth follows the
        // body, and its pull lands on the stand-in, which cannot move.
        std::unique_ptr<btRigidBody> follower;
        const btRigidBody& anchorBody(const Shape& shape) const;
    };
    std::map<const Shape*, Attachment> m_Attachments;
    std::vector<std::uint32_t> m_Parents;  // the vertex each vertex was split from (itself if never)
    float m_MeanRestLength = 0;            // of the stretch links, the scale attachments tear at
    std::vector<ClothConstrainCoefficients> m_Coefficients;
    std::vector<Vec3> m_ConstrainPositions;
    std::vector<Vec3> m_ConstrainNormals;
};

}  // namespace physicskit
