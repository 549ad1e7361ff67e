/*
 * Sorts shader program texts by their prefix and keeps the table of where a compiled program's
 * named inputs live. Parameters are gathered by the Add calls; the first Find after a change sorts
 * them and rebuilds the lookups, so adding and looking up may alternate. For texts,
 * CanUseProgramText gives a quick yes or no for the running renderer, while
 * CreateGpuProgramForRenderer walks nearly the same prefix tests and either asks the installed
 * GLSL hooks for a program or returns null.
 */
#include "Runtime/GfxDevice/GpuProgram.h"

#include <algorithm>
#include <cstring>

#include "External/glazier/Library/ShaderErrors.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Utilities/Console.h"

namespace
{
constexpr int kVectorBytes = 16;
constexpr int kMatrixBytes = 64;
constexpr int kTextureBytes = 80;
// Renderers no device here is, named only by shader texts.
constexpr int kRendererAcceptingAll = 4;
constexpr int kRendererOtherGLES = 10;

const char* const kDesktopPrefixes[] = {"!!ARBvp1.0", "3.0-!!ARBvp1.0", "!!ARBfp1.0", "3.0-!!ARBfp1.0", "!!GLSL"};
const char* const kOtherRendererPrefixes[] = {"vs_1_1",  "vs_2_0",  "vs_3_0",     "ps_2_0",     "ps_3_0",
                                              "vs_dx11", "ps_dx11", "vs_360",     "ps_360",     "sce_vp_rsx",
                                              "sce_fp_rsx", "agal_vs", "agal_ps"};
const char kGLESPrefix[] = "!!GLES";
const char kATIPrefix[] = "!!ATIfs1.0";

// A text shorter than the prefix compares unequal, so short and empty texts need no check of their
// own.
bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

template <std::size_t N> bool StartsWithAny(const std::string& text, const char* const (&prefixes)[N])
{
    return std::any_of(std::begin(prefixes), std::end(prefixes),
                       [&text](const char* prefix) { return StartsWith(text, prefix); });
}

bool IsGLESRenderer(int renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kRendererOtherGLES;
}

void NoteATIProgram()
{
    ConsolePrintf("ATI fragment shaders are no longer supported\n");
}

int RenderThreadRenderer()
{
    // Without a device the answer is -1, which matches no renderer constant, so GLES texts are
    // then refused.
    return IsGfxDevice() ? GetRenderThreadGfxDevice().GetRenderer() : -1;
}
} // namespace

void GpuProgramParameters::AddVectorParam(const char* name, int index, int componentCount)
{
    const FastPropertyName id(name);
    m_ValueParams.push_back({id.index, index, 1, 1, static_cast<std::uint8_t>(componentCount)});
    // Each input adds a fixed amount whatever its component count: two vectors, one matrix and one
    // texture make 2 * 16 + 64 + 80 = 176 bytes.
    m_ValuesSize += kVectorBytes;
    m_Status = kChanged;
}

bool GpuProgramParameters::AddMatrixParam(int index, const char* name, int rows, int columns)
{
    // State matrices go into their own fixed slots, so they neither add to the values size nor
    // make the lookups stale. A second binding of the same state matrix replaces the first.
    if (const int stateMatrix = FindStateMatrix(name); stateMatrix >= 0)
    {
        m_StateMatrices[stateMatrix] = {index, static_cast<std::uint16_t>(rows), static_cast<std::uint16_t>(columns)};
        return true;
    }
    const FastPropertyName id(name);
    m_ValueParams.push_back({id.index, index, 1, static_cast<std::uint8_t>(rows), static_cast<std::uint8_t>(columns)});
    m_ValuesSize += kMatrixBytes;
    m_Status = kChanged;
    return true;
}

void GpuProgramParameters::AddTextureParam(int index, const char* name, int dimension)
{
    const FastPropertyName id(name);
    m_TextureParams.push_back({id.index, index, dimension});
    // The status stays as it is because textures are in neither lookup.
    m_ValuesSize += kTextureBytes;
}

void GpuProgramParameters::MakeParamsReady()
{
    if (m_Status == kChanged)
    {
        auto byName = [](const auto& a, const auto& b) { return a.first < b.first; };
        // Sorting must come before the lookups are built, since they store positions in this
        // vector. Names 7 (vector), 3 (matrix) and 5 (vector) sort to 3, 5, 7, giving vector
        // entries (5, 1) and (7, 2) and matrix entry (3, 0).
        std::sort(m_ValueParams.begin(), m_ValueParams.end(),
                  [](const ValueParameter& a, const ValueParameter& b) { return a.name < b.name; });
        m_VectorLookup.clear();
        m_MatrixLookup.clear();
        // The row count alone picks the lookup: one row is a vector, anything else a matrix.
        for (std::size_t i = 0; i < m_ValueParams.size(); ++i)
            (m_ValueParams[i].rows == 1 ? m_VectorLookup : m_MatrixLookup)
                .emplace_back(m_ValueParams[i].name, static_cast<int>(i));
        std::sort(m_VectorLookup.begin(), m_VectorLookup.end(), byName);
        std::sort(m_MatrixLookup.begin(), m_MatrixLookup.end(), byName);
    }
    m_Status = kReady;
}

// The result points into m_ValueParams, so it holds only until the next parameter is added or the
// vector is sorted again. An unknown name gives null.
const GpuProgramParameters::ValueParameter* GpuProgramParameters::Find(const Lookup& lookup, int name)
{
    for (const auto& [id, position] : lookup)
        if (id == name)
            return &m_ValueParams[static_cast<std::size_t>(position)];
    return nullptr;
}

const GpuProgramParameters::ValueParameter* GpuProgramParameters::FindVectorParam(int name)
{
    MakeParamsReady();
    return Find(m_VectorLookup, name);
}

const GpuProgramParameters::ValueParameter* GpuProgramParameters::FindMatrixParam(int name)
{
    MakeParamsReady();
    return Find(m_MatrixLookup, name);
}

bool CanUseProgramText(const std::string& text)
{
    const int renderer = RenderThreadRenderer();
    if (renderer == kRendererAcceptingAll)
        return true;
    if (StartsWithAny(text, kDesktopPrefixes))
        return false;
    if (StartsWith(text, kGLESPrefix))
        return IsGLESRenderer(renderer);
    if (StartsWith(text, kATIPrefix))
    {
        NoteATIProgram();
        return false;
    }
    // Empty and unrecognised texts pass here; CreateGpuProgramForRenderer is what reports them.
    return !StartsWithAny(text, kOtherRendererPrefixes);
}

GpuProgram* CreateGpuProgramForRenderer(int renderer, Glazier::SubProgram* owner, const std::string& text,
                                        ShaderErrors& errors)
{
    if (StartsWithAny(text, kDesktopPrefixes))
        return nullptr;
    if (StartsWith(text, kGLESPrefix))
        return IsGLESRenderer(renderer)
                   ? InstalledHooks<GlslProgramHooks>::Get().CreateGlslProgram(text.substr(6), owner)
                   : nullptr;
    if (StartsWith(text, kATIPrefix))
    {
        NoteATIProgram();
        return nullptr;
    }
    if (StartsWithAny(text, kOtherRendererPrefixes))
        return nullptr;
    // This marker goes to the console only and adds nothing to errors, unlike the empty and
    // unrecognised texts below.
    if (text == "!!error")
    {
        ConsolePrintf("Shader had programs with errors, disabling subshader\n");
        return nullptr;
    }
    if (text.empty())
        errors.Add("Empty program string", -1, false);
    else
        errors.Add("Unrecognized program string: " + text.substr(0, 10) + " ...", -1, false);
    return nullptr;
}

GpuProgram* GfxDevice::CreateGpuProgram(Glazier::SubProgram* owner, const std::string& source, ShaderErrors& errors)
{
    return CreateGpuProgramForRenderer(RenderThreadRenderer(), owner, source, errors);
}
