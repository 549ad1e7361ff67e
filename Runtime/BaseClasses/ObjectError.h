#pragma once

#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/LogAssert.h"

inline int ObjectErrorContextID(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

// Logs an error that names the object it concerns, so the log can point at it.
#define QUORVA_OBJECT_ERROR(message, object)                                                                         \
    LogConsoleMessageString((message), 0, __FILE__, __LINE__, kLogError, ObjectErrorContextID(object))
