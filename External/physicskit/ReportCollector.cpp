/*
 * Turns the state after each physics step into trigger and contact events by comparing it with the
 * state of the step before. collect finds the current overlaps and touching pairs, queues the
 * differences and then keeps the current state for the next comparison. deliver later empties the
 * queues into the caller's report objects. The maps and queues hold raw pointers, so forgetShape
 * and forgetActor have to run when an object is released, or later events would refer to dead
 * objects.
 */
#include "External/physicskit/ReportCollector.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "External/physicskit/Actor.h"
#include "External/physicskit/BulletConvert.h"
#include "External/physicskit/Scene.h"
#include "External/physicskit/Shape.h"
#include "External/physicskit/ShapeQueries.h"

namespace physicskit {

namespace {

// The order of the two shapes matters, so callers pass them in the pair's actor order. The
// returned reference lasts only until the stream grows again.
ContactShapePair& shapePairIn(ContactPair& pair, Shape* first, Shape* second)
{
    for (ContactShapePair& existing : pair.stream)
        if (existing.shapes[0] == first && existing.shapes[1] == second)
            return existing;
    pair.stream.push_back(ContactShapePair{{first, second}, 0, {}});
    return pair.stream.back();
}

}  // namespace

void ReportCollector::collect(const std::vector<std::unique_ptr<Actor>>& actors, float dt)
{
    collectTriggers(actors);
    collectContacts(dt);
}

void ReportCollector::findOverlaps(Shape& trigger, std::map<IdPair, Overlap>& found) const
{
    const btTransform triggerWorld = shapeWorldTransform(trigger);
    btVector3 min, max;
    trigger.collisionShape().getAabb(triggerWorld, min, max);
    // The box query is a cheap first cut; shapeTouchesProbe below makes the exact test.
    for (const btCollisionObject* object : objectsInBox(m_Scene.world(), min, max)) {
        auto* other = static_cast<Actor*>(object->getUserPointer());
        // Skips objects without an actor, the trigger's own actor, and pairs in which neither
        // actor is dynamic.
        if (!other || other == &trigger.getActor() || (!other->isDynamic() && !trigger.getActor().isDynamic()))
            continue;
        for (const auto& shape : other->getShapes()) {
            // Triggers do not report each other.
            if (shape->isTrigger() || !m_Scene.shapesMayCollide(trigger, *shape))
                continue;
            // Keying by ids rather than addresses keeps the event order the same from run to run.
            if (shapeTouchesProbe(*shape, shapeWorldTransform(*shape), trigger.collisionShape(), triggerWorld))
                found[{trigger.id(), shape->id()}] = Overlap{&trigger, shape.get()};
        }
    }
}

void ReportCollector::collectTriggers(const std::vector<std::unique_ptr<Actor>>& actors)
{
    std::map<IdPair, Overlap> now;
    for (const auto& actor : actors)
        for (const auto& shape : actor->getShapes())
            if (shape->isTrigger())
                findOverlaps(*shape, now);
    // The trigger's flags only decide whether an event is queued. The overlap is tracked either
    // way, so a flag set later does not turn a stay into an enter.
    const auto queue = [&](const Overlap& o, TriggerStatus status) {
        if (o.trigger->getFlag(status))
            m_PendingTriggers.push_back(TriggerEvent{o.trigger, o.other, status});
    };
    // A shape inside for two steps and then gone yields enter, stay, leave.
    for (const auto& [key, overlap] : now)
        queue(overlap, m_Overlaps.count(key) ? TriggerOnStay : TriggerOnEnter);
    for (const auto& [key, overlap] : m_Overlaps)
        if (!now.count(key))
            queue(overlap, TriggerOnLeave);
    // Replaced last, because both loops above still need the previous step's overlaps.
    m_Overlaps = std::move(now);
}

// Adds one manifold to a pair whose actors are ordered by id. The manifold may hold its bodies the
// other way round; swapped says so.
void ReportCollector::addManifold(ContactPair& pair, const btPersistentManifold& manifold, bool swapped, float perSecond)
{
    // Back to the manifold's own order, because m_partId0 names a shape of its first body and
    // m_partId1 one of its second.
    Actor* a = swapped ? pair.actors[1] : pair.actors[0];
    Actor* b = swapped ? pair.actors[0] : pair.actors[1];
    const float sign = swapped ? -1.0f : 1.0f;
    // Starts from the sums so far, since several manifolds can add to one pair.
    btVector3 normalForce = toBt(pair.sumNormalForce), frictionForce = toBt(pair.sumFrictionForce);
    const ContactShapePair* current = nullptr;
    for (int p = 0; p < manifold.getNumContacts(); ++p) {
        const btManifoldPoint& point = manifold.getContactPoint(p);
        Shape* shapeA = a->shapeById(static_cast<std::uint32_t>(point.m_partId0));
        Shape* shapeB = b->shapeById(static_cast<std::uint32_t>(point.m_partId1));
        ContactShapePair& shapes = swapped ? shapePairIn(pair, shapeB, shapeA) : shapePairIn(pair, shapeA, shapeB);
        // Bullet's normal points from its body B to A; the sign turns it to point from the pair's
        // second shape to its first.
        const btVector3 normal = point.m_normalWorldOnB * sign;
        // A patch opens at the manifold's first point and again whenever the shape pair changes.
        if (&shapes != current) {
            shapes.patches.push_back(ContactPatch{fromBt(normal), {}});
            current = &shapes;
        }
        const btVector3 position = (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f;
        shapes.patches.back().points.push_back(ContactPoint{fromBt(position), point.getDistance()});
        // Impulse over step length is force: an impulse of 0.5 in a step of 1/60 adds 30.
        normalForce += normal * point.getAppliedImpulse() * perSecond;
        frictionForce += (point.m_lateralFrictionDir1 * point.m_appliedImpulseLateral1 +
                          point.m_lateralFrictionDir2 * point.m_appliedImpulseLateral2) *
                         sign * perSecond;
    }
    pair.sumNormalForce = fromBt(normalForce);
    pair.sumFrictionForce = fromBt(frictionForce);
}

void ReportCollector::collectContacts(float dt)
{
    // Index 0 is a real entry, so "none" needs a value no index reaches.
    constexpr std::size_t kNotReported = ~std::size_t(0);
    std::unordered_map<std::uint64_t, Touch> touching;
    touching.reserve(m_Touching.size());
    std::vector<std::pair<std::uint64_t, ContactEvent>> reported;
    btDispatcher& dispatcher = *m_Scene.world().getDispatcher();
    // A step of zero length reports zero forces instead of dividing by zero.
    const float perSecond = dt > 0 ? 1.0f / dt : 0.0f;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
        // Bullet keeps manifolds for bodies that are merely near each other, so an empty one is no
        // touch.
        if (manifold.getNumContacts() == 0)
            continue;
        auto* a = static_cast<Actor*>(manifold.getBody0()->getUserPointer());
        auto* b = static_cast<Actor*>(manifold.getBody1()->getUserPointer());
        if (!a || !b)
            continue;
        const std::uint32_t pairFlags = m_Scene.getActorGroupPairFlags(a->getGroup(), b->getGroup());
        // Such pairs are not tracked at all. If flags are cleared during a touch, the pair counts
        // as ended under its old flags.
        if (pairFlags == 0)
            continue;
        const bool swapped = b->id() < a->id();
        Actor* first = swapped ? b : a;
        Actor* second = swapped ? a : b;
        // Ids 7 and 3 give 3 in the high half and 7 in the low one, whichever body comes first.
        const std::uint64_t key = (std::uint64_t(first->id()) << 32) | second->id();
        auto [entry, added] = touching.try_emplace(key, Touch{{first, second}, pairFlags, kNotReported});
        // Only the pair's first manifold decides the events; later ones just add contacts.
        if (added) {
            // With flags 6 (start and end), a new pair gives (2 | 8) & 6 = 2; on the next step 8 &
            // 6 = 0, so nothing is reported.
            const std::uint32_t events = ((m_Touching.count(key) ? 0u : NotifyOnStartTouch) | NotifyOnTouch) & pairFlags;
            if (events) {
                // An index stays good while the vector grows, where a pointer would not.
                entry->second.reported = reported.size();
                reported.emplace_back(key, ContactEvent{ContactPair{{first, second}, {}, {}, {}}, events});
            }
        }
        // Only pairs with an event to report pay for their contact stream.
        if (entry->second.reported != kNotReported)
            addManifold(reported[entry->second.reported].second.pair, manifold, swapped, perSecond);
    }
    std::vector<std::pair<std::uint64_t, ContactEvent>> ended;
    for (const auto& [key, touch] : m_Touching)
        if ((touch.pairFlags & NotifyOnEndTouch) && !touching.count(key))
            ended.emplace_back(key, ContactEvent{ContactPair{{touch.actors[0], touch.actors[1]}, {}, {}, {}}, NotifyOnEndTouch});
    // Neither manifold order nor hash order is stable, so sorting by key fixes the order. Ended
    // pairs follow the others.
    const auto byKey = [](const auto& x, const auto& y) { return x.first < y.first; };
    std::sort(reported.begin(), reported.end(), byKey);
    std::sort(ended.begin(), ended.end(), byKey);
    for (auto& [key, event] : reported)
        m_PendingContacts.push_back(std::move(event));
    for (auto& [key, event] : ended)
        m_PendingContacts.push_back(std::move(event));
    m_Touching = std::move(touching);
}

void ReportCollector::deliver(UserTriggerReport* triggers, UserContactReport* contacts)
{
    // Taken out first: a report object may release objects, which edits the queues.
    std::vector<TriggerEvent> triggerEvents = std::move(m_PendingTriggers);
    std::vector<ContactEvent> contactEvents = std::move(m_PendingContacts);
    m_PendingTriggers.clear();
    m_PendingContacts.clear();
    // Without a report object the events are dropped, not kept for a later call.
    if (triggers)
        for (const TriggerEvent& e : triggerEvents)
            triggers->onTrigger(*e.trigger, *e.other, e.status);
    if (contacts)
        for (ContactEvent& e : contactEvents)
            contacts->onContactNotify(e.pair, e.events);
}

// Trigger events that name the shape disappear, and so does its overlap, so no leave event
// follows. Contact events stay, with the shape nulled and flagged.
void ReportCollector::forgetShape(const Shape& shape)
{
    std::erase_if(m_Overlaps, [&](const auto& entry) { return entry.second.trigger == &shape || entry.second.other == &shape; });
    std::erase_if(m_PendingTriggers, [&](const TriggerEvent& e) { return e.trigger == &shape || e.other == &shape; });
    for (ContactEvent& e : m_PendingContacts)
        for (ContactShapePair& pair : e.pair.stream)
            for (int i = 0; i < 2; ++i)
                if (pair.shapes[i] == &shape) {
                    pair.shapes[i] = nullptr;
                    pair.flags |= i == 0 ? ShapePairFirstReleased : ShapePairSecondReleased;
                }
}

// Touch entries are nulled, not erased, so the pair can still report its end with a null actor.
void ReportCollector::forgetActor(const Actor& actor)
{
    for (auto& [key, touch] : m_Touching)
        for (Actor*& a : touch.actors)
            if (a == &actor)
                a = nullptr;
    for (ContactEvent& e : m_PendingContacts)
        for (Actor*& a : e.pair.actors)
            if (a == &actor)
                a = nullptr;
}

}  // namespace physicskit
