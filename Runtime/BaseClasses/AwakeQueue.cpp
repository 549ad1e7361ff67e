/*
 * Files loaded or cloned objects into class buckets, then calls FinishLoad on them bucket by
 * bucket. Both AwakeAll variants share one walk, and the sorted one orders each bucket by ID just
 * before walking it. The walk does not empty the buckets, so a second call finishes the same
 * objects again.
 */
#include "Runtime/BaseClasses/AwakeQueue.h"

#include <algorithm>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"

AwakeQueue::Bucket AwakeQueue::BucketOfClass(int classID)
{
    constexpr int kGameObjectClassID = 1;
    constexpr int kComponentClassID = 2;
    constexpr int kRigidbodyClassID = 54;
    constexpr int kMonoBehaviourClassID = 114;
    constexpr int kTerrainDataClassID = 156;
    // Exact class IDs first: a class derived from MonoBehaviour is an ordinary
    // component here, not a script.
    if (classID == kMonoBehaviourClassID)
        return kScripts;
    if (classID == kTerrainDataClassID)
        return kTerrainData;
    if (classID == kRigidbodyClassID)
        return kRigidbodies;
    if (classID == kGameObjectClassID || IsDerivedFrom(classID, kComponentClassID))
        return kGameObjectsAndComponents;
    return kOtherObjects;
}

void AwakeQueue::Reserve(std::size_t count)
{
    // How the objects will split over the buckets is not known here, so each bucket gets room for
    // the whole count.
    for (std::vector<Entry>& bucket : m_Buckets)
        bucket.reserve(count);
}

void AwakeQueue::Add(Object* object)
{
    const int classID = object != nullptr ? object->GetClassID() : 0;
    const int instanceID = object != nullptr ? object->GetInstanceID() : 0;
    m_Buckets[BucketOfClass(classID)].push_back(Entry{instanceID, classID});
}

void AwakeQueue::AwakeAll(int awakeMode)
{
    AwakeBuckets(awakeMode, false);
}

void AwakeQueue::AwakeAllSorted(int awakeMode)
{
    AwakeBuckets(awakeMode, true);
}

void AwakeQueue::AwakeBuckets(int awakeMode, bool sorted)
{
    // This list, not the enum's numbering, sets the order; a bucket left out of it would never be
    // finished.
    static constexpr Bucket kFinishingOrder[] = {kOtherObjects, kRigidbodies, kGameObjectsAndComponents, kTerrainData,
                                                 kScripts};
    for (Bucket bucket : kFinishingOrder)
    {
        std::vector<Entry>& entries = m_Buckets[bucket];
        if (sorted)
        {
            std::stable_sort(entries.begin(), entries.end(),
                             [](const Entry& a, const Entry& b) { return a.instanceID < b.instanceID; });
        }
        // Indexed, so the walk stays valid if finishing an object adds to the queue.
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            // An object added during the walk is still finished in this call if its bucket is the
            // current or a later one, but not if that bucket is already done.
            if (Object* object = ResolveObjectReference(entries[i].instanceID))
                object->FinishLoad(awakeMode);
        }
    }
}
