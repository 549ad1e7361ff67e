/*
 * Maps a managed class to a native class ID by climbing its base classes.
 */
#include "Runtime/Mono/ScriptingClassIDs.h"

#include <cstring>

#include "Runtime/BaseClasses/ClassRegistry.h"

int ScriptingClassToClassID(MonoClass* klass)
{
    for (MonoClass* current = klass; current != nullptr; current = mono_class_get_parent(current))
    {
        if (std::strcmp(mono_class_get_namespace(current), "MirunEngine") != 0)
            continue;
        const char* name = mono_class_get_name(current);
        // A script class deriving from ScriptableObject is skipped by the namespace test, then
        // gets MonoBehaviour's ID from its base.
        const int classID = StringToClassID(std::strcmp(name, "ScriptableObject") == 0 ? "MonoBehaviour" : name);
        if (classID != -1)
            return classID;
    }
    return -1;
}
