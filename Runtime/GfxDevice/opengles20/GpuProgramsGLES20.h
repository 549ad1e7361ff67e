#pragma once

#include <string>

#include "Runtime/GfxDevice/GpuProgram.h"

namespace Glazier
{
class PropertySheet;
class SubProgram;
} // namespace Glazier

constexpr int kGpuProgramKindGLSL = 2;

// Cuts the "#ifdef <keyword>" ... matching "#endif" section out of text (nested
// "#if" blocks stay inside it); the section without its guard, or empty when
// there is none (text then stays as it was).
std::string ExtractGlslSection(std::string& text, const char* keyword);

// The engine name a GLSL uniform is known by (the built-in name table), or
// the name itself.
const char* MapGlslBuiltinName(const char* glslName);

// Shared with the programs generated for fixed-function passes.
bool CompileGlslShader(unsigned shader, const std::string& text);
// kind 0 and 1 read a shader's log, 2 a program's; true when anything was printed.
bool PrintGlslLog(unsigned name, int kind, const char* source);
void GatherGlslUniforms(unsigned program, GpuProgramParameters& params);
// A generated program's: sampler "u_sampler<i>" reads unit i; only value and
// matrix parameters are registered (its textures are bound by the stages).
void GatherFixedFunctionUniforms(unsigned program, GpuProgramParameters& params);
void UseGlslProgram(unsigned program);
// Sends every value parameter of a linked program, read from props (null: the global sheet).
void UploadGlslValueParams(const GpuProgramParameters& params, const Glazier::PropertySheet* props);
// Binds every fixed attribute location below the device's attribute count.
void BindFixedAttributeLocations(unsigned program);

// A GLSL ES program written for the engine: one text whose "#ifdef VERTEX"
// and "#ifdef FRAGMENT" sections hold the two stages, the rest shared.
// Variants with fog are built from it on the first draw that needs them.
class GlslGpuProgramGLES20 final : public GpuProgram
{
public:
    GlslGpuProgramGLES20(const std::string& source, Glazier::SubProgram* owner);
    ~GlslGpuProgramGLES20() override;
    void ApplyForDraw() override {}

    // The variant actually usable for a fog mode (0 is the unfogged program).
    int CompileFogVariant(int fogMode);
    // Makes the variant for the device's fog mode current and sends every
    // value it takes; returns that variant.
    int ApplyGlslProgram(const Glazier::PropertySheet* props);
    unsigned GetGLProgram(int variant) const { return m_Programs[variant]; }

private:
    bool CompileVertexShader(int variant, const std::string& source);
    bool CompileFragmentShader(int variant, const std::string& source);
    void DeleteVariant(int variant);

    Glazier::SubProgram* m_Owner;
    unsigned m_Programs[4] = {};
    unsigned m_VertexShaders[4] = {};
    unsigned m_FragmentShaders[4] = {};
    int m_FogColorLocation[4] = {-1, -1, -1, -1};
    int m_FogParamsLocation[4] = {-1, -1, -1, -1};
    bool m_VariantFailed[4] = {};
    std::string m_VertexSource;
    std::string m_FragmentSource;
};
