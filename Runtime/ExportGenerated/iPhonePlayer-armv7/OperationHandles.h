#pragma once

#include "Runtime/Mono/MonoIncludes.h"

class AsyncOperation;

// A new script handle of klass (MirunEngine.AsyncOperation or a class derived
// from it) owning the reference the operation was made with; with no handle
// class there is no owner, so the operation goes at once and null is returned.
MonoObject* NewOperationHandle(MonoClass* klass, AsyncOperation* operation);
