/*
 * Hands out tag ids from one shared map, in which a tag keeps the spelling it was first seen with.
 * Clearing the map restarts the numbering, so ids taken earlier no longer hold.
 */
#include "External/glazier/Library/ShaderTags.h"

#include <map>
#include <strings.h>

namespace
{
struct CaseInsensitiveLess
{
    bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

std::map<std::string, int, CaseInsensitiveLess>& Tags()
{
    static std::map<std::string, int, CaseInsensitiveLess> tags;
    return tags;
}
} // namespace

int TagNameToID(const std::string& name)
{
    auto& tags = Tags();
    // emplace leaves a known name and its id alone.
    const auto [position, inserted] = tags.emplace(name, static_cast<int>(tags.size()));
    return position->second;
}

std::string TagIDToName(int id)
{
    for (const auto& [name, tagId] : Tags())
        if (tagId == id)
            return name;
    return "<unknown tag>";
}

void CleanupShaderTags()
{
    Tags().clear();
}
