#include "Runtime/Terrain/SplatDatabase.h"

#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Terrain/TerrainDatabaseHooks.h"

SplatDatabase::~SplatDatabase()
{
    if (m_BaseMap != nullptr)
        DestroySingleObject(m_BaseMap);
}

bool SplatDatabase::RecalculateBasemapIfDirty()
{
    if (!m_BaseMapDirty)
        return false;
    InstalledHooks<TerrainDatabaseHooks>::Get().GenerateBasemap(*this, true);
    return true;
}

void SplatDatabase::PadAlphaTextures()
{
    const std::size_t needed = (m_Splats.size() + 3) / 4;
    if (m_AlphaTextures.size() < needed)
        m_AlphaTextures.resize(needed);
}
