#pragma once

#include <set>

// Fields and types whose names changed between data versions. Classes record
// field renames while they register; the persistent manager records the type
// renames when it is made. The registries keep the caller's pointers, so the
// names must be literals.

void RegisterFieldRename(const char* className, const char* oldFieldName, const char* newFieldName);
void RegisterTypeRename(const char* oldTypeName, const char* newTypeName);
// The type renames that data of every earlier version needs.
void RegisterDefaultTypeRenames();

// The old names of a field, in byte order; null when none was registered.
const std::set<const char*, bool (*)(const char*, const char*)>* FindFieldRenames(const char* className,
                                                                                  const char* newFieldName);
bool IsTypeRenameRegistered(const char* oldTypeName, const char* newTypeName);
