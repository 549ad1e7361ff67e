/*
 * Builds a Bullet soft-rigid world and hooks the kit's collision rules into it. A broadphase pair
 * first reaches nearCallback, which drops it or hands it to Bullet's default handling; for
 * compounds, Bullet then asks childPairCollides about each pair of children. Contact points that
 * result pass through contactAdded, which writes shape ids and combined material values into them.
 * The hooks find the kit's objects through Bullet's user pointers, so those must hold an Actor on
 * a collision object and a Shape on a collision shape, or null.
 */
#include "External/physicskit/BulletWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include "External/physicskit/Actor.h"
#include "External/physicskit/Material.h"
#include "External/physicskit/Scene.h"
#include "External/physicskit/Shape.h"

namespace physicskit {

namespace {

const Shape* kitShape(const btCollisionShape* shape) { return static_cast<const Shape*>(shape->getUserPointer()); }

// True lets the pair collide. A shape without a kit Shape behind it is not filtered, so it
// collides as Bullet decides.
bool childPairCollides(const btCollisionShape* a, const btCollisionShape* b)
{
    const Shape* shapeA = kitShape(a);
    const Shape* shapeB = kitShape(b);
    if (!shapeA || !shapeB)
        return true;
    // Triggers never push: their overlaps are found by the report pass.
    if (shapeA->isTrigger() || shapeB->isTrigger())
        return false;
    return shapeA->getActor().getScene().shapesMayCollide(*shapeA, *shapeB);
}

// A dropped pair gets no narrow phase to refresh its contacts, so points left from an earlier step
// would still reach the solver. The algorithm is null until the pair has first been processed, and
// then there is nothing to clear.
void clearManifolds(btBroadphasePair& pair)
{
    if (!pair.m_algorithm)
        return;
    btManifoldArray manifolds;
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i)
        manifolds[i]->clearManifold();
}

void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info)
{
    const auto* a = static_cast<const Actor*>(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject)->getUserPointer());
    const auto* b = static_cast<const Actor*>(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject)->getUserPointer());
    // A cloth's body carries a null user pointer, so pairs with a cloth pass this test whatever
    // the other actor's flag says.
    if (a && b && (a->readActorFlag(ActorFlagDisableCollision) || b->readActorFlag(ActorFlagDisableCollision))) {
        clearManifolds(pair);
        return;
    }
    // Compounds filter their children themselves; lone shapes are filtered here.
    const btCollisionShape* shapeA = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject)->getCollisionShape();
    const btCollisionShape* shapeB = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject)->getCollisionShape();
    if (!shapeA->isCompound() && !shapeB->isCompound() && !childPairCollides(shapeA, shapeB)) {
        clearManifolds(pair);
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

const Material* materialOf(const Shape& shape)
{
    return shape.getActor().getScene().getMaterialFromIndex(shape.getMaterial());
}

bool contactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int, const btCollisionObjectWrapper* wrap1,
                  int, int)
{
    // For a compound the wrapper holds the child that was hit, not the compound, so the ids name
    // the actual shapes.
    const Shape* shape0 = kitShape(wrap0->getCollisionShape());
    const Shape* shape1 = kitShape(wrap1->getCollisionShape());
    if (!shape0 || !shape1)
        return false;
    point.m_partId0 = static_cast<int>(shape0->id());
    point.m_partId1 = static_cast<int>(shape1->id());
    const Material* m0 = materialOf(*shape0);
    const Material* m1 = materialOf(*shape1);
    // Bullet has already filled in its own combined values; they stay when either material index
    // finds no material.
    if (m0 && m1) {
        point.m_combinedFriction = combineMaterialValues(m0->effectiveFriction(), m1->effectiveFriction(),
                                                         m0->getFrictionCombineMode(), m1->getFrictionCombineMode());
        point.m_combinedRestitution = combineMaterialValues(m0->getRestitution(), m1->getRestitution(),
                                                            m0->getRestitutionCombineMode(), m1->getRestitutionCombineMode());
    }
    return true;
}

}  // namespace

// The world keeps raw pointers to the other four objects. They are declared before it in the
// class, so they are built first and destroyed after it.
BulletWorld::BulletWorld()
    : m_Configuration(std::make_unique<btSoftBodyRigidBodyCollisionConfiguration>()),
      m_Dispatcher(std::make_unique<btCollisionDispatcher>(m_Configuration.get())),
      m_Broadphase(std::make_unique<btDbvtBroadphase>()),
      m_Solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      m_World(std::make_unique<btSoftRigidDynamicsWorld>(m_Dispatcher.get(), m_Broadphase.get(), m_Solver.get(),
                                                         m_Configuration.get()))
{
    m_Dispatcher->setNearCallback(nearCallback);
    // Process-wide in Bullet; every kit world installs the same functions.
    gCompoundChildShapePairCallback = childPairCollides;
    gCompoundCompoundChildShapePairCallback = childPairCollides;
    gContactAddedCallback = contactAdded;
    // Bullet starts with a gravity of its own, which would otherwise act on the bodies added to
    // this world.
    m_World->setGravity(btVector3(0, 0, 0));
}

// Defined here because the header only forward-declares the types its unique pointers delete.
BulletWorld::~BulletWorld() = default;

// The conversion to the base class needs the full soft-rigid type, which the header lacks.
btDiscreteDynamicsWorld& BulletWorld::world() const { return *m_World; }

}  // namespace physicskit
