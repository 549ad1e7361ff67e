#include "Runtime/Terrain/DetailDatabase.h"

#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Terrain/TerrainDatabaseHooks.h"

void DetailDatabase::UpdateIfDirty()
{
    if (m_IsPrototypesDirty)
        InstalledHooks<TerrainDatabaseHooks>::Get().RefreshPrototypes(*this);
}
