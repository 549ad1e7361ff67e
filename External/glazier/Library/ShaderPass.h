#pragma once

#include <cstdint>
#include <string>

#include "External/glazier/Library/LightModes.h"

namespace Glazier
{
enum PassKind
{
    kPassNormal = 0,
    kPassGrab = 2
};

// One pass of a subshader. Passes are shared between shaders (fallbacks and
// UsePass copy them), so they are reference counted on the main thread and
// start with one reference.
class Pass
{
public:
    explicit Pass(PassKind kind) : m_Kind(kind) {}
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void Retain() { ++m_RefCount; }
    // Destroys the pass with its last reference.
    void Release();
    int GetRefCount() const { return m_RefCount; }

    PassKind GetKind() const { return m_Kind; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    const TagMap& GetTags() const { return m_Tags; }
    void SetTags(const TagMap& tags) { m_Tags = tags; }
    bool GetLighting() const { return m_Lighting; }
    void SetLighting(bool lighting) { m_Lighting = lighting; }

    // Grab passes: the property the screen copy is set as; -1 for the default
    // "_GrabTexture".
    int GetGrabTextureName() const { return m_GrabTextureName; }
    void SetGrabTextureName(int id) { m_GrabTextureName = id; }

    // Reads the LightMode and RequireOptions tags into the light-mode word.
    void ParseLightMode() { m_LightModeWord = ParseLightModeWord(m_Tags, m_Lighting); }
    LightMode GetLightMode() const { return LightModeOfWord(m_LightModeWord); }
    std::uint32_t GetLightModeWord() const { return m_LightModeWord; }

private:
    ~Pass() = default;

    int m_RefCount = 1;
    PassKind m_Kind;
    std::string m_Name;
    TagMap m_Tags;
    bool m_Lighting = false;
    std::uint32_t m_LightModeWord = 0;
    int m_GrabTextureName = -1;
};
} // namespace Glazier
