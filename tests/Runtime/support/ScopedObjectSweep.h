#pragma once

#include <algorithm>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"

// Assets that scripts make, or that the engine makes and hands to scripts
// (a player's photo, a placeholder picture), live until something destroys
// them: a level change or the player's shutdown would. A test that makes them
// keeps one of these: when it goes, every object of the class that was not
// there when it came is destroyed.
class ScopedObjectSweep
{
public:
    explicit ScopedObjectSweep(int classID) : m_ClassID(classID) { FindObjectIDsOfType(classID, &m_Before, true); }
    ~ScopedObjectSweep()
    {
        std::vector<int> now;
        FindObjectIDsOfType(m_ClassID, &now, true);
        for (const int instanceID : now)
        {
            if (std::binary_search(m_Before.begin(), m_Before.end(), instanceID))
                continue;
            if (Object* object = LookUpLoadedObject(instanceID))
                DestroySingleObject(object);
        }
    }
    ScopedObjectSweep(const ScopedObjectSweep&) = delete;
    ScopedObjectSweep& operator=(const ScopedObjectSweep&) = delete;

private:
    int m_ClassID;
    std::vector<int> m_Before;
};
