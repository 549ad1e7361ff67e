/*
 * Hands the four stored vectors to the Rigidbody on the same game object at each FixedUpdate,
 * which is scheduled by linking this behaviour's list node into the fixed behaviour manager.
 */
#include "Runtime/Dynamics/ConstantForce.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/Rigidbody.h"

IMPLEMENT_OBJECT_SERIALIZE(ConstantForce)

void ConstantForce::Reset()
{
    Super::Reset();
    m_Force = m_RelativeForce = m_Torque = m_RelativeTorque = Vector3f(0, 0, 0);
}

void ConstantForce::FixedUpdate()
{
    Rigidbody* body = GetGameObject() != nullptr ? GetGameObject()->QueryComponent<Rigidbody>() : nullptr;
    // The body is looked up afresh on each call, so one added later is picked up; without one the
    // step does nothing.
    if (body == nullptr)
        return;
    constexpr int kForceMode = 0;
    body->AddForce(m_Force, kForceMode);
    body->AddRelativeForce(m_RelativeForce, kForceMode);
    body->AddTorque(m_Torque, kForceMode);
    body->AddRelativeTorque(m_RelativeTorque, kForceMode);
}

void ConstantForce::AddToManager()
{
    if (FixedBehaviourManager* manager = GetFixedBehaviourManager())
        manager->AddBehaviour(m_FixedUpdateNode, 0);
}

void ConstantForce::RemoveFromManager()
{
    RemoveFromListNode(m_FixedUpdateNode);
}
