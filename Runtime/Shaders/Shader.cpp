/*
 * Turns shader text into runtime shaders and points each asset either at the result it owns or at
 * one error shader shared by all. Parse makes the runtime shader, and PostLoad must follow it to
 * choose subshaders and cache the shadow passes. A null runtime shader means parsing is still to
 * come or under way; FinishLoad, SetScript, ReloadAll or a fallback lookup from another shader's
 * parse ends the wait. Cleanup detaches assets from the error shader before deleting it.
 */
#include "Runtime/Shaders/Shader.h"

#include <utility>
#include <vector>

#include "External/glazier/Compiler/ShaderBuilder.h"
#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/GrabPass.h"
#include "External/glazier/Library/IntShader.h"
#include "External/glazier/Library/PropertySheet.h"
#include "External/glazier/Library/RenderQueue.h"
#include "External/glazier/Library/ShaderErrors.h"
#include "External/glazier/Library/ShaderPass.h"
#include "External/glazier/Library/ShaderTags.h"
#include "External/glazier/Library/SubShader.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Utilities/Console.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Opaque magenta everywhere, culling off: what a shader that cannot be used draws.
constexpr char kErrorShaderText[] =
    "Shader \"Default\" {\tSubShader { Tags { \"ForceSupported\" = \"True\" } Pass{ Cull Off SetTexture[_Dummy] { "
    "constantColor (1,0,1,1) combine constant }}}\t \n}";
// 13 is 8 + 4 + 1, so it includes kHiddenFromMapperFlag and the default shader's destructor leaves
// the mapper alone.
constexpr int kDefaultShaderHideFlags = 13;
constexpr int kHiddenFromMapperFlag = 1;
// The used-shader references are not shown to users, only followed.
constexpr std::uint32_t kHiddenReferenceMetaFlag = 1;

std::unique_ptr<Glazier::IntShader> gErrorShader;
bool gGlazierGlobalsReady = false;
Shader* gDefaultShader = nullptr;

// Without a device the shaders are read as the ES 2.0 device would read them.
int CurrentRenderer()
{
    return IsGfxDevice() ? GetGfxDevice().GetRenderer() : kGfxRendererOpenGLES20;
}

// The declared name is handed back even when no shader results, as long as the parser got far
// enough to give one, so that Parse can log it. Otherwise the name becomes empty. Fallback names
// in the text go through FindShaderForFallback, which may parse other shaders before this returns.
std::unique_ptr<Glazier::IntShader> ParseShaderText(const std::string& text, std::string& declaredName,
                                                    ShaderErrors& errors)
{
    std::unique_ptr<Glazier::ParserShader> parsed;
    auto shader = Glazier::ParseShader(text.c_str(), text.size(), CurrentRenderer(), parsed, errors,
                                       &FindShaderForFallback);
    declaredName = parsed != nullptr ? parsed->name : std::string();
    return shader;
}

} // namespace

void Shader::InitializeGlobals()
{
    if (gGlazierGlobalsReady)
        return;
    // Set before the work below, so a nested call returns at once instead of starting again.
    gGlazierGlobalsReady = true;
    Glazier::InitGlazierGlobals();
    ShaderErrors errors;
    std::string name;
    gErrorShader = ParseShaderText(kErrorShaderText, name, errors);
    if (gErrorShader == nullptr || !errors.IsEmpty())
        LogConsoleMessage("Default Shader has errors! Something is wrong.", 0, "Runtime/Shaders/Shader", __LINE__,
                          kLogError);
}

namespace
{

// Null before InitializeGlobals and after Cleanup. The pointer also serves as a marker: a shader
// whose m_Parsed equals it has no usable text of its own.
Glazier::IntShader* ErrorShader()
{
    return gErrorShader.get();
}

// The magenta pass; null when the error shader could not be built.
Glazier::Pass* ErrorPass()
{
    const Glazier::IntShader* shader = ErrorShader();
    if (shader == nullptr || shader->GetSubShaders().empty() || shader->GetSubShaders()[0]->GetPasses().empty())
        return nullptr;
    return shader->GetSubShaders()[0]->GetPasses()[0];
}

std::vector<Shader*> LoadedShaders()
{
    std::vector<Object*> objects;
    FindObjectsOfType(Shader::kClassID, &objects, false);
    // The cast holds because the search asks for the Shader class ID, and Shader is final.
    std::vector<Shader*> shaders;
    for (Object* object : objects)
        shaders.push_back(static_cast<Shader*>(object));
    return shaders;
}

// Returns the first match in subshader order, then pass order. Passes beyond the valid count are
// not looked at, and neither case is reported when nothing matches: the result is just null.
const Glazier::Pass* FindPassWithLightMode(const Glazier::IntShader& shader, const char* lightMode)
{
    const int tagName = TagNameToID("LightMode");
    const int tagValue = TagNameToID(lightMode);
    for (const auto& subShader : shader.GetSubShaders())
    {
        const auto& passes = subShader->GetPasses();
        for (int i = 0; i < subShader->GetValidPassCount(); ++i)
        {
            const auto& tags = passes[i]->GetTags();
            const auto tag = tags.find(tagName);
            if (tag != tags.end() && tag->second == tagValue)
                return passes[i];
        }
    }
    return nullptr;
}
} // namespace

Shader::Shader(MemLabelId label, ObjectCreationMode mode) : TextAsset(label, mode)
{
    InitializeGlobals();
    // Stands in until text is parsed, so the new object can already draw. Off the main thread
    // PostLoad is left out, and ThreadAwake then takes the error shader away again.
    m_Parsed = ErrorShader();
    if (mode != kCreateObjectFromNonMainThread)
        PostLoad();
}

Shader::~Shader()
{
    ForgetParsedShader();
    // Shaders with the hidden flag skip the mapper. The mapper itself may be gone already at
    // shutdown, hence the null check.
    if ((GetHideFlags() & kHiddenFromMapperFlag) == 0)
    {
        if (ScriptMapper* mapper = GetScriptMapper())
            mapper->RemoveShader(this);
    }
    // Lets the next GetDefault build a new one instead of returning a deleted object.
    if (gDefaultShader == this)
        gDefaultShader = nullptr;
}

void Shader::TransferUsedShaders(PPtrRemapTransfer& transfer)
{
    if (m_Parsed == nullptr)
        return;
    // These references are temporaries built from instance IDs. The transfer gets to see them, but
    // nothing is copied back into the parsed shader.
    std::vector<PPtr<Shader>> used(m_Parsed->GetUsedShaders().size());
    for (std::size_t i = 0; i < used.size(); ++i)
        used[i].SetInstanceID(m_Parsed->GetUsedShaders()[i]);
    transfer.Transfer(used, "usedScriptsPPtrHack", kHiddenReferenceMetaFlag);
    if (m_Parsed->GetFallbackName().empty())
        return;
    ScriptMapper* mapper = GetScriptMapper();
    PPtr<Shader> fallback(mapper != nullptr ? mapper->FindShader(m_Parsed->GetFallbackName()) : nullptr);
    transfer.Transfer(fallback, "m_Fallback", kHiddenReferenceMetaFlag);
}

IMPLEMENT_OBJECT_SERIALIZE(Shader)

void Shader::ForgetParsedShader()
{
    // The shadow passes below can point into this shader, so they have to be cleared along with
    // it. The error shader survives, since m_OwnedShader never holds it.
    m_OwnedShader.reset();
    // Cleared at once, so a lookup made while the new text is parsed never
    // sees the shader just deleted.
    m_Parsed = nullptr;
    m_ShadowCasterPass = nullptr;
    m_ShadowCollectorPass = nullptr;
}

void Shader::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    Parse(m_Script);
    PostLoad();
}

void Shader::ThreadAwake()
{
    Super::ThreadAwake();
    // Only the placeholder is dropped; a shader that already has its own parse keeps it. From here
    // a fallback lookup may parse the text before FinishLoad does.
    if (m_Parsed == ErrorShader())
    {
        ForgetParsedShader();
        m_WaitingForParsing = true;
    }
}

bool Shader::SetScript(const std::string& text, bool keepAsGiven)
{
    // The base class may filter the text, so m_Script is parsed below and not the argument.
    Super::SetScript(text, keepAsGiven);
    Parse(m_Script);
    PostLoad();
    return IsSupported();
}

void Shader::Parse(const std::string& text)
{
    m_WaitingForParsing = false;
    ForgetParsedShader();
    // Stops fallback cycles. If A falls back on B and B on A, parsing A looks up B, parsing B
    // looks up A, and FindShaderForFallback finds A mid-parse and returns nothing, so the
    // recursion ends.
    m_BeingParsed = true;
    // The messages were shown where the text was written; here only the result counts.
    ShaderErrors errors;
    std::unique_ptr<Glazier::IntShader> parsed = ParseShaderText(text, m_ShaderName, errors);
    m_BeingParsed = false;
    if (parsed == nullptr)
    {
        ConsolePrintf("Unsupported: %s\n", m_ShaderName.c_str());
        // m_OwnedShader stays empty here, which keeps the shared error shader from being deleted
        // with this asset.
        m_Parsed = ErrorShader();
        return;
    }
    // Ownership moves first; m_Parsed is the plain pointer that the other methods read.
    m_OwnedShader = std::move(parsed);
    m_Parsed = m_OwnedShader.get();
    // Left with shadow passes only on a device that needs programs: the
    // object draws magenta while its shadows still work.
    Glazier::SubShader& first = *m_Parsed->GetSubShaders()[0];
    if (!GetGraphicsCaps().hasFixedFunction && first.HasOnlyShadowPasses())
    {
        ConsolePrintf("Unsupported: %s\n", m_ShaderName.c_str());
        if (Glazier::Pass* errorPass = ErrorPass())
            first.InsertPassFirst(errorPass);
    }
}

void Shader::PostLoad()
{
    if (m_Parsed == nullptr)
        return;
    // Runs before the shadow pass search, so the search sees the subshaders as they stand after
    // the choice.
    m_Parsed->ChooseSubShaders();
    FindShadowPasses();
}

void Shader::FindShadowPasses()
{
    m_ShadowCasterPass = FindPassWithLightMode(*m_Parsed, "SHADOWCASTER");
    m_ShadowCollectorPass = FindPassWithLightMode(*m_Parsed, "SHADOWCOLLECTOR");
}

bool Shader::IsSupported() const
{
    // Compares pointers only. A shader still waiting for parsing holds null, which differs from a
    // live error shader, so it counts as supported.
    return m_Parsed != ErrorShader();
}

std::unique_ptr<Glazier::PropertySheet> Shader::CreatePropertySheet() const
{
    return m_Parsed != nullptr ? m_Parsed->CreatePropertySheet() : nullptr;
}

int Shader::FindSubShaderWithTag(int tagName, int tagValue) const
{
    // -1 stands both for no parsed shader and for whatever the search itself returns when it
    // fails.
    return m_Parsed != nullptr ? m_Parsed->FindSubShaderWithTagValue(tagName, tagValue) : -1;
}

int Shader::GetMaximumLOD() const
{
    return m_Parsed != nullptr ? m_Parsed->GetLOD() : -1;
}

void Shader::SetMaximumLOD(int lod)
{
    // A limit set while the shader waits for parsing is dropped, not remembered. The limit lives
    // in the parsed shader, so a new parse also starts without it.
    if (m_Parsed == nullptr || m_Parsed->GetLOD() == lod)
        return;
    m_Parsed->SetLOD(lod);
    // Comes after the new LOD is in place, because the queue is read from the shader at that
    // moment.
    PinMaterialQueues();
}

void Shader::PinMaterialQueues()
{
    const std::uint32_t queue = static_cast<std::uint32_t>(GetRenderQueue()) | Material::kExplicitQueueBit;
    for (const IntrusiveListNode<Material>* node = m_Materials.front(); node != nullptr && node != m_Materials.end();
         node = node->GetNext())
    {
        Material& material = *node->GetData();
        // A material that already has the explicit bit keeps its queue. Pinning sets that bit too,
        // so a material pinned once is left alone by later LOD changes.
        if ((material.GetStoredRenderQueue() & Material::kExplicitQueueBit) == 0)
            material.SetStoredRenderQueue(queue);
    }
}

int Shader::GetRenderQueue() const
{
    return m_Parsed != nullptr ? m_Parsed->GetRenderQueue() : Glazier::kGeometryQueue;
}

const ChannelBindings* Shader::SetPass(int subShader, int pass, const Glazier::PropertySheet* sheet)
{
    // The sign is tested before the cast to size_t below, where a negative index would become a
    // huge one.
    if (m_Parsed == nullptr || subShader < 0 || subShader >= static_cast<int>(m_Parsed->GetSubShaders().size()))
        return nullptr;
    const auto& passes = m_Parsed->GetSubShaders()[static_cast<std::size_t>(subShader)]->GetPasses();
    if (pass < 0 || pass >= static_cast<int>(passes.size()))
        return nullptr;
    return passes[static_cast<std::size_t>(pass)]->Apply(sheet);
}

int Shader::GetGlobalMaximumLOD()
{
    return Glazier::GetGlobalMaximumLOD();
}

void Shader::SetGlobalMaximumLOD(int lod)
{
    if (lod == Glazier::GetGlobalMaximumLOD())
        return;
    // Stored before the loop, so every choice made there works with the new value.
    Glazier::SetGlobalMaximumLOD(lod);
    for (Shader* shader : LoadedShaders())
    {
        // Shaders waiting for parsing are skipped; PostLoad chooses their subshaders once they are
        // parsed.
        if (shader->m_Parsed == nullptr)
            continue;
        shader->m_Parsed->ChooseSubShaders();
        shader->PinMaterialQueues();
    }
}

// Made on first use and kept in gDefaultShader. It has no text, so its runtime shader is set by
// hand to the error shader instead of coming from Parse.
Shader* Shader::GetDefault()
{
    if (gDefaultShader != nullptr)
        return gDefaultShader;
    Object* object = CreateObjectOfClass<Shader>(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateInstanceID(object);
    gDefaultShader = static_cast<Shader*>(object);
    gDefaultShader->Reset();
    gDefaultShader->m_Parsed = ErrorShader();
    gDefaultShader->PostLoad();
    gDefaultShader->SetHideFlags(kDefaultShaderHideFlags);
    return gDefaultShader;
}

void Shader::ReloadAll()
{
    const std::vector<Shader*> shaders = LoadedShaders();
    // All shaders are emptied before any is parsed. Otherwise a shader parsed early could take a
    // fallback from one that is about to be thrown away. With A falling back on B, parsing A also
    // parses B, and the second loop then passes over B.
    for (Shader* shader : shaders)
    {
        shader->ForgetParsedShader();
        shader->m_WaitingForParsing = true;
    }
    for (Shader* shader : shaders)
    {
        // Parsing its empty script would not bring the error shader back in an orderly way, so it
        // is assigned directly.
        if (shader == gDefaultShader)
        {
            shader->m_Parsed = ErrorShader();
            shader->m_WaitingForParsing = false;
            shader->PostLoad();
            continue;
        }
        // A shader parsed earlier as another's fallback is ready already.
        if (!shader->m_WaitingForParsing)
            continue;
        shader->Parse(shader->m_Script);
        shader->PostLoad();
    }
}

void Shader::Cleanup()
{
    // Shaders still alive must not keep the error shader that goes now.
    for (Shader* shader : LoadedShaders())
    {
        // These are marked as waiting, so a later fallback lookup parses them instead of meeting a
        // dangling pointer.
        if (shader->m_Parsed == ErrorShader())
        {
            shader->ForgetParsedShader();
            shader->m_WaitingForParsing = true;
        }
    }
    gErrorShader.reset();
    // The temporary-buffer pool is gone by now.
    Glazier::ForgetGrabTextures();
    if (gGlazierGlobalsReady)
        Glazier::CleanupGlazierGlobals();
    // Allows InitializeGlobals to set everything up again if another shader is made later.
    gGlazierGlobalsReady = false;
}

const Glazier::IntShader* Shader::GetErrorShader()
{
    return ErrorShader();
}

Glazier::FoundShader FindShaderForFallback(const std::string& name)
{
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(name) : nullptr;
    // An empty result covers three cases alike: no mapper, no shader of that name, and a shader in
    // the middle of its own parse.
    if (shader == nullptr || shader->IsBeingParsed())
        return {};
    if (shader->IsWaitingForParsing())
    {
        // Parsing on demand makes load order irrelevant: the fallback is ready even if its own
        // FinishLoad has not run.
        shader->Parse(shader->GetScript());
        shader->PostLoad();
    }
    return {shader->GetIntShader(), shader->GetInstanceID()};
}
