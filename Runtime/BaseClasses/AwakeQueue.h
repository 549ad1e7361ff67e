#pragma once

#include <cstddef>
#include <vector>

class Object;

// Finishes the objects of one load or one clone in a fixed order of class
// groups: assets and managers first, then rigid bodies (other components rely
// on them), then game objects and components, then terrain data, and scripts
// last so their awake code sees everything else complete.
//
// Entries keep only the instance ID, and the object is looked up again when it
// is finished, so an object destroyed by an earlier FinishLoad is skipped.
// Main thread only: finishing objects may create and destroy objects.
class AwakeQueue
{
public:
    struct Entry
    {
        int instanceID = 0;
        int classID = 0;
    };

    void Reserve(std::size_t count);
    // Null is kept as instance ID 0 and skipped when finishing. Adding an
    // object twice finishes it twice.
    void Add(Object* object);
    // Bucket by bucket in finishing order, each in the order of Add.
    void AwakeAll(int awakeMode);
    // The same, but each bucket by ascending instance ID.
    void AwakeAllSorted(int awakeMode);

private:
    enum Bucket
    {
        kOtherObjects,
        kGameObjectsAndComponents,
        kTerrainData,
        kScripts,
        kRigidbodies,
        kBucketCount
    };

    static Bucket BucketOfClass(int classID);
    void AwakeBuckets(int awakeMode, bool sorted);

    std::vector<Entry> m_Buckets[kBucketCount];
};
