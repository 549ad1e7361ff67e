#pragma once

#include <vector>

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TreeDatabase.h"

// The terrain's prototype records and their managed classes (read and written
// by field name). A null array raises NullReferenceException "(null)" before
// anything is handed on, a null element is copied as an empty record;
// references travel by instance ID.
std::vector<TreePrototype> TreePrototypesFromManaged(MonoArray* prototypes);
std::vector<SplatPrototype> SplatPrototypesFromManaged(MonoArray* prototypes);
std::vector<DetailPrototype> DetailPrototypesFromManaged(MonoArray* prototypes);
MonoArray* ManagedTreePrototypes(const std::vector<TreePrototype>& prototypes);
MonoArray* ManagedSplatPrototypes(const std::vector<SplatPrototype>& prototypes);
MonoArray* ManagedDetailPrototypes(const std::vector<DetailPrototype>& prototypes);
