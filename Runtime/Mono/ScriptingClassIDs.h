#pragma once

#include "Runtime/Mono/MonoIncludes.h"

// The native class ID a managed class stands for: an engine class by its
// name (a ScriptableObject counts as a MonoBehaviour), any other class (a
// script's, or an engine class without native twin) like its base class.
// -1 for a null class or one with no such ancestor.
int ScriptingClassToClassID(MonoClass* klass);
