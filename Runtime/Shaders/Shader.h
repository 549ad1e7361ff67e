#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "External/glazier/Library/IntShader.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Shaders/TextAsset.h"
#include "Runtime/Utilities/IntrusiveList.h"

class ChannelBindings;
class Material;

namespace Glazier
{
class Pass;
class PropertySheet;
} // namespace Glazier

// A shader asset: its text, parsed into a runtime shader. Text that cannot be
// used gives way to the shared magenta error shader, so whatever uses the
// shader still draws.
class Shader final : public TextAsset
{
public:
    using Super = TextAsset;
    static constexpr int kClassID = 48;
    static constexpr const char* kClassName = "Shader";
    static constexpr bool kIsAbstract = false;

    Shader(MemLabelId label, ObjectCreationMode mode);
    ~Shader() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    const char* GetName() const override { return m_ShaderName.c_str(); }
    std::string GetScriptName() const override { return m_ShaderName; }

    // Parses the loaded text.
    void FinishLoad(int awakeMode) override;
    // Drops the error shader so the shader is parsed when it is first needed.
    void ThreadAwake() override;

    // Stores, parses and prepares the text; true when it can be used here.
    bool SetScript(const std::string& text, bool keepAsGiven) override;
    using TextAsset::SetScript;

    // Replaces the parsed shader with the parse of text, or with the error
    // shader when the text cannot be used.
    void Parse(const std::string& text);
    // Chooses the subshaders and finds the shadow passes.
    void PostLoad();

    bool IsSupported() const;
    bool IsWaitingForParsing() const { return m_WaitingForParsing; }
    bool IsBeingParsed() const { return m_BeingParsed; }
    // Null only while waiting for parsing.
    const Glazier::IntShader* GetIntShader() const { return m_Parsed; }
    const Glazier::Pass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
    const Glazier::Pass* GetShadowCollectorPass() const { return m_ShadowCollectorPass; }

    std::unique_ptr<Glazier::PropertySheet> CreatePropertySheet() const;
    // 2000 while waiting for parsing.
    int GetRenderQueue() const;
    // Sets a pass up on the device with sheet; the bindings to draw with, or
    // null when there is no such pass.
    const ChannelBindings* SetPass(int subShader, int pass, const Glazier::PropertySheet* sheet);
    // Materials with a sheet built for this shader hear of its LOD changes.
    void AddMaterialUser(IntrusiveListNode<Material>& user) { m_Materials.PushBack(user); }
    int FindSubShaderWithTag(int tagName, int tagValue) const;

    // -1 follows the global maximum LOD.
    int GetMaximumLOD() const;
    void SetMaximumLOD(int lod);
    static int GetGlobalMaximumLOD();
    // Every loaded shader chooses again when the value changes.
    static void SetGlobalMaximumLOD(int lod);

    // The hidden built-in shader materials fall back on.
    static Shader* GetDefault();
    // After the graphics device was reset: every shader is parsed again.
    static void ReloadAll();
    // The shared shader state and the error shader; the first shader made
    // sets them up when start-up did not.
    static void InitializeGlobals();
    // At shutdown: the error shader and the shared shader state go.
    static void Cleanup();
    // Null before the first shader was made.
    static const Glazier::IntShader* GetErrorShader();

private:
    // Reference scans also reach the fallback and dependency shaders.
    void TransferUsedShaders(PPtrRemapTransfer& transfer);
    void ForgetParsedShader();
    void FindShadowPasses();
    // Materials whose queue follows the shader take its new queue as their own.
    void PinMaterialQueues();

    // The error shader is shared and never owned.
    std::unique_ptr<Glazier::IntShader> m_OwnedShader;
    Glazier::IntShader* m_Parsed = nullptr;
    const Glazier::Pass* m_ShadowCasterPass = nullptr;
    const Glazier::Pass* m_ShadowCollectorPass = nullptr;
    std::string m_ShaderName;
    bool m_WaitingForParsing = false;
    bool m_BeingParsed = false;
    IntrusiveList<Material> m_Materials;
};

// The runtime shader of the shader with this name and its instance ID, parsed
// now if it was waiting; nothing when none is found or it is mid-parse.
Glazier::FoundShader FindShaderForFallback(const std::string& name);

template <class TransferFunction> void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        TransferUsedShaders(transfer);
}
