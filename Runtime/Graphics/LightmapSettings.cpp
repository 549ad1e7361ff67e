/*
 * Keeps a table of device texture IDs in step with the list of lightmaps, so that lookups by index
 * need not resolve texture references. Loading, replacing and appending all end by rebuilding the
 * whole table. Code that changes the list in another way has to call UpdateTextureIDs too.
 */
#include "Runtime/Graphics/LightmapSettings.h"

#include <string>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// A reference that resolves to no texture gives 0, the same value that fills unused slots.
int TextureIDOf(const PPtr<Texture2D>& reference)
{
    const Texture2D* texture = reference.Resolve();
    return texture != nullptr ? texture->GetTextureID() : 0;
}
} // namespace

void LightmapSettings::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    UpdateTextureIDs();
}

void LightmapSettings::SetLightmaps(const std::vector<LightmapData>& lightmaps)
{
    m_Lightmaps = lightmaps;
    UpdateTextureIDs();
}

void LightmapSettings::AppendLightmaps(const std::vector<LightmapData>& lightmaps)
{
    const int current = static_cast<int>(m_Lightmaps.size());
    int appended = static_cast<int>(lightmaps.size());
    // With 250 lightmaps present and 10 more given, room is 4 and the last 6 are dropped.
    // SetLightmaps applies no limit, so the list can already be longer than this.
    if (current + appended > kMaxLightmaps)
    {
        // Scripts and data may already hold more than the limit: then nothing fits.
        const int room = current < kMaxLightmaps ? kMaxLightmaps - current : 0;
        LogConsoleMessageString("Can't append " + std::to_string(appended) +
                                    " lightmaps, since that would exceed the " + std::to_string(kMaxLightmaps) +
                                    " lightmaps limit. Appending only " + std::to_string(room) +
                                    " lightmaps. Objects that use lightmaps past that limit won't get proper "
                                    "lightmaps.",
                                0, "Runtime/Graphics/LightmapSettings", 0, kLogError, GetInstanceID());
        appended = room;
    }
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.begin() + appended);
    UpdateTextureIDs();
}

LightmapSettings::TextureIDs LightmapSettings::GetLightmapTexIDs(unsigned index) const
{
    // Out-of-range indices are normal input here, as renderers use 254 and 255 for having no
    // lightmap.
    return index < m_TextureIDs.size() ? m_TextureIDs[index] : TextureIDs{0, 0, 0};
}

void LightmapSettings::UpdateTextureIDs()
{
    // Zeroes every entry first; the loop fills slots 0 and 1, and slot 2 stays 0.
    m_TextureIDs.assign(m_Lightmaps.size(), TextureIDs{0, 0, 0});
    for (std::size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        m_TextureIDs[i][0] = TextureIDOf(m_Lightmaps[i].m_Lightmap);
        m_TextureIDs[i][1] = TextureIDOf(m_Lightmaps[i].m_IndirectLightmap);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)

LightmapSettings* GetLightmapSettings()
{
    // The cast is unchecked, so this slot must hold nothing but a LightmapSettings.
    return static_cast<LightmapSettings*>(GetGlobalManager(kLightmapSettingsSlot));
}
