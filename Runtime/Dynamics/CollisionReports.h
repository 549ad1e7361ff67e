#pragma once

#include <vector>

#include "External/physicskit/Reports.h"
#include "Runtime/Dynamics/CollisionRecords.h"

// The kit calls these inside fetchResults; they only append records to the
// manager's vectors, and nothing of the engine changes until the kit returns.

class TriggerMessage final : public physicskit::UserTriggerReport
{
public:
    explicit TriggerMessage(std::vector<TriggerRecord>& records) : m_Records(records) {}
    void onTrigger(physicskit::Shape& triggerShape, physicskit::Shape& otherShape, physicskit::TriggerStatus status) override;

private:
    std::vector<TriggerRecord>& m_Records;
};

class ContactMessage final : public physicskit::UserContactReport
{
public:
    explicit ContactMessage(std::vector<ContactRecord>& records) : m_Records(records) {}
    void onContactNotify(physicskit::ContactPair& pair, std::uint32_t events) override;

private:
    std::vector<ContactRecord>& m_Records;
};

// A broken kit joint leaves its component and is queued for "OnJointBreak";
// answering true lets the kit release it.
class BrokenJointMessage final : public physicskit::UserNotify
{
public:
    explicit BrokenJointMessage(std::vector<JointBreakRecord>& records) : m_Records(records) {}
    bool onJointBreak(float breakingImpulse, physicskit::Joint& brokenJoint) override;
    void onWake(physicskit::Actor**, std::uint32_t) override {}
    void onSleep(physicskit::Actor**, std::uint32_t) override {}

private:
    std::vector<JointBreakRecord>& m_Records;
};
