#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "Runtime/Mono/MonoIncludes.h"

// Native mirrors of managed classes whose fields native code reads or writes
// in place. The runtime lays class fields out itself (references first), so
// each mirror's offsets are checked against the loaded classes by name.

// MirunEngine.Object: the object header, then the two fields the bind step writes.
struct ManagedObjectMirror
{
    MonoObject header;
    std::int32_t instanceID;
    void* nativePointer;
};
static_assert(sizeof(MonoObject) == 16, "a managed object header is two pointers");
static_assert(offsetof(ManagedObjectMirror, instanceID) == 16);
static_assert(offsetof(ManagedObjectMirror, nativePointer) == 24);

struct MirroredField
{
    const char* className; // in the engine namespace
    const char* fieldName;
    std::uint32_t offset;  // from the start of the object, header included
};

// Every mirrored field, MirunEngine.Object's first; each binding unit adds
// the records it mirrors.
std::span<const MirroredField> GetMirroredFields();

// Logs each field whose class or field is missing or lies elsewhere than its
// mirror says, and returns how many did. findClass gives the engine class of
// a name, or null.
using EngineClassFinder = std::function<MonoClass*(const char* className)>;
int CheckMirroredFields(std::span<const MirroredField> fields, const EngineClassFinder& findClass);
class MonoManager;
// The check of GetMirroredFields against the manager's engine assembly, run
// after each load.
int CheckManagedRecordLayouts(const MonoManager& manager);
