/*
 * Turns shader text into a runtime IntShader. ParseShader runs the parser and hands its structures
 * to BuildIntShader, which fills the shader in a fixed order: defaults and own subshaders, then
 * the fallback's copies, then validation, then the choice per render path. Other shaders are
 * reached through findShader, and messages collect in the ShaderErrors that is passed along. A
 * subshader that cannot be completed is dropped rather than failing the build, so ParseShader
 * checks at the end whether one is left.
 */
#include "External/glazier/Compiler/ShaderBuilder.h"

#include "External/glazier/Compiler/GlazierParser.h"
#include "External/glazier/Compiler/PassBuilder.h"
#include "External/glazier/Library/IntShader.h"
#include "External/glazier/Library/PropertySheet.h"
#include "External/glazier/Library/ShaderErrors.h"
#include "External/glazier/Library/ShaderPass.h"
#include "External/glazier/Library/SubShader.h"
#include "External/glazier/Library/TexEnv.h"
#include "Runtime/Utilities/StringUtility.h"

namespace Glazier
{
namespace
{
// A later property of the same name overwrites an earlier one.
std::unique_ptr<PropertySheet> BuildDefaultProperties(const std::vector<ParserProperty>& properties)
{
    auto sheet = std::make_unique<PropertySheet>();
    for (const ParserProperty& property : properties)
    {
        const int id = PropertyIdOf(property.name);
        const float* values = property.defaults;
        switch (property.type)
        {
            // Colours and vectors both store four floats; the linear colour mark on the id is what
            // sets a colour apart.
            case kParserPropertyColor:
                sheet->MarkLinearColor(id);
                sheet->SetVector(id, values[0], values[1], values[2], values[3]);
                break;
            case kParserPropertyVector: sheet->SetVector(id, values[0], values[1], values[2], values[3]); break;
            case kParserPropertyFloat:
            case kParserPropertyRange: sheet->SetFloat(id, values[0]); break;
            case kParserPropertyTexture:
            {
                const ParserTextureDefault& texture = property.texture;
                // An empty matrix name becomes the id -1, not the id of an empty string.
                const int matrixId = texture.matrixName.empty() ? -1 : PropertyIdOf(texture.matrixName);
                // No texture object is attached here; the entry is made with null and then
                // described by its dimension and the id of its default texture's name.
                sheet->SetTexture(id, nullptr).InitFromDefault(texture.dimension, PropertyIdOf(texture.textureName),
                                                               matrixId, texture.texGenMode);
                break;
            }
            default: break;
        }
    }
    return sheet;
}

// Appends the passes "Shader/PASS" names; false when it names none.
bool AddUsedPasses(const std::string& reference, SubShader& target, ShaderErrors& errors,
                   const ShaderFinder& findShader)
{
    // Shader names may hold slashes themselves, so the last one separates: "A/B/PASS" gives shader
    // "A/B" and pass "PASS". A slash at index 0 would leave no shader name.
    const std::size_t slash = reference.rfind('/');
    if (slash == std::string::npos || slash == 0)
    {
        errors.Add("UsePass: unable to separate shader/passname part in '" + reference + "'", -1, false);
        return false;
    }
    // Calling an empty std::function throws, so a missing finder counts as a shader that was not
    // found.
    const IntShader* shader = findShader ? findShader(reference.substr(0, slash)).shader : nullptr;
    if (!shader || shader->GetSubShaders().empty())
        return false;
    // The pass count before and after the copy tells whether the name matched; the first subshader
    // of the other shader is the one searched.
    const std::size_t before = target.GetPasses().size();
    shader->GetSubShaders()[0]->CopyNamedPasses(reference.substr(slash + 1), target);
    return target.GetPasses().size() > before;
}

// Returns null as soon as one UsePass adds nothing, which also discards the passes built so far.
// The caller skips null results.
std::unique_ptr<SubShader> BuildSubShader(const ParserSubShader& parsed, ShaderErrors& errors,
                                          const ShaderFinder& findShader)
{
    auto subShader = std::make_unique<SubShader>();
    for (const std::unique_ptr<ParserBasePass>& pass : parsed.passes)
    {
        switch (pass->kind)
        {
            case kParserPassNormal:
                subShader->AddPass(BuildPass(static_cast<const ParserPass&>(*pass), errors, *subShader));
                break;
            case kParserPassGrab: subShader->AddPass(BuildGrabPass(static_cast<const ParserGrabPass&>(*pass))); break;
            default:
                // Every kind other than normal and grab is cast to ParserUsePass here, so a new
                // pass kind needs its own case above.
                if (!AddUsedPasses(static_cast<const ParserUsePass&>(*pass).name, *subShader, errors, findShader))
                    return nullptr;
        }
    }
    subShader->SetTags(parsed.tags);
    subShader->SetLOD(parsed.lod);
    return subShader;
}
} // namespace

std::unique_ptr<IntShader> BuildIntShader(const ParserShader& parsed, ShaderErrors& errors,
                                          const ShaderFinder& findShader)
{
    auto shader = std::make_unique<IntShader>();
    // After this error the fallback name stays empty, so ResolveFallback returns without
    // searching.
    if (!parsed.fallbackName.empty() && parsed.fallbackName == parsed.name)
        errors.Add(FormatString("can't fallback to the same shader name '%s'", parsed.name.c_str()), 0, true);
    else
        shader->SetFallbackName(parsed.fallbackName);
    for (const auto& [name, shaderName] : parsed.dependencies)
        shader->AddDependency(name, shaderName);
    shader->SetDefaultProperties(BuildDefaultProperties(parsed.properties));
    for (const std::unique_ptr<ParserSubShader>& subShader : parsed.subShaders)
        if (std::unique_ptr<SubShader> built = BuildSubShader(*subShader, errors, findShader))
            shader->AddSubShader(std::move(built));
    // Must precede ResolveDependencies, which validates the appended copies and computes their
    // vertex inputs together with the shader's own.
    shader->ResolveFallback(parsed.name, findShader);
    shader->ResolveDependencies(parsed.name, findShader);
    // Comes last because the choice is stored as indices into the subshader list, and removing a
    // subshader afterwards would shift them.
    shader->ChooseSubShaders();
    return shader;
}

std::unique_ptr<IntShader> ParseShader(const char* text, std::size_t length, int renderer,
                                       std::unique_ptr<ParserShader>& parsed, ShaderErrors& errors,
                                       const ShaderFinder& findShader)
{
    errors.RemoveTransient();
    // Assigned before any check, so the caller holds the parse result even when null is returned
    // below.
    parsed = ParseShaderText(text, length, renderer, errors);
    if (!parsed || errors.HasErrors())
        return nullptr;
    std::unique_ptr<IntShader> shader = BuildIntShader(*parsed, errors, findShader);
    // The list includes the fallback's subshaders, so a shader whose own were all dropped can
    // still succeed.
    if (!shader->GetSubShaders().empty())
        return shader;
    if (!parsed->fallbackOff)
        errors.Add("No subshaders can run on this graphics card", -1, true);
    return nullptr;
}
} // namespace Glazier
