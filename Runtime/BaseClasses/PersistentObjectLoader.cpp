/*
 * Holds the one global loader pointer, null until set; replacing it does not delete the old
 * loader.
 */
#include "Runtime/BaseClasses/PersistentObjectLoader.h"

namespace
{
PersistentObjectLoader* gPersistentObjectLoader = nullptr;
}

void SetPersistentObjectLoader(PersistentObjectLoader* loader)
{
    gPersistentObjectLoader = loader;
}

PersistentObjectLoader* GetPersistentObjectLoader()
{
    return gPersistentObjectLoader;
}
