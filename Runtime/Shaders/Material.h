#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Shaders/MirunPropertySheet.h"
#include "Runtime/Utilities/IntrusiveList.h"

class ChannelBindings;
class Shader;
class Texture;
namespace Glazier
{
class PropertySheet;
}

// A shader with values for its properties. The saved values stay as they were
// stored; drawing uses a property sheet built from the shader's defaults and
// those values on first need.
class Material : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 21;
    static constexpr const char* kClassName = "Material";
    static constexpr bool kIsAbstract = false;
    // A queue with this bit was set explicitly and no longer follows the shader.
    static constexpr std::uint32_t kExplicitQueueBit = 0x80000000u;

    Material(MemLabelId label, ObjectCreationMode mode);
    ~Material() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    // The sheet is built again from what was read, on first need.
    void FinishLoad(int awakeMode) override;
    void Reset() override;
    std::size_t GetMemorySize() const override;

    // Named after the shader, with its default values.
    static Material* CreateMaterial(Shader& shader, int hideFlags);
    // A new shader object of the text, then a material of it.
    static Material* CreateWithShaderText(const std::string& text, int hideFlags);
    static Material* CreateCopy(const Material& source, int hideFlags);
    // The material a renderer may change without touching the shared one:
    // material itself when it already belongs to that renderer, else a copy
    // named "<name> (Instance)". rendererID 0 stands for no renderer.
    static Material* GetInstantiatedMaterial(Material* material, int rendererID, bool quiet);
    // A hidden material without a shader, made once.
    static Material* GetBlankMaterial();
    void CopyPropertiesFrom(Material& other);

    // The default shader when the material's does not resolve.
    Shader* GetShader() const;
    // The shader reference as stored: 0 for none, dead or not.
    int GetShaderInstanceID() const { return m_Shader.GetInstanceID(); }
    void SetShader(Shader* shader);
    int GetPassCount();
    // Sets a pass of a subshader up on the device; the bindings to draw with.
    const ChannelBindings* SetPass(int pass, int subShader = 0);
    const ChannelBindings* SetPassWithShader(int pass, Shader& shader, int subShader = 0);

    int GetRenderQueue();
    // An explicit queue, kept when the shader changes.
    void SetRenderQueue(int queue) { m_RenderQueue = static_cast<std::uint32_t>(queue) | kExplicitQueueBit; }
    std::uint32_t GetStoredRenderQueue() const { return m_RenderQueue; }
    void SetStoredRenderQueue(std::uint32_t queue) { m_RenderQueue = queue; }
    int GetOwnerRenderer() const { return m_OwnerRenderer; }

    std::string GetTag(const std::string& tag, bool firstSubShaderOnly, const std::string& defaultValue) const;
    std::optional<std::string> GetShaderDependencyName(const std::string& name) const;

    // Reads: the defaults below when the shader has no such property.
    bool HasProperty(int id);
    float GetFloat(int id);
    // (0,0,0,0) when absent; linear colours read back in gamma space.
    ColorRGBAf GetColor(int id);
    Matrix4x4f GetMatrix(int id);
    Vector2f GetTextureScale(int id);
    Vector2f GetTextureOffset(int id);
    Vector2f GetTexturePivot(int id);
    // The saved texture; the sheet is not asked.
    Texture* GetTexture(int id) const;

    // Writes reach the saved values only for names saved before.
    void SetFloat(int id, float value);
    void SetColor(int id, const ColorRGBAf& color);
    void SetColorComponent(int id, int component, float value);
    void SetMatrix(int id, const Matrix4x4f& matrix);
    void SetTexture(int id, Texture* texture);
    void SetTextureScale(int id, float x, float y);
    void SetTextureOffset(int id, float x, float y);
    // 0 scale x, 1 scale y, 2 offset x, 3 offset y.
    void SetTextureSTComponent(int id, int component, float value);
    void SetTextureRotation(int id, float degrees);

    Glazier::PropertySheet& GetProperties();
    MirunPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    // The sheet is built again on next use.
    void DropPropertySheet();

private:
    void BuildProperties();
    void LinkToShader();

    PPtr<Shader> m_Shader;
    std::unique_ptr<Glazier::PropertySheet> m_Properties;
    std::uint32_t m_RenderQueue = 2000;
    int m_OwnerRenderer = 0;
    MirunPropertySheet m_SavedProperties;
    IntrusiveListNode<Material> m_ShaderUser {this};
};

// How a procedural material copies itself for a renderer; its subsystem
// installs it.
class MaterialInstanceHooks
{
public:
    virtual ~MaterialInstanceHooks() = default;
    // Null lets the plain copy be made.
    virtual Material* CloneForInstance(Material&) { return nullptr; }
};

template <class TransferFunction> void Material::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Shader, "m_Shader");
    transfer.Transfer(m_SavedProperties, "m_SavedProperties");
}
