#pragma once

#include "Runtime/Mono/MonoIncludes.h"

// Where the object's first instance field lies (its base classes' fields come
// first); null when its class has none. Engine classes keep the native
// record they stand for there.
void* FirstInstanceFieldAddress(MonoObject* object);
// Classes of reloaded assemblies are new; the offsets found for the old go.
void ForgetFirstFieldOffsets();
