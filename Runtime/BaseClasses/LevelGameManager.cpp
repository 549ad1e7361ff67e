/*
 * Forwards construction to GameManager and answers the name query with the class name.
 */
#include "Runtime/BaseClasses/LevelGameManager.h"

LevelGameManager::LevelGameManager(MemLabelId label, ObjectCreationMode mode) : GameManager(label, mode)
{
}

const char* LevelGameManager::GetName() const
{
    return GetClassName().c_str();
}
