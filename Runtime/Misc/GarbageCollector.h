#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"

class Object;

// The unused-asset collector's marks, kept in the mark byte of each object's
// flag word (flag-word bits 0x10, 0x20, 0x40 and 0x80).
enum UnusedAssetMark
{
    // Reached, waiting to have its references scanned.
    kMarkQueued = 0x1,
    // Scanned, or needs no scan.
    kMarkReachable = 0x2,
    // A scripted component whose script instance died in the managed collection.
    kMarkScriptInstanceDied = 0x4,
    // Kept only by a managed reference; set for the report alone.
    kMarkManagedOnly = 0x8
};

void AddUnusedAssetMark(Object& object, int mark);
bool HasUnusedAssetMark(const Object& object, int mark);

// Marks everything reachable from a set of roots through the references each
// reached object serializes. Every reference of a scanned object comes
// through MapInstanceID, which marks what it names without loading anything
// and hands the ID back unchanged.
class GarbageCollector final : public GenerateIDFunctor
{
public:
    // Above 1, every root and every scanned object is printed.
    explicit GarbageCollector(int verbosity);
    GarbageCollector(const GarbageCollector&) = delete;
    GarbageCollector& operator=(const GarbageCollector&) = delete;

    int MapInstanceID(int instanceID, std::uint32_t metaFlags) override;

    // Leaf classes are reachable at once; others wait for their scan.
    void MarkObject(Object& object);
    // A scene game object (when expanding) is reachable with its components,
    // but its transform's links are not followed from it. Then scans until
    // nothing waits.
    void MarkFromRoots(const std::vector<Object*>& roots, bool expandSceneObjects);

private:
    void MarkRoot(Object& root, bool expandSceneObjects);
    void DrainQueue();

    // Instance IDs, so an object gone before its scan is simply skipped.
    std::vector<int> m_Queue;
    PPtrRemapTransfer m_Scan;
    int m_Verbosity;
};
