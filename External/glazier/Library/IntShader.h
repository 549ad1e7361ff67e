#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "External/glazier/Library/LightModes.h"

namespace Glazier
{
class IntShader;
class PropertySheet;
class SubShader;

// A shader found by name for a fallback, a dependency or UsePass.
struct FoundShader
{
    const IntShader* shader = nullptr;
    int instanceID = 0;
};

// Finds another shader by name (which may parse it first); nothing when there
// is none, including a shader whose parse is still under way.
using ShaderFinder = std::function<FoundShader(const std::string& name)>;

// A shader at run time: its subshaders (its own, then its fallback's) and
// which of them serves each render path.
class IntShader
{
public:
    IntShader();
    ~IntShader();
    IntShader(const IntShader&) = delete;
    IntShader& operator=(const IntShader&) = delete;

    void AddSubShader(std::unique_ptr<SubShader> subShader);
    const std::vector<std::unique_ptr<SubShader>>& GetSubShaders() const { return m_SubShaders; }

    // Works out each subshader's paths, picks one per render path within the
    // maximum LOD, and reads the queue and projector tags of the first.
    void ChooseSubShaders();
    // -1 when the path has none.
    int GetChosenSubShader(int path) const { return m_Chosen[path]; }

    int GetRenderQueue() const { return m_RenderQueue; }
    bool GetIgnoreProjector() const { return m_IgnoreProjector; }

    // -1 follows the global maximum LOD. A change chooses again.
    void SetLOD(int lod);
    int GetLOD() const { return m_MaximumLOD; }

    // The value of a tag: of the first subshader only, or of the first
    // subshader in order that has it; -1 when none.
    int GetTag(int tagName, bool firstSubShaderOnly) const;
    // Index of the first subshader whose tag has the value; -1 when none.
    int FindSubShaderWithTagValue(int tagName, int tagValue) const;

    // The declared properties with their defaults.
    void SetDefaultProperties(std::unique_ptr<PropertySheet> sheet);
    const PropertySheet* GetDefaultProperties() const { return m_DefaultProperties.get(); }
    // A new sheet copied from the defaults: where every material's sheet starts.
    std::unique_ptr<PropertySheet> CreatePropertySheet() const;

    const std::string& GetFallbackName() const { return m_FallbackName; }
    void SetFallbackName(const std::string& name) { m_FallbackName = name; }
    void AddDependency(const std::string& name, const std::string& shaderName);
    std::optional<std::string> GetDependencyShaderName(const std::string& name) const;

    // Appends copies of the fallback shader's subshaders after this shader's
    // own; shaderName is this shader's, for the message when it is missing.
    void ResolveFallback(const std::string& shaderName, const ShaderFinder& findShader);
    // Records the shaders the dependencies name, reporting those missing,
    // then drops the subshaders the device cannot run and works out what
    // vertex inputs the rest need.
    void ResolveDependencies(const std::string& shaderName, const ShaderFinder& findShader);
    // Instance IDs of the fallback and dependency shaders that were found.
    const std::vector<int>& GetUsedShaders() const { return m_UsedShaders; }

private:
    std::vector<std::unique_ptr<SubShader>> m_SubShaders;
    int m_Chosen[kRenderPathCount];
    int m_RenderQueue;
    int m_MaximumLOD = -1;
    bool m_IgnoreProjector = false;
    std::unique_ptr<PropertySheet> m_DefaultProperties;
    std::string m_FallbackName;
    std::vector<std::pair<std::string, std::string>> m_Dependencies;
    std::vector<int> m_UsedShaders;
};
} // namespace Glazier
