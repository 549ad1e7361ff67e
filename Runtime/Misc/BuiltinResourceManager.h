#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/GameCode/BuiltinResourceAccess.h"

class Object;

// The objects of the engine's default resource file that engine code asks
// for by file name and class: shaders, fonts, meshes, textures, scripts.
class BuiltinResourceManager final : public BuiltinResourceAccess
{
public:
    struct Resource
    {
        std::string name;
        int classID;
        std::int32_t fileID;
        int instanceID;
    };

    // Fills the default table from the resource file and marks it ready.
    void InitializeDefaultResources();
    // Needs the persistent manager: the row's instance ID is that of the
    // object in the resource file.
    void RegisterResource(std::int32_t fileID, const char* name, const char* className);
    // Sorts by name (byte order), then class ID; after the last registration.
    void SortResources();
    void SetResourceFileName(const std::string& path) { m_ResourceFile = path; }
    void SetReady(bool ready) { m_Ready = ready; }

    // Null without a message when no row matches; an error is logged when
    // the row's object cannot be loaded or is of another class.
    Object* GetResource(int classID, const std::string& name);
    Object* GetBuiltinResource(const char* name, int classID) override { return GetResource(classID, name); }
    const std::vector<Resource>& GetResources() const { return m_Resources; }

private:
    std::string m_ResourceFile;
    std::vector<Resource> m_Resources;
    bool m_Ready = false;
};

// The engine's one table; made on first use and kept until the process ends.
BuiltinResourceManager& GetBuiltinResourceManager();
