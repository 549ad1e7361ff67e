#pragma once

#include <span>

#include "Runtime/Mono/MonoIncludes.h"

class Object;

// How the resource and bundle searches judge what they find, shared by both.

// The class of a search's type argument; a null type raises
// NullReferenceException "(null)" before anything else is looked at.
MonoClass* RequireSearchClass(MonoReflectionType* type);

// The instance ID of the hit the reference gives for klass, else 0: the
// object itself when its wrapper is of klass (or derived, interfaces
// included), else for a game object its own first component of klass
// (children are not searched). The reference is loaded when needed.
int SearchHitID(int referenceID, MonoClass* klass);

// An array of MirunEngine.Object holding, in order, the wrapper each ID
// resolves to. IDs, not wrappers, are kept while searching: loading may run
// the collector, which moves managed objects.
MonoArray* NewObjectArrayOfIDs(std::span<const int> instanceIDs);
// The wrapper of the object the ID resolves to; null for 0.
MonoObject* WrapperOfID(int instanceID);
