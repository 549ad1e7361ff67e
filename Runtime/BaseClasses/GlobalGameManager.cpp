/*
 * Passes construction on to GameManager and takes the name from GetClassName.
 */
#include "Runtime/BaseClasses/GlobalGameManager.h"

GlobalGameManager::GlobalGameManager(MemLabelId label, ObjectCreationMode mode) : GameManager(label, mode)
{
}

const char* GlobalGameManager::GetName() const
{
    return GetClassName().c_str();
}
