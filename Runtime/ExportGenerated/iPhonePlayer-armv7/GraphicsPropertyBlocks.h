#pragma once

#include <span>

#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Threads/Mutex.h"

// The native block behind a managed MirunEngine.MaterialPropertyBlock. The
// managed object's finalizer may drop the last reference on the collector's
// thread, so the count changes only under the block's own mutex. Renderers
// and queued draws copy the properties and keep no reference.
struct ScriptingPropertyBlock
{
    MaterialPropertyBlock properties;
    Mutex mutex;
    int referenceCount = 0;
};

// The properties a managed block holds; NullReferenceException once the
// block has been released (or for a null block).
MaterialPropertyBlock& PropertiesOfManagedBlock(MonoObject* managed);

// The unit's registrations for MirunEngine.MaterialPropertyBlock.
std::span<const InternalCallRegistration> MaterialPropertyBlockRegistrations();
