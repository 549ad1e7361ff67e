/*
 * Hands out small integer indexes for keyword names from a table filled with the built-in names on
 * first use, and holds the one global keyword set.
 */
#include "Runtime/Shaders/ShaderKeywords.h"

#include <map>
#include <memory>
#include <string>

namespace
{
// Position is index: SPOT is 0 and HDR_LIGHT_PREPASS_ON is 18, so the first added name gets 19.
// Reordering renumbers them.
const char* const kBuiltinKeywords[] = {
    "SPOT",           "DIRECTIONAL",     "DIRECTIONAL_COOKIE", "POINT",          "POINT_COOKIE",
    "SHADOWS_OFF",    "SHADOWS_DEPTH",   "SHADOWS_SCREEN",     "SHADOWS_CUBE",   "SHADOWS_SOFT",
    "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE", "LIGHTMAP_OFF", "LIGHTMAP_ON",    "DIRLIGHTMAP_OFF",
    "DIRLIGHTMAP_ON", "VERTEXLIGHT_ON",  "SOFTPARTICLES_ON",   "HDR_LIGHT_PREPASS_ON"};

using KeywordTable = std::map<std::string, int>;

std::unique_ptr<KeywordTable>& Table()
{
    static std::unique_ptr<KeywordTable> table;
    return table;
}

KeywordTable& GetTable()
{
    std::unique_ptr<KeywordTable>& table = Table();
    if (table == nullptr)
    {
        table = std::make_unique<KeywordTable>();
        for (const char* name : kBuiltinKeywords)
            table->emplace(name, static_cast<int>(table->size()));
    }
    return *table;
}
} // namespace

int GetOrCreateShaderKeyword(const char* name)
{
    KeywordTable& table = GetTable();
    if (const auto found = table.find(name); found != table.end())
        return found->second;
    // Names are never removed singly, so the size is the next free index. The 64th name gets 63;
    // after that new names are not stored.
    const int next = static_cast<int>(table.size());
    if (next >= kMaxShaderKeywords)
        return kMaxShaderKeywords;
    table.emplace(name, next);
    return next;
}

void CleanupShaderKeywords()
{
    // The next lookup rebuilds the table, and added names may then get other indexes.
    Table().reset();
}

ShaderKeywordSet& GetGlobalShaderKeywords()
{
    static ShaderKeywordSet keywords;
    return keywords;
}
