#pragma once

#include <utility>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"

// A walk over physics objects whose visits reach scripts (a Transform's
// change message), and a script may destroy any of them there. The walk
// takes their instance IDs when it begins, in order, and finds each again
// just before its visit: one destroyed on the way is skipped, every other is
// visited once, and one added on the way waits for the next walk.
//
// The IDs go into a buffer the caller keeps, so a walk allocates nothing once
// the buffer has grown. The walk holds the buffer while it runs, so a walk
// started from inside a visit gets one of its own.
template <class T, class Collect, class Visit>
void VisitStillAlive(std::vector<int>& keptIDs, Collect collect, Visit visit)
{
    std::vector<int> ids = std::move(keptIDs);
    ids.clear();
    collect(ids);
    for (int id : ids)
    {
        if (T* object = DynamicCast<T>(LookUpLoadedObject(id)))
            visit(*object);
    }
    keptIDs = std::move(ids);
}

// Appends the instance ID of what each node of an intrusive list stands for.
template <class List, class IDOf> void AppendInstanceIDs(const List& list, std::vector<int>& ids, IDOf idOf)
{
    for (auto* node = list.front(); node != nullptr && node != list.end(); node = node->GetNext())
        ids.push_back(idOf(*node->GetData()));
}
