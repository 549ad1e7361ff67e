/*
 * Keeps the records of the engine's classes, by ID and by name, and flattens their base links into
 * a bit matrix so that a derivation test is one bit read. Stubs first store callbacks by class ID;
 * InitializeClassRegistry then runs the register callbacks, which add the records, and builds the
 * matrix from them. InitializeAllClasses and CleanupAllClasses run the other callbacks later.
 * Until the matrix is built, IsDerivedFrom answers false, while lookups by ID or name already
 * work.
 */
#include "Runtime/BaseClasses/ClassRegistry.h"

#include <cstdint>
#include <cstring>
#include <map>

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
constexpr int kClassRegistryErrorMode = 0x8011;
constexpr std::uint32_t kInitialInstanceIDMapSize = 131072;

struct ClassCallbacks
{
    ClassCallback registerClass = nullptr;
    ClassCallback initializeClass = nullptr;
    ClassCallback cleanupClass = nullptr;
};

// Names compare as zero-terminated byte strings, so lookups need no copy.
struct ClassNameLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

template <class T> using ClassRegistryVector = std::vector<T, STLAllocator<T>>;

// Lives for the whole run, so it is accounted as permanent memory.
struct ClassRegistryState
{
    std::map<int, ClassInfo, std::less<int>, STLAllocator<std::pair<const int, ClassInfo>>> classesByID{
        STLAllocator<std::pair<const int, ClassInfo>>(kMemPermanent)};
    // The keys point at the text inside the ClassInfo records. That holds only because map nodes
    // never move and a record's name is not changed once it is listed here.
    std::map<const char*, int, ClassNameLess> classIDsByName;
    ClassRegistryVector<ClassCallbacks> callbacks{STLAllocator<ClassCallbacks>(kMemPermanent)};
    int presetMaxClassID = 0;
    int maxClassID = 0;
    // Bit (derived * maxClassID + base) set when derived is base or inherits it.
    ClassRegistryVector<std::uint32_t> derivedFromMatrix{STLAllocator<std::uint32_t>(kMemPermanent)};
    // 1 for a class that another class inherits.
    ClassRegistryVector<std::uint8_t> inherited{STLAllocator<std::uint8_t>(kMemPermanent)};
};

// Built on first use so registration works from any static initialiser.
ClassRegistryState& ClassRegistryData()
{
    // Never deleted, so it can still be used while other static objects are being destroyed.
    static ClassRegistryState* state = new ClassRegistryState;
    return *state;
}

void SetMatrixBit(ClassRegistryVector<std::uint32_t>& bits, std::uint32_t index)
{
    bits[index / 32] |= 1u << (index % 32);
}

// The unsigned comparison rejects negative IDs as well: -1 becomes 4294967295, which is above any
// maximum.
bool IsCoveredClassID(int classID)
{
    return static_cast<unsigned>(classID) < static_cast<unsigned>(ClassRegistryData().maxClassID);
}

// Compares record addresses, not IDs, which works because each class has one record that stays in
// place. The walk ends at the class whose base link is null.
bool InheritsOrIs(const ClassInfo& derived, const ClassInfo& base)
{
    for (const ClassInfo* info = &derived; info != nullptr; info = info->base)
    {
        if (info == &base)
            return true;
    }
    return false;
}

void LogClassRegistryError(const std::string& message, int line)
{
    LogConsoleMessageString(message, 0, __FILE__, line, kClassRegistryErrorMode);
}

void BuildDerivedFromMatrix()
{
    ClassRegistryState& registry = ClassRegistryData();
    const std::uint32_t count = static_cast<std::uint32_t>(registry.maxClassID);
    // Rounds up to whole 32-bit words: 10 classes need 100 bits, so (100 + 31) / 32 gives 4 words.
    // The product is 32 bits wide, so the count has to stay below 65536.
    registry.derivedFromMatrix.assign((count * count + 31) / 32, 0u);
    registry.inherited.assign(count, 0);

    // A flat table by class ID spares the nested loops below a map search for each pair. IDs above
    // a preset maximum are left out, and unregistered ones stay null.
    std::vector<const ClassInfo*> covered(count, nullptr);
    for (const auto& [classID, info] : registry.classesByID)
    {
        if (IsCoveredClassID(classID))
            covered[classID] = &info;
    }
    for (std::uint32_t derived = 0; derived < count; ++derived)
    {
        // The row of an unregistered ID stays zero, so such a class is not even derived from
        // itself.
        if (covered[derived] == nullptr)
            continue;
        for (std::uint32_t base = 0; base < count; ++base)
        {
            if (covered[base] != nullptr && InheritsOrIs(*covered[derived], *covered[base]))
            {
                // With 128 covered IDs, Component (2) inheriting EditorExtension (18) sets bit 2 *
                // 128 + 18 = 274, which is bit 18 of word 8.
                SetMatrixBit(registry.derivedFromMatrix, derived * count + base);
                if (derived != base)
                    registry.inherited[base] = 1;
            }
        }
    }
    // The view holds raw pointers into both vectors, so it must be set again whenever they are
    // reassigned.
    gDerivedFromMatrix = {registry.derivedFromMatrix.data(), registry.inherited.data(), count};
}

// Runs one kind of callback in ascending class ID, not in the order of registration. A callback
// must not register further callbacks, since growing the vector would invalidate this loop.
template <class Member> void CallEveryClassCallback(Member member)
{
    for (const ClassCallbacks& callbacks : ClassRegistryData().callbacks)
    {
        if (callbacks.*member != nullptr)
            (callbacks.*member)();
    }
}
} // namespace

DerivedFromMatrixView gDerivedFromMatrix;

void RegisterClassCallbacks(int classID, ClassCallback registerClass, ClassCallback initializeClass,
                            ClassCallback cleanupClass)
{
    if (classID < 0)
        return;
    ClassRegistryVector<ClassCallbacks>& callbacks = ClassRegistryData().callbacks;
    // The ID is the index: registering 114 first makes 115 entries, and the unused ones stay null
    // and are skipped when callbacks run.
    if (callbacks.size() < static_cast<std::size_t>(classID) + 1)
        callbacks.resize(classID + 1);
    ClassCallbacks& entry = callbacks[classID];
    if (entry.registerClass != nullptr || entry.initializeClass != nullptr || entry.cleanupClass != nullptr)
    {
        // The clash is only reported; the later registration then replaces the earlier one.
        LogClassRegistryError(
            FormatString("ClassID: %d is already registered. ClassID's have to be unique", classID), __LINE__);
    }
    entry = ClassCallbacks{registerClass, initializeClass, cleanupClass};
}

void RegisterClassInfo(int classID, int baseClassID, const char* name, unsigned size, ObjectFactory factory,
                       bool isAbstract)
{
    ClassRegistryState& registry = ClassRegistryData();
    // A class may arrive twice, once pulled in as the base of another class and once through its
    // own callback. The first record stays.
    if (registry.classesByID.count(classID) != 0)
        return;
    ClassInfo& info = registry.classesByID[classID];
    // The base must be registered by now. Otherwise the link stays null for good, because a
    // repeated registration returns above.
    info.base = GetClassInfo(baseClassID);
    info.factory = factory;
    info.classID = classID;
    info.className = name;
    info.size = size;
    info.isAbstract = isAbstract;
    // The key is the record's own copy of the name, so the caller's text need not outlive the
    // call.
    registry.classIDsByName[info.className.c_str()] = classID;
}

// A preset of 0 (or less) leaves the maximum to the registered classes.
void RegisterMaximumClassID(int maxClassID)
{
    ClassRegistryData().presetMaxClassID = maxClassID > 0 ? maxClassID : 0;
}

// Does nothing for an ID without a register callback, so the caller still has to check that the
// class exists afterwards.
void EnsureClassRegistered(int classID)
{
    const ClassRegistryVector<ClassCallbacks>& callbacks = ClassRegistryData().callbacks;
    if (GetClassInfo(classID) != nullptr || classID < 0 || static_cast<std::size_t>(classID) >= callbacks.size())
        return;
    if (callbacks[classID].registerClass != nullptr)
        callbacks[classID].registerClass();
}

void InitializeClassRegistry()
{
    CreateInstanceIDMap(kInitialInstanceIDMapSize);
    ClassRegistryState& registry = ClassRegistryData();
    if (registry.callbacks.empty())
        return;

    // Has to come before the maximum is worked out, since these calls fill classesByID.
    CallEveryClassCallback(&ClassCallbacks::registerClass);

    // The map is ordered by ID, so its last key is the highest. With no classes, -1 leads to a
    // maximum of 0.
    const int highestClassID = registry.classesByID.empty() ? -1 : registry.classesByID.rbegin()->first;
    if (registry.presetMaxClassID == 0)
    {
        registry.maxClassID = highestClassID + 1;
    }
    else
    {
        registry.maxClassID = registry.presetMaxClassID;
        // With a preset of 100 and a highest ID of 114, classes 100 to 114 can still be looked up,
        // but the matrix does not cover them and IsDerivedFrom answers false for them.
        if (registry.presetMaxClassID < highestClassID + 1)
        {
            LogClassRegistryError("Predefined maximum classID is too low. Please change RegisterMaximumClassID in "
                                  "RegisterAllClasses to the highest possible classID used in a player + 1.",
                                  __LINE__);
        }
    }
    BuildDerivedFromMatrix();
}

void InitializeAllClasses()
{
    CallEveryClassCallback(&ClassCallbacks::initializeClass);
}

void CleanupAllClasses()
{
    // The callbacks run while the instance ID map still exists. The class records and the matrix
    // are kept, so class queries go on working afterwards.
    CallEveryClassCallback(&ClassCallbacks::cleanupClass);
    ClassRegistryData().callbacks.clear();
    ClassRegistryData().callbacks.shrink_to_fit();
    DestroyInstanceIDMap();
}

const ClassInfo* GetClassInfo(int classID)
{
    const auto& classes = ClassRegistryData().classesByID;
    const auto found = classes.find(classID);
    return found != classes.end() ? &found->second : nullptr;
}

// The answer 0 stands both for a class without a base and for one whose base has ID 0.
int GetBaseClassID(int classID)
{
    const ClassInfo* info = GetClassInfo(classID);
    if (info == nullptr)
        return -1;
    return info->base != nullptr ? info->base->classID : 0;
}

const std::string& ClassIDToString(int classID)
{
    // One shared string serves all unknown IDs, so the returned reference never points at a
    // temporary.
    static const std::string* const kUnknownClassName = new std::string;
    const ClassInfo* info = GetClassInfo(classID);
    return info != nullptr ? info->className : *kUnknownClassName;
}

int StringToClassID(const std::string& name)
{
    return StringToClassID(name.c_str());
}

int StringToClassID(const char* name)
{
    // Null has to be caught here because the name comparison uses strcmp.
    if (name == nullptr)
        return -1;
    const auto& names = ClassRegistryData().classIDsByName;
    const auto found = names.find(name);
    return found != names.end() ? found->second : -1;
}

void FindAllDerivedClasses(int baseClassID, std::vector<int>& classIDs, bool onlyConcrete)
{
    if (!IsCoveredClassID(baseClassID))
        return;
    const ClassRegistryState& registry = ClassRegistryData();
    for (int classID = 0; classID < registry.maxClassID; ++classID)
    {
        // Only registered classes have bits in the matrix, so a derived class is sure to have a
        // record and GetClassInfo needs no null check.
        if (IsDerivedFrom(classID, baseClassID) && !(onlyConcrete && GetClassInfo(classID)->isAbstract))
            classIDs.push_back(classID);
    }
}

int GetMaxClassID()
{
    return ClassRegistryData().maxClassID;
}
