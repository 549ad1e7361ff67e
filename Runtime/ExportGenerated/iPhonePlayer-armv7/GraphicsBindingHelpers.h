#pragma once

#include "Runtime/Mono/MonoIncludes.h"

// What the graphics unit's files share.

// The property ID of a managed name: -1 for null. Short ASCII names are
// interned from a stack copy, every other name from its UTF-8 form; both
// give the ID the engine gets for the same bytes. The last few short names
// are remembered with their IDs until the engine's names are cleared.
int PropertyNameToID(MonoString* name);
