#pragma once

#include <cstdint>

#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Utilities/dynamic_array.h"

// Source and clone instance IDs of one clone operation.
struct ClonePair
{
    int sourceID;
    int cloneID;
};

// Kept sorted by source ID, each source at most once, so lookups during the
// reference remap are binary searches.
using CloneTable = dynamic_array<ClonePair>;

// Inserts at the source's sorted place; a source already present keeps its
// clone.
void AddClonePair(CloneTable& table, int sourceID, int cloneID);
// The clone's ID, or sourceID itself when it is not in the table.
int LookUpCloneID(const CloneTable& table, int sourceID);
bool ContainsCloneSource(const CloneTable& table, int sourceID);

// Redirects every reference to a cloned source to that source's clone and
// leaves every other reference as it is.
class RemapFunctorTempRemapTable final : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const CloneTable& table) : m_Table(table) {}
    int MapInstanceID(int instanceID, std::uint32_t) override { return LookUpCloneID(m_Table, instanceID); }

private:
    const CloneTable& m_Table;
};
