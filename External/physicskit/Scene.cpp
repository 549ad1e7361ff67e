/*
 * Owns the actors, joints, cloths and materials of one simulated world and steps the Bullet world
 * behind them. simulate() lets each object prepare, steps at once, lets each object take its
 * results, then gathers reports and broken joints; trigger, contact and joint-break callbacks wait
 * for fetchResults(), outside the step. Creating an object checks its descriptor first and gives
 * null with a report when it is refused, while releasing one first drops what the scene still
 * records about it. Two tables decide which shapes may collide, a bit matrix over groups and a set
 * of ignored shape-id pairs, and shapesMayCollide() combines them.
 */
#include "External/physicskit/Scene.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "External/physicskit/Actor.h"
#include "External/physicskit/BulletConvert.h"
#include "External/physicskit/BulletWorld.h"
#include "External/physicskit/Cloth.h"
#include "External/physicskit/ClothMesh.h"
#include "External/physicskit/Joint.h"
#include "External/physicskit/Material.h"
#include "External/physicskit/ReportCollector.h"
#include "External/physicskit/SDK.h"
#include "External/physicskit/Shape.h"

namespace physicskit {

namespace {

std::pair<std::uint32_t, std::uint32_t> orderedIds(const Shape& a, const Shape& b)
{
    // The smaller id goes first, so shapes with ids 9 and 4 give (4, 9) in either argument order
    // and a pair has one key in the set. minmax yields references, which the value pair of the
    // return type copies before they can dangle.
    return std::minmax(a.id(), b.id());
}

}  // namespace

// The report collector receives the scene while the members declared after m_Reports are not yet
// built, so its constructor may keep the reference but must not use actors, materials or joints
// through it.
Scene::Scene(SDK& sdk, const SceneDesc& desc)
    : m_Sdk(sdk), m_Flags(desc.flags), m_MaxTimestep(desc.maxTimestep), m_MaxIter(desc.maxIter),
      m_TimingMethod(desc.timeStepMethod), m_World(std::make_unique<BulletWorld>()),
      m_Reports(std::make_unique<ReportCollector>(*this))
{
    // Full rows mean that each of the 32 groups collides with all groups, itself included, until
    // setGroupCollisionFlag() clears a bit.
    std::fill(std::begin(m_GroupCollision), std::end(m_GroupCollision), 0xffffffffu);
    m_World->world().setGravity(toBt(desc.gravity));
    // Material 0 exists from the start with the descriptor defaults.
    m_Materials.push_back(std::make_unique<Material>(*this, 0, MaterialDesc()));
}

Scene::~Scene()
{
    // Cloths, joints and actors leave the Bullet world before it goes; cloths
    // first, as their attachments point at actors' bodies.
    m_Cloths.clear();
    m_Joints.clear();
    // Clearing in the destructor body, rather than leaving it to member destruction, keeps the
    // materials, the ignored pairs and the report collector alive while actors go, so a call back
    // into shapeReleased() still finds them.
    m_Actors.clear();
}

btDiscreteDynamicsWorld& Scene::world() const { return m_World->world(); }
btSoftRigidDynamicsWorld& Scene::softWorld() const { return m_World->softWorld(); }

void Scene::reportError(ErrorCode code, const char* message, const char* file, int line) const
{
    m_Sdk.reportError(code, message, file, line);
}

void Scene::setGravity(const Vec3& gravity)
{
    if (!isFinite(gravity))
        return reportError(ErrorCode::InvalidParameter, "Scene::setGravity: gravity not finite", __FILE__, __LINE__);
    world().setGravity(toBt(gravity));
    // Bullet hands gravity only to awake bodies; sleeping ones need it too.
    for (const auto& actor : m_Actors)
        if (actor->isDynamic() && !actor->readBodyFlag(BodyFlagDisableGravity))
            actor->body().setGravity(toBt(gravity));
}

Vec3 Scene::getGravity() const { return fromBt(world().getGravity()); }

void Scene::setTiming(float maxTimestep, std::uint32_t maxIter, std::uint32_t method)
{
    // Bullet takes zero substeps as a request for a variable step, so a maxIter of 0 would change
    // the method unnoticed. A refused call leaves the three old values in place.
    if (!isFinite(maxTimestep) || maxTimestep <= 0 || maxIter == 0 || method > 1)
        return reportError(ErrorCode::InvalidParameter, "Scene::setTiming: invalid timing", __FILE__, __LINE__);
    m_MaxTimestep = maxTimestep;
    m_MaxIter = maxIter;
    m_TimingMethod = method;
}

// The hooks run in a fixed order around the step: actors, joints and cloths prepare, Bullet moves
// the world, then actors, cloths and joints read it back, and the reports are collected last from
// the settled state. With dt 0 the hooks still run, but nothing moves.
void Scene::simulate(float dt)
{
    if (!isFinite(dt) || dt < 0)
        return reportError(ErrorCode::InvalidParameter, "Scene::simulate: time not finite or negative", __FILE__, __LINE__);
    const bool continuous = m_Sdk.getParameter(ParamContinuousCD) != 0;
    // Joints and reports are given the length of a single step, not of the whole call: in fixed
    // mode a dt of 0.05 with a maxTimestep of 0.02 gives 0.02, in variable mode 0.05.
    const float stepLength = m_TimingMethod == 1 ? dt : std::min(dt, m_MaxTimestep);
    for (const auto& actor : m_Actors)
        actor->beforeStep(dt, continuous);
    for (const auto& joint : m_Joints)
        joint->beforeStep(stepLength);
    const Vec3 gravity = getGravity();
    for (const auto& cloth : m_Cloths)
        cloth->beforeStep(gravity);
    // Fixed mode lets Bullet carry leftover time over: with a maxTimestep of 0.02, a dt of 0.05
    // runs two steps and keeps 0.01 for the next call. Steps beyond maxIter are dropped, so a dt
    // of 0.07 with maxIter 2 runs two steps and loses the third.
    if (dt == 0)
        world().performDiscreteCollisionDetection();
    else if (m_TimingMethod == 1)
        world().stepSimulation(dt, 0);
    else
        world().stepSimulation(dt, static_cast<int>(m_MaxIter), m_MaxTimestep);
    for (const auto& actor : m_Actors)
        actor->afterStep();
    for (const auto& cloth : m_Cloths)
        cloth->afterStep(dt);
    for (const auto& joint : m_Joints) {
        float breakingForce = 0;
        // A broken joint is merely noted here with its force; it stays in the scene, and notes
        // from several simulate() calls pile up until fetchResults() takes them.
        if (joint->afterStep(breakingForce))
            m_BrokenJoints.emplace_back(joint.get(), breakingForce);
    }
    m_Reports->collect(m_Actors, stepLength);
}

// Both arguments are ignored and the answer is always true, because simulate() has already
// finished the step when it returns.
bool Scene::fetchResults(std::uint32_t, bool)
{
    m_Reports->deliver(m_TriggerReport, m_ContactReport);
    for (const auto& cloth : m_Cloths)
        cloth->writeMeshData();
    // Taken out first: answering true releases the joint.
    const std::vector<std::pair<Joint*, float>> broken = std::move(m_BrokenJoints);
    m_BrokenJoints.clear();
    // Without a notify object, or when it answers false, the joint stays in the scene and its
    // break is not announced again from this entry.
    for (const auto& [joint, force] : broken)
        if (m_Notify && m_Notify->onJointBreak(force, *joint))
            releaseJoint(*joint);
    return true;
}

Joint* Scene::createJoint(const JointDesc& desc)
{
    // A null actor passes here, while any other must belong to this scene; owns() compares
    // addresses without reading the actor. Naming one actor for both ends is refused below.
    const bool actorsHere = std::all_of(std::begin(desc.actor), std::end(desc.actor), [&](const Actor* a) { return !a || owns(*a); });
    if (!desc.isValid() || !actorsHere || (desc.actor[0] && desc.actor[0] == desc.actor[1])) {
        reportError(ErrorCode::InvalidParameter, "Scene::createJoint: invalid joint descriptor", __FILE__, __LINE__);
        return nullptr;
    }
    m_Joints.push_back(std::make_unique<Joint>(*this, desc));
    return m_Joints.back().get();
}

void Scene::releaseJoint(Joint& joint)
{
    // The pending break goes first, or a later fetchResults() would hand the notify object a
    // destroyed joint. A joint unknown to this scene is ignored without a report.
    std::erase_if(m_BrokenJoints, [&](const auto& entry) { return entry.first == &joint; });
    std::erase_if(m_Joints, [&](const auto& j) { return j.get() == &joint; });
}

Cloth* Scene::createCloth(const ClothDesc& desc)
{
    // isValid() has to be asked first, since the vertex count is read through clothMesh.
    if (!desc.isValid() || desc.clothMesh->getVertexCount() == 0) {
        reportError(ErrorCode::InvalidParameter, "Scene::createCloth: invalid cloth descriptor", __FILE__, __LINE__);
        return nullptr;
    }
    m_Cloths.push_back(std::make_unique<Cloth>(*this, desc));
    return m_Cloths.back().get();
}

void Scene::releaseCloth(Cloth& cloth) { std::erase_if(m_Cloths, [&](const auto& c) { return c.get() == &cloth; }); }

std::vector<Cloth*> Scene::getCloths() const
{
    std::vector<Cloth*> cloths;
    for (const auto& cloth : m_Cloths)
        cloths.push_back(cloth.get());
    return cloths;
}

void Scene::flushCaches() {}

void Scene::setActorGroupPairFlags(std::uint16_t group1, std::uint16_t group2, std::uint32_t flags)
{
    if (group1 > 2 || group2 > 2)
        return reportError(ErrorCode::InvalidParameter, "Scene::setActorGroupPairFlags: groups run from 0 to 2", __FILE__,
                           __LINE__);
    // Both cells are written so that the argument order does not matter when reading.
    m_ActorGroupPairFlags[group1][group2] = flags;
    m_ActorGroupPairFlags[group2][group1] = flags;
}

std::uint32_t Scene::getActorGroupPairFlags(std::uint16_t group1, std::uint16_t group2) const
{
    return group1 > 2 || group2 > 2 ? 0 : m_ActorGroupPairFlags[group1][group2];
}

void Scene::setGroupCollisionFlag(std::uint16_t group1, std::uint16_t group2, bool enable)
{
    if (group1 >= 32 || group2 >= 32)
        return reportError(ErrorCode::InvalidParameter, "Scene::setGroupCollisionFlag: groups run from 0 to 31", __FILE__,
                           __LINE__);
    const auto set = [&](std::uint16_t row, std::uint16_t column) {
        // Both rows are changed to keep the matrix symmetric: disabling groups 3 and 5 clears bit
        // 5 in row 3 and bit 3 in row 5.
        m_GroupCollision[row] = enable ? (m_GroupCollision[row] | (1u << column)) : (m_GroupCollision[row] & ~(1u << column));
    };
    set(group1, group2);
    set(group2, group1);
}

bool Scene::getGroupCollisionFlag(std::uint16_t group1, std::uint16_t group2) const
{
    // The range test precedes the shift, which would be undefined from 32 upwards. A group out of
    // range collides with nothing.
    return group1 < 32 && group2 < 32 && (m_GroupCollision[group1] & (1u << group2)) != 0;
}

void Scene::setShapePairFlags(Shape& shape1, Shape& shape2, std::uint32_t flags)
{
    if (&shape1.getActor().getScene() != this || &shape2.getActor().getScene() != this)
        return reportError(ErrorCode::InvalidOperation, "Scene::setShapePairFlags: shape of another scene", __FILE__,
                           __LINE__);
    // Bit 0 alone counts, so a value of 2 makes the pair collide again, and getShapePairFlags()
    // answers just 0 or 1.
    if (flags & 1)
        m_IgnoredShapePairs.insert(orderedIds(shape1, shape2));
    else
        m_IgnoredShapePairs.erase(orderedIds(shape1, shape2));
}

std::uint32_t Scene::getShapePairFlags(const Shape& shape1, const Shape& shape2) const
{
    return m_IgnoredShapePairs.count(orderedIds(shape1, shape2)) ? 1u : 0u;
}

bool Scene::shapesMayCollide(const Shape& a, const Shape& b) const
{
    if (!getGroupCollisionFlag(a.getGroup(), b.getGroup()))
        return false;
    // The empty test spares the ordered lookup in scenes that ignore no pairs.
    return m_IgnoredShapePairs.empty() || !m_IgnoredShapePairs.count(orderedIds(a, b));
}

// Has to run while the shape still exists, because its id is read to find pairs that hold it on
// either side.
void Scene::shapeReleased(Shape& shape)
{
    std::erase_if(m_IgnoredShapePairs, [&](const auto& pair) { return pair.first == shape.id() || pair.second == shape.id(); });
    m_Reports->forgetShape(shape);
    for (const auto& cloth : m_Cloths)
        cloth->shapeReleased(shape);
}

Material* Scene::createMaterial(const MaterialDesc& desc)
{
    if (!desc.isValid()) {
        reportError(ErrorCode::InvalidParameter, "Scene::createMaterial: invalid material descriptor", __FILE__, __LINE__);
        return nullptr;
    }
    // The search starts behind the default material in slot 0 and takes the lowest released slot:
    // with 0 to 3 in use and 2 released, the next material gets index 2. An index kept from before
    // the release then resolves to the new material.
    auto freeSlot = std::find(m_Materials.begin() + 1, m_Materials.end(), nullptr);
    if (freeSlot == m_Materials.end()) {
        // 65536 slots reach index 65535, the largest that the 16-bit index can hold.
        if (m_Materials.size() > 0xffff) {
            reportError(ErrorCode::OutOfMemory, "Scene::createMaterial: all 65536 material indices in use", __FILE__,
                        __LINE__);
            return nullptr;
        }
        // Inserting may move the storage, so the old iterator is replaced by the returned one.
        freeSlot = m_Materials.insert(m_Materials.end(), nullptr);
    }
    const auto index = static_cast<std::uint16_t>(freeSlot - m_Materials.begin());
    *freeSlot = std::make_unique<Material>(*this, index, desc);
    return freeSlot->get();
}

void Scene::releaseMaterial(Material& material)
{
    const std::uint16_t index = material.getMaterialIndex();
    // The address is compared as well as the index, since another scene's material can carry the
    // same index. Slot 0 is kept because getMaterialFromIndex() falls back to it.
    if (index == 0 || index >= m_Materials.size() || m_Materials[index].get() != &material)
        return reportError(ErrorCode::InvalidOperation, "Scene::releaseMaterial: not a releasable material of this scene",
                           __FILE__, __LINE__);
    // The slot is emptied rather than erased, which would shift the indices of later materials.
    m_Materials[index].reset();
}

Material* Scene::getMaterialFromIndex(std::uint16_t index) const
{
    // Unknown indices fall back to the default material, as shapes do.
    return index < m_Materials.size() && m_Materials[index] ? m_Materials[index].get() : m_Materials[0].get();
}

std::uint32_t Scene::getNbMaterials() const
{
    return static_cast<std::uint32_t>(std::count_if(m_Materials.begin(), m_Materials.end(), [](const auto& m) { return m != nullptr; }));
}

Actor* Scene::createActor(const ActorDesc& desc)
{
    const bool shapesValid = std::all_of(desc.shapes.begin(), desc.shapes.end(), [](const ShapeDesc* s) { return s && s->isValid(); });
    // NaN passes a test for being negative, hence the separate finite tests. An empty shape list
    // and a density of zero are accepted.
    if (!isFinite(desc.globalPose) || !shapesValid || desc.group > 2 || !isFinite(desc.density) || desc.density < 0) {
        reportError(ErrorCode::InvalidParameter, "Scene::createActor: invalid actor descriptor", __FILE__, __LINE__);
        return nullptr;
    }
    if (desc.body && (!isFinite(desc.body->mass) || desc.body->mass < 0 || !isFinite(desc.body->linearVelocity) ||
                      !isFinite(desc.body->angularVelocity) || !isFinite(desc.body->massLocalPose))) {
        reportError(ErrorCode::InvalidParameter, "Scene::createActor: invalid body descriptor", __FILE__, __LINE__);
        return nullptr;
    }
    m_Actors.push_back(std::make_unique<Actor>(*this, desc));
    return m_Actors.back().get();
}

bool Scene::owns(const Actor& actor) const
{
    return std::any_of(m_Actors.begin(), m_Actors.end(), [&](const auto& a) { return a.get() == &actor; });
}

void Scene::releaseActor(Actor& actor)
{
    if (!owns(actor))
        return reportError(ErrorCode::InvalidOperation, "Scene::releaseActor: not an actor of this scene", __FILE__, __LINE__);
    // Reports and joints let go of the actor before it is destroyed. The joints themselves stay in
    // the scene, unbound, until releaseJoint().
    m_Reports->forgetActor(actor);
    for (const auto& joint : m_Joints)
        if (joint->uses(actor))
            joint->actorReleased();
    std::erase_if(m_Actors, [&](const auto& a) { return a.get() == &actor; });
}

std::uint32_t Scene::getNbStaticShapes() const
{
    std::uint32_t count = 0;
    for (const auto& actor : m_Actors)
        if (!actor->isDynamic())
            count += actor->getNbShapes();
    return count;
}

std::uint32_t Scene::getNbDynamicShapes() const
{
    std::uint32_t count = 0;
    for (const auto& actor : m_Actors)
        if (actor->isDynamic())
            count += actor->getNbShapes();
    return count;
}

}  // namespace physicskit
