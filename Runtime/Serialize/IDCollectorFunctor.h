#pragma once

#include <cstdint>
#include <set>

#include "Runtime/Serialize/GenerateIDFunctor.h"

class Object;

// Gathers an object and everything it owns: follows only references declared
// as belonging with their owner (meta flag 0x40), loading what it reaches.
// Each object is visited once, so cycles end.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<int>& instanceIDs) : m_InstanceIDs(instanceIDs) {}
    virtual ~IDCollectorFunctor() = default;

    // Always gives the ID back unchanged: collecting rewrites nothing.
    int MapInstanceID(int instanceID, std::uint32_t metaFlags) override;

private:
    std::set<int>& m_InstanceIDs;
};

void CollectReferencedObjectIDs(Object& object, std::set<int>& instanceIDs);
