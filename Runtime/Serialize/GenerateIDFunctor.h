#pragma once

#include <cstdint>

// Sees every object reference a remap pass visits, with the meta flags in
// force, and gives the instance ID that should replace it (or the same one).
class GenerateIDFunctor
{
public:
    virtual int MapInstanceID(int instanceID, std::uint32_t metaFlags) = 0;

protected:
    ~GenerateIDFunctor() = default;
};
