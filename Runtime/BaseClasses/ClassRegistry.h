#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/ObjectCreationMode.h"

class Object;

using ObjectFactory = Object* (*)(MemLabelId label, ObjectCreationMode mode);
using ClassCallback = void (*)();

// One registered class. Records never move once made, so the base link and
// the name text stay valid for the whole run.
struct ClassInfo
{
    const ClassInfo* base = nullptr;
    ObjectFactory factory = nullptr;
    int classID = -1;
    std::string className;
    unsigned size = 0;
    bool isAbstract = false;
};

// Registration, on the main thread during start-up.
void RegisterClassCallbacks(int classID, ClassCallback registerClass, ClassCallback initializeClass,
                            ClassCallback cleanupClass);
void RegisterClassInfo(int classID, int baseClassID, const char* name, unsigned size, ObjectFactory factory,
                       bool isAbstract);
void RegisterMaximumClassID(int maxClassID);
// Runs the register function a class gave, unless the class is registered
// already; lets a class whose base is known only by ID register that base first.
void EnsureClassRegistered(int classID);
void InitializeClassRegistry();
void InitializeAllClasses();
void CleanupAllClasses();

// Queries: read-only after start-up, any thread. A class ID that is negative
// or not covered by the derived-from matrix is answered with false or none.
const ClassInfo* GetClassInfo(int classID);
// -1 for an unregistered class, 0 for a class without a base.
int GetBaseClassID(int classID);
const std::string& ClassIDToString(int classID);
int StringToClassID(const std::string& name);
int StringToClassID(const char* name);
// The derived-from matrix as IsDerivedFrom reads it. Component searches ask
// for every component they pass, so the test is inline; set at start-up.
struct DerivedFromMatrixView
{
    const std::uint32_t* bits = nullptr;
    // Per covered class ID: 1 when another class inherits it.
    const std::uint8_t* inherited = nullptr;
    // Class IDs below this are covered; bit (derived * covered + base) is set
    // when derived is base or inherits it.
    std::uint32_t covered = 0;
};
extern DerivedFromMatrixView gDerivedFromMatrix;

inline bool IsDerivedFrom(int derivedClassID, int baseClassID)
{
    const auto derived = static_cast<std::uint32_t>(derivedClassID);
    const auto base = static_cast<std::uint32_t>(baseClassID);
    const std::uint32_t covered = gDerivedFromMatrix.covered;
    if (derived >= covered || base >= covered)
        return false;
    const std::uint32_t index = derived * covered + base;
    return ((gDerivedFromMatrix.bits[index / 32] >> (index % 32)) & 1u) != 0;
}

// Whether another class inherits the class: without, only the class itself
// is derived from it.
inline bool IsInherited(int classID)
{
    return static_cast<std::uint32_t>(classID) < gDerivedFromMatrix.covered && gDerivedFromMatrix.inherited[classID] != 0;
}
// Appends, in ascending class ID, every registered class derived from the base
// (the base included), skipping abstract ones when asked.
void FindAllDerivedClasses(int baseClassID, std::vector<int>& classIDs, bool onlyConcrete);
// The number of class IDs the derived-from matrix covers.
int GetMaxClassID();
