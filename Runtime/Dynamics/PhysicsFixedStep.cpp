// The time-stepping side of the physics manager: the fixed step with pose
// write-back and report delivery, interpolation between steps, and the
// report objects the kit fills during a step.

#include <algorithm>
#include <cmath>

#include "External/physicskit/Actor.h"
#include "External/physicskit/Scene.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/CollisionReports.h"
#include "Runtime/Dynamics/KitPose.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/StillAliveWalk.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace {

// At or below this speed extrapolation leaves the rotation alone, because dividing the angular
// velocity by a near-zero length would give no usable axis.
constexpr float kStillAngularSpeed = 1e-5f;

// A null receiver is an expected input: ForgetObject can clear both the body and the collider on
// one side of a contact record, and that side then gets no message.
void SendToGameObject(Component* receiver, const MessageIdentifier& message, MessageData& data)
{
    if (receiver == nullptr)
        return;
    if (GameObject* gameObject = receiver->GetGameObject())
        gameObject->SendMessageToComponents(message, data);
}

void GetActorPose(const physicskit::Actor& actor, Vector3f& outPosition, Quaternionf& outRotation)
{
    outPosition = FromKitVector(actor.getGlobalPosition());
    outRotation = FromKitQuaternion(actor.getGlobalOrientationQuat());
}

// The kit simulates and hands its reports to the report objects inside fetchResults.
void Simulate(physicskit::Scene& scene, float step)
{
    // Callers read actor poses and the filled record lists right after this returns, so the three
    // calls have to stay together and in this order.
    scene.simulate(step);
    scene.flushStream();
    scene.fetchResults(physicskit::RigidBodyFinished, true);
}

// Compares the status as a whole value instead of testing bits, so anything that is not exactly
// enter or leave counts as stay.
const MessageIdentifier& TriggerMessageFor(std::uint32_t status)
{
    if (status == physicskit::TriggerOnEnter)
        return kOnTriggerEnter;
    if (status == physicskit::TriggerOnLeave)
        return kOnTriggerExit;
    return kOnTriggerStay;
}

}  // namespace

// Builds one report object over each record list and hands the scene plain pointers to them, while
// this manager keeps ownership. Earlier reports are released first, so calling it again never
// leaves the scene pointing at a destroyed object. LevelUnloaded relies on this after it has made
// a new scene.
void PhysicsManager::InstallReportCallbacks()
{
    ReleaseReportCallbacks();
    physicskit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    m_TriggerReport = std::make_unique<TriggerMessage>(m_TriggerRecords);
    m_ContactReport = std::make_unique<ContactMessage>(m_ContactRecords);
    m_JointBreakReport = std::make_unique<BrokenJointMessage>(m_JointBreakRecords);
    scene->setUserTriggerReport(m_TriggerReport.get());
    scene->setUserContactReport(m_ContactReport.get());
    scene->setUserNotify(m_JointBreakReport.get());
}

void PhysicsManager::ReleaseReportCallbacks()
{
    if (physicskit::Scene* scene = GetDynamicsScene())
    {
        // Each pointer is cleared only if the scene still holds this manager's report. Another
        // manager may have installed its own since, and those must stay connected.
        if (scene->getUserTriggerReport() == m_TriggerReport.get())
            scene->setUserTriggerReport(nullptr);
        if (scene->getUserContactReport() == m_ContactReport.get())
            scene->setUserContactReport(nullptr);
        if (scene->getUserNotify() == m_JointBreakReport.get())
            scene->setUserNotify(nullptr);
    }
    // Destroyed only now that the scene no longer points at them.
    m_TriggerReport.reset();
    m_ContactReport.reset();
    m_JointBreakReport.reset();
}

// Switches kOnTransformChanged for the classes in m_ColliderClasses. It is off while poses coming
// from the kit are written to transforms, so colliders do not take them for moves made from
// outside. Each caller that turns it off must turn it on again before it returns.
void PhysicsManager::SetTransformMessagesEnabled(bool enabled)
{
    MessageHandler& handler = GetMessageHandler();
    for (int classID : m_ColliderClasses)
        handler.SetMessageEnabled(classID, kOnTransformChanged.messageID, enabled);
    m_TransformMessagesEnabled = enabled;
}

void PhysicsManager::AddRigidbodyToDepthList(IntrusiveListNode<Rigidbody>& node, int depth)
{
    const int deepest = kDepthListCount - 1;
    // The error already appears at the last list, because that list also takes everything deeper.
    // Bodies sharing it have no guaranteed parent-before-child order. A negative depth lands in
    // list 0.
    if (depth >= deepest)
        LogConsoleMessage("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange", 0,
                          __FILE__, __LINE__, kLogError);
    m_DepthLists[static_cast<std::size_t>(std::clamp(depth, 0, deepest))].PushBack(node);
}

void PhysicsManager::AddInterpolationRecord(RigidbodyInterpolationRecord& record)
{
    // The node is part of the record, so the record must not move or go away while it is linked.
    m_InterpolationList.PushBack(record.node);
}

// Removes the pending reports' pointers to an object. Trigger records go entirely, since
// DeliverTriggers dereferences both colliders. Contact records stay with the matching pointers set
// to null, so the other side can still get its message.
void PhysicsManager::ForgetObject(const Object& object)
{
    std::erase_if(m_TriggerRecords, [&](const TriggerRecord& record) {
        return record.trigger == &object || record.other == &object;
    });
    for (ContactRecord& record : m_ContactRecords)
    {
        for (int side = 0; side < 2; ++side)
        {
            if (record.bodies[side] == &object)
                record.bodies[side] = nullptr;
            if (record.colliders[side] == &object)
                record.colliders[side] = nullptr;
        }
        for (ContactPoint& point : record.contacts)
        {
            if (point.thisCollider == &object)
                point.thisCollider = nullptr;
            if (point.otherCollider == &object)
                point.otherCollider = nullptr;
        }
    }
}

// Runs one step in a fixed order: remember the old poses, simulate, write the new poses to the
// transforms, then send the messages. Message handlers therefore see transforms that already match
// the finished step.
void PhysicsManager::FixedUpdate()
{
    physicskit::Scene* scene = GetDynamicsScene();
    const TimeManager* time = GetTimeManager();
    if (GetDynamicsSDK() == nullptr || scene == nullptr || time == nullptr)
        return;
    for (auto* node = m_InterpolationList.front(); node != nullptr && node != m_InterpolationList.end();
         node = node->GetNext())
    {
        RigidbodyInterpolationRecord& record = *node->GetData();
        // InterpolateRigidbodies skips a record while poseSet is true, so clearing it here lets
        // the body be smoothed again after this step.
        record.poseSet = false;
        // This must happen before Simulate, while the actor still has the pose that ended the last
        // step. Only kInterpolate blends from a previous pose; kExtrapolate works from the current
        // pose and the velocities.
        if (record.body->GetInterpolation() == Rigidbody::kInterpolate && record.body->GetActor() != nullptr)
            GetActorPose(*record.body->GetActor(), record.previousPosition, record.previousRotation);
    }
    // The disabled scene is never stepped here; only its caches are flushed.
    GetDisabledScene()->flushCaches();
    Simulate(*scene, time->GetFixedDeltaTime());

    SetTransformMessagesEnabled(false);
    WriteBackPoses();
    SetTransformMessagesEnabled(true);

    // The records hold raw pointers, which an immediate destruction by a message handler would
    // leave dangling. DeliverJointBreaks lifts the lock briefly for its own destruction.
    SetImmediateDestructionLocked(true);
    DeliverTriggers();
    DeliverContacts();
    DeliverJointBreaks();
    SetImmediateDestructionLocked(false);
}

// Parents before children, so a child's world pose is written last.
void PhysicsManager::WriteBackPoses()
{
    // Collects instance IDs instead of pointers, going from list 0 to the deepest, so a body that
    // disappears during the walk leaves no stale pointer behind.
    const auto collect = [this](std::vector<int>& ids) {
        for (const IntrusiveList<Rigidbody>& list : m_DepthLists)
            AppendInstanceIDs(list, ids, [](const Rigidbody& body) { return body.GetInstanceID(); });
    };
    VisitStillAlive<Rigidbody>(m_WalkedBodies, collect, [](Rigidbody& body) {
        const physicskit::Actor* actor = body.GetActor();
        // A sleeping actor has no new pose to write, and a body with a kinematic target set keeps
        // its current transform.
        if (actor == nullptr || actor->isSleeping() || body.IsKinematicTargetSet())
            return;
        Vector3f position;
        Quaternionf rotation;
        GetActorPose(*actor, position, rotation);
        body.GetTransform().SetPositionAndRotation(position, rotation);
    });
}

// The trigger's object hears about the other collider; the other side's body
// (or the collider itself when it has none) hears about the trigger.
void PhysicsManager::DeliverTriggers()
{
    for (std::size_t i = 0; i < m_TriggerRecords.size(); ++i)
    {
        // Copied, because ForgetObject erases from this vector and a reference into it might not
        // survive a handler.
        const TriggerRecord record = m_TriggerRecords[i];
        const MessageIdentifier& message = TriggerMessageFor(record.status);
        // Both colliders can be used without a null check, since ForgetObject removes a trigger
        // record as soon as either one goes. For a trigger T touched by collider C of body B, T's
        // object is told about C and B's object is told about T.
        Rigidbody* otherBody = record.other->GetAttachedRigidbody();
        Component* otherSide = otherBody != nullptr ? static_cast<Component*>(otherBody) : record.other;
        MessageData aboutOther = MessageData::FromPointer(record.other, Collider::kClassID);
        SendToGameObject(record.trigger, message, aboutOther);
        MessageData aboutTrigger = MessageData::FromPointer(record.trigger, Collider::kClassID);
        SendToGameObject(otherSide, message, aboutTrigger);
    }
    m_TriggerRecords.clear();
}

void PhysicsManager::DeliverContacts()
{
    // The table order is the send order. A record with both the start and touch bits set sends
    // enter to both sides first, then stay to both sides.
    const struct
    {
        std::uint32_t event;
        const MessageIdentifier& message;
    } kEvents[] = {{ContactRecord::kStartTouch, kOnCollisionEnter},
                   {ContactRecord::kEndTouch, kOnCollisionExit},
                   {ContactRecord::kTouch, kOnCollisionStay}};
    for (std::size_t i = 0; i < m_ContactRecords.size(); ++i)
    {
        for (const auto& event : kEvents)
        {
            if ((m_ContactRecords[i].events & event.event) == 0)
                continue;
            for (int side = 0; side < 2; ++side)
            {
                // Looked up again for each send, so no reference is held across a handler call.
                ContactRecord& record = m_ContactRecords[i];
                // Both sides receive a pointer to this same record, so the flag has to be set
                // before each send to tell the receiver which side it is on. The pointer is good
                // only until the list is cleared below.
                record.reverse = side == 1;
                // The body is preferred and the collider stands in when there is none. If both are
                // null, SendToGameObject drops the message.
                Component* receiver = record.bodies[side] != nullptr ? static_cast<Component*>(record.bodies[side])
                                                                     : record.colliders[side];
                MessageData data = MessageData::FromPointer(&record, kCollisionMessageParameter);
                SendToGameObject(receiver, event.message, data);
            }
        }
    }
    m_ContactRecords.clear();
}

// A joint component destroyed before delivery gets neither the message nor a
// second destruction; a script may destroy it while handling the message.
void PhysicsManager::DeliverJointBreaks()
{
    for (std::size_t i = 0; i < m_JointBreakRecords.size(); ++i)
    {
        const JointBreakRecord record = m_JointBreakRecords[i];
        auto* joint = DynamicCast<Component>(InstanceIDToObjectOrLoad(record.jointInstanceID));
        // An inactive joint misses the message but is still destroyed below.
        if (joint != nullptr && joint->IsActive())
        {
            MessageData data = MessageData::FromFloat(record.impulse);
            SendToGameObject(joint, kOnJointBreak, data);
        }
        // Resolved from the ID a second time, because the handler may have destroyed the joint and
        // the first pointer cannot be relied on.
        joint = DynamicCast<Component>(InstanceIDToObjectOrLoad(record.jointInstanceID));
        if (joint != nullptr && joint->GetGameObject() != nullptr)
        {
            // FixedUpdate holds the lock during delivery. It is lifted for just this one
            // destruction and set again before the next handler runs.
            SetImmediateDestructionLocked(false);
            DestroyObjectImmediately(joint, true);
            SetImmediateDestructionLocked(true);
        }
    }
    m_JointBreakRecords.clear();
}

// Places bodies between or beyond fixed steps for the current frame. Only transforms change; the
// actors keep their simulated poses, which RestoreInterpolatedPoses can put back.
void PhysicsManager::InterpolateRigidbodies()
{
    const TimeManager* time = GetTimeManager();
    if (GetDynamicsSDK() == nullptr || time == nullptr)
        return;
    SetTransformMessagesEnabled(false);
    // Both times go to float first, as the step they are compared with is one.
    const float diff = static_cast<float>(time->GetCurTime()) - static_cast<float>(time->GetFixedTime());
    // With a fixed step of 0.02 and a current time 0.005 past the fixed time, t is 0.25. The clamp
    // keeps interpolation from running past the newest pose, while extrapolation uses the
    // unclamped diff.
    const float t = std::clamp(diff / time->GetFixedDeltaTime(), 0.0f, 1.0f);
    const auto collect = [this](std::vector<int>& ids) {
        AppendInstanceIDs(m_InterpolationList, ids,
                          [](const RigidbodyInterpolationRecord& record) { return record.body->GetInstanceID(); });
    };
    VisitStillAlive<Rigidbody>(m_WalkedBodies, collect, [diff, t](Rigidbody& body) {
        const RigidbodyInterpolationRecord* record = body.GetInterpolationRecord();
        const physicskit::Actor* actor = body.GetActor();
        // A record with poseSet keeps its transform until the next FixedUpdate clears the flag.
        if (record == nullptr || record->poseSet || actor == nullptr || actor->isSleeping())
            return;
        Vector3f position;
        Quaternionf rotation;
        GetActorPose(*actor, position, rotation);
        if (body.GetInterpolation() == Rigidbody::kInterpolate)
        {
            // The blend runs from the pose before the last step to the pose after it. Moving from
            // x = 0 to x = 1 with t = 0.25 shows x = 0.25, so the visible body trails the
            // simulation by up to one step.
            position = position * t + record->previousPosition * (1.0f - t);
            rotation = QuaternionSlerp(record->previousRotation, rotation, t);
        }
        else if (body.GetInterpolation() == Rigidbody::kExtrapolate)
        {
            // Moves on from the newest pose by velocity times elapsed time: 10 units per second
            // and a diff of 0.005 give 0.05 units.
            position = position + FromKitVector(actor->getLinearVelocity()) * diff;
            const Vector3f angular = FromKitVector(actor->getAngularVelocity());
            const float speed = Magnitude(angular);
            // The added turn is multiplied on the left, so it is applied about a world axis after
            // the actor's own rotation.
            if (speed > kStillAngularSpeed)
                rotation = AxisAngleToQuaternion(angular / speed, speed * diff) * rotation;
        }
        else
        {
            return;
        }
        body.GetTransform().SetPositionAndRotation(position, rotation);
    });
    SetTransformMessagesEnabled(true);
}

// Undoes the visual offset of InterpolateRigidbodies by giving each awake body on the list its
// actor's pose again. The silent setter takes the place of switching transform messages off around
// the loop.
void PhysicsManager::RestoreInterpolatedPoses()
{
    if (GetDynamicsSDK() == nullptr)
        return;
    for (auto* node = m_InterpolationList.front(); node != nullptr && node != m_InterpolationList.end();
         node = node->GetNext())
    {
        const Rigidbody& body = *node->GetData()->body;
        const physicskit::Actor* actor = body.GetActor();
        if (actor == nullptr || actor->isSleeping())
            continue;
        Vector3f position;
        Quaternionf rotation;
        GetActorPose(*actor, position, rotation);
        body.GetTransform().SetPositionAndRotationSilently(position, rotation);
    }
}

// Steps the scene by zero time. Poses are not written back and nothing is delivered here, so
// reports recorded by this call wait for the next FixedUpdate.
void PhysicsManager::ZeroTimeStep()
{
    physicskit::Scene* scene = GetDynamicsScene();
    if (GetDynamicsSDK() != nullptr && scene != nullptr)
        Simulate(*scene, 0.0f);
}
