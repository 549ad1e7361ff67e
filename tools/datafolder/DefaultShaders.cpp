/*
 * Turns a table of built-in shader rows into live Shader objects, for two uses.
 * DefaultShadersInFile writes them into the file itself, while DefaultShadersInScriptMapper
 * registers them with a mapper and records them as objects of the default resources file. Both get
 * their text through DefaultShaderText, which tries the shader families first and the embedded
 * sources second, then expands includes. Each holder destroys its shaders in its destructor, so it
 * has to stay alive until the writing is done.
 */
#include "tools/datafolder/DefaultShaders.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "tools/datafolder/ShaderFamilies.h"
#include "tools/datafolder/ShaderSources.h"
#include "tools/serialize/SerializedFileWriter.h"

namespace
{
// The name does double duty: it is the key to the shader's source and, without its ending, the
// name of the Shader object.
struct ShaderRow
{
    std::int32_t fileID;
    const char* name;
};

// Rows whose shader is made elsewhere, with the object that draws with it.
constexpr const char* kParticleMaterialShaderRow = "Particle Alpha Blend.shader";
// Used both in the table and in the test that skips the row, so the two cannot drift apart.
constexpr const char* kFontMaterialShaderRow = "Font.shader";

constexpr ShaderRow kShaderRows[] = {
    {1, "Normal-DiffuseFast.shader"},
    {2, "Normal-Bumped.shader"},
    {3, "Normal-Glossy.shader"},
    {4, "Normal-BumpSpec.shader"},
    {5, "Normal-DiffuseDetail.shader"},
    {6, "Normal-VertexLit.shader"},
    {7, "Normal-Diffuse.shader"},
    {8, "Normal-Parallax.shader"},
    {9, "Normal-ParallaxSpec.shader"},
    {10, "Illumin-Diffuse.shader"},
    {11, "Illumin-Bumped.shader"},
    {12, "Illumin-Glossy.shader"},
    {13, "Illumin-BumpSpec.shader"},
    {14, "Illumin-VertexLit.shader"},
    {15, "Illumin-Parallax.shader"},
    {16, "Illumin-ParallaxSpec.shader"},
    {20, "Reflect-Diffuse.shader"},
    {21, "Reflect-Bumped.shader"},
    {22, "Reflect-Glossy.shader"},
    {23, "Reflect-BumpSpec.shader"},
    {24, "Reflect-VertexLit.shader"},
    {25, "Reflect-BumpNolight.shader"},
    {26, "Reflect-BumpVertexLit.shader"},
    {27, "Reflect-Parallax.shader"},
    {28, "Reflect-ParallaxSpec.shader"},
    {30, "Alpha-Diffuse.shader"},
    {31, "Alpha-Bumped.shader"},
    {32, "Alpha-Glossy.shader"},
    {33, "Alpha-BumpSpec.shader"},
    {34, "Alpha-VertexLit.shader"},
    {35, "Alpha-Parallax.shader"},
    {36, "Alpha-ParallaxSpec.shader"},
    {50, "AlphaTest-VertexLit.shader"},
    {51, "AlphaTest-Diffuse.shader"},
    {52, "AlphaTest-Bumped.shader"},
    {53, "AlphaTest-Glossy.shader"},
    {54, "AlphaTest-BumpSpec.shader"},
    {60, "Shadow-ScreenBlur.shader"},
    {61, "Camera-DepthTexture.shader"},
    {62, "Camera-DepthNormalTexture.shader"},
    {63, "Internal-PrePassLighting.shader"},
    {64, "Internal-PrePassCollectShadows.shader"},
    {65, "Internal-CombineDepthNormals.shader"},
    {66, "Internal-BlitCopy.shader"},
    {67, "Shadow-ScreenBlurRotated.shader"},
    {100, "Decal.shader"},
    {101, "Flare.shader"},
    {102, "Internal-Flare.shader"},
    {103, "skybox cubed.shader"},
    {104, "skybox.shader"},
    {105, "Internal-Halo.shader"},
    {200, "Particle Add.shader"},
    {201, "Particle AddMultiply.shader"},
    {202, "Particle AddSmooth.shader"},
    {203, kParticleMaterialShaderRow},
    {205, "Particle Multiply.shader"},
    {206, "Particle MultiplyDouble.shader"},
    {207, "Particle Premultiply Blend.shader"},
    {208, "Particle VertexLit Blended.shader"},
    {9000, "Internal-GUITextureClip.shader"},
    {9001, "Internal-GUITextureClipText.shader"},
    {9002, "Internal-GUITexture.shader"},
    {9003, "Internal-GUITextureBlit.shader"},
    {10101, kFontMaterialShaderRow},
};

// Compares the text, not the pointers, and needs an exact match, ending and case included.
bool IsShaderRow(const std::string& name)
{
    for (const ShaderRow& row : kShaderRows)
        if (name == row.name)
            return true;
    return false;
}

// Each line `@include "File.glsl"` becomes that file's text.
std::string ExpandIncludes(std::string text)
{
    constexpr std::string_view kInclude = "@include \"";
    for (std::size_t at = text.find(kInclude); at != std::string::npos; at = text.find(kInclude, at))
    {
        const std::size_t nameStart = at + kInclude.size();
        const std::size_t nameEnd = text.find('"', nameStart);
        // Without a closing quote the rest of the text stays as it is.
        if (nameEnd == std::string::npos)
            break;
        // A view into text itself, so it has to be used before the replace below changes that
        // string.
        const std::string_view name = std::string_view(text).substr(nameStart, nameEnd - nameStart);
        const std::string_view included = EmbeddedShaderSource(name);
        text.replace(at, nameEnd + 1 - at, included);
        // Continues behind the inserted text, so an include line inside an included file is not
        // expanded.
        at += included.size();
    }
    return text;
}

void DestroyShaders(const std::vector<Shader*>& shaders)
{
    for (Shader* shader : shaders)
        DestroyObjectLocked(shader);
}
} // namespace

std::string DefaultShaderText(const std::string& rowName)
{
    // Keeps names outside the table, such as those of include files, from being returned as
    // shaders; they give an empty string.
    if (!IsShaderRow(rowName))
        return {};
    std::string text = FamilyShaderText(rowName);
    if (text.empty())
        text = EmbeddedShaderSource(rowName);
    return ExpandIncludes(std::move(text));
}

Shader* MakeDefaultShader(const std::string& rowName)
{
    const std::string text = DefaultShaderText(rowName);
    // An unknown row or one without text gives null instead of an empty shader. Otherwise the
    // caller owns the result.
    if (text.empty())
        return nullptr;
    auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    shader->SetScript(text, true);
    // "skybox cubed.shader" becomes "skybox cubed".
    shader->SetName(rowName.substr(0, rowName.rfind(".shader")).c_str());
    return shader;
}

DefaultShadersInFile::DefaultShadersInFile(SerializedFileWriter& writer)
{
    for (const ShaderRow& row : kShaderRows)
    {
        const std::string_view name = row.name;
        // These two shaders are written along with the material that uses them, so adding them
        // here would store their file IDs twice.
        if (name == kParticleMaterialShaderRow || name == kFontMaterialShaderRow)
            continue;
        m_Shaders.push_back(MakeDefaultShader(row.name));
        writer.AddObject(*m_Shaders.back(), row.fileID);
    }
}

DefaultShadersInFile::~DefaultShadersInFile()
{
    DestroyShaders(m_Shaders);
}

DefaultShadersInScriptMapper::DefaultShadersInScriptMapper(const std::vector<Object*>& managers,
                                                           SerializedFileWriter& writer)
{
    ScriptMapper* mapper = nullptr;
    // If several managers match, the last one is used.
    for (Object* manager : managers)
        if (auto* found = DynamicCast<ScriptMapper>(manager))
            mapper = found;
    // With no mapper nothing is made, and the destructor finds an empty list.
    if (mapper == nullptr)
        return;
    // Takes every row, including the two that DefaultShadersInFile skips: here the shaders are
    // only referred to, not written.
    for (const ShaderRow& row : kShaderRows)
    {
        Shader* shader = MakeDefaultShader(row.name);
        m_Shaders.push_back(shader);
        mapper->AddShader(shader);
        // References to this shader are stored as the resources path plus the row's ID, so the row
        // must carry the same ID in that other file.
        writer.MapExternalObject(shader->GetInstanceID(), kDefaultResourcesPath, row.fileID);
    }
}

DefaultShadersInScriptMapper::~DefaultShadersInScriptMapper()
{
    DestroyShaders(m_Shaders);
}
