/*
 * Turns the device's current fixed-function state into a linked GLSL program, built the first time
 * that state is drawn. ApplyFixedFunctionProgram makes a key from the device and looks it up; on a
 * miss it takes a shader for each stage from that stage's own map, compiling generated source only
 * when the map has none, and links the pair. All three maps sit in one file-wide object, which the
 * install call hands to the hook registry and the uninstall call empties and then withdraws.
 * Everything except that registration and the size query needs a current context.
 */
#include "Runtime/GfxDevice/opengles20/FixedFunctionProgramsGLES20.h"

#include <map>
#include <memory>
#include <string>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles20/GLES20Functions.h"
#include "Runtime/GfxDevice/opengles20/GLES20Hooks.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles20/GpuProgramsGLES20.h"
#include "Runtime/GfxDevice/opengles20/ShaderGeneratorGLES20.h"
#include "Runtime/Misc/InstalledHooks.h"

namespace
{
// A linked program of two cached shaders, which it does not own.
struct FixedFunctionProgramGLES20
{
    unsigned program = 0;
    unsigned vertexShader = 0;
    unsigned fragmentShader = 0;
    GpuProgramParameters params;

    // Attribute locations are bound before the link because GL applies such bindings only when a
    // program is linked. A failed link leaves program at 0 and params unfilled.
    FixedFunctionProgramGLES20(unsigned vertex, unsigned fragment) : vertexShader(vertex), fragmentShader(fragment)
    {
        GLES20Functions& gl = GLES2();
        program = gl.CreateProgram();
        BindFixedAttributeLocations(program);
        gl.AttachShader(program, vertexShader);
        gl.AttachShader(program, fragmentShader);
        gl.LinkProgram(program);
        GLint linked = GL_FALSE;
        gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE)
        {
            PrintGlslLog(program, 2, nullptr);
            gl.DeleteProgram(program);
            program = 0;
            return;
        }
        // Uniform locations exist only once a link has succeeded, so they are gathered last.
        GatherFixedFunctionUniforms(program, params);
    }
};

// Compiled whatever the outcome, so a failing state is not compiled again.
unsigned CompileShader(GLenum kind, const std::string& text)
{
    const unsigned shader = GLES2().CreateShader(kind);
    CompileGlslShader(shader, text);
    return shader;
}

class FixedFunctionProgramCache final : public GLES20FixedFunctionHooks
{
public:
    const GpuProgramParameters* ApplyFixedFunctionProgram() override
    {
        auto& device = static_cast<GfxDeviceGLES20&>(GetGfxDevice());
        FixedFunctionStateKey key;
        device.BuildFixedFunctionStateKey(key);
        auto found = m_Programs.find(key);
        if (found == m_Programs.end())
        {
            // Each stage map has its own key order, so keys that differ only for the fragment
            // stage count as equal in the vertex map. Two such states give two programs and two
            // fragment shaders but one vertex shader.
            const unsigned vertex = FindOrCompile(m_VertexShaders, key, GL_VERTEX_SHADER, GenerateVertexShaderSource);
            const unsigned fragment =
                FindOrCompile(m_FragmentShaders, key, GL_FRAGMENT_SHADER, GenerateFragmentShaderSource);
            found = m_Programs.emplace(key, std::make_unique<FixedFunctionProgramGLES20>(vertex, fragment)).first;
        }
        FixedFunctionProgramGLES20& program = *found->second;
        // A program that failed to link passes its 0 here too, before null is returned.
        UseGlslProgram(program.program);
        if (program.program == 0)
            return nullptr;
        UploadGlslValueParams(program.params, device.GetBoundProperties());
        return &program.params;
    }

    // Name 0 marks a failed link and has nothing to delete. The maps are cleared with the GL
    // objects, so the next draw builds anew instead of finding dead names.
    void DeleteCachedPrograms() override
    {
        GLES20Functions& gl = GLES2();
        for (const auto& [key, program] : m_Programs)
            if (program->program != 0)
                gl.DeleteProgram(program->program);
        for (const auto& [key, shader] : m_VertexShaders)
            gl.DeleteShader(shader);
        for (const auto& [key, shader] : m_FragmentShaders)
            gl.DeleteShader(shader);
        m_Programs.clear();
        m_VertexShaders.clear();
        m_FragmentShaders.clear();
    }

    FixedFunctionCacheSizes Sizes() const
    {
        return FixedFunctionCacheSizes{m_Programs.size(), m_VertexShaders.size(), m_FragmentShaders.size()};
    }

private:
    template <class Cache>
    static unsigned FindOrCompile(Cache& cache, const FixedFunctionStateKey& key, GLenum kind,
                                  std::string (*generate)(const FixedFunctionStateKey&))
    {
        const auto found = cache.find(key);
        if (found != cache.end())
            return found->second;
        const unsigned shader = CompileShader(kind, generate(key));
        cache.emplace(key, shader);
        return shader;
    }

    std::map<FixedFunctionStateKey, std::unique_ptr<FixedFunctionProgramGLES20>, FixedFunctionKeyLess> m_Programs;
    std::map<FixedFunctionStateKey, unsigned, FixedFunctionVertexKeyLess> m_VertexShaders;
    std::map<FixedFunctionStateKey, unsigned, FixedFunctionFragmentKeyLess> m_FragmentShaders;
};

FixedFunctionProgramCache gFixedFunctionPrograms;
} // namespace

void InstallFixedFunctionProgramsGLES20()
{
    InstalledHooks<GLES20FixedFunctionHooks>::Install(&gFixedFunctionPrograms);
}

void UninstallFixedFunctionProgramsGLES20()
{
    // Needs the context still current, as the GL names are deleted here.
    gFixedFunctionPrograms.DeleteCachedPrograms();
    InstalledHooks<GLES20FixedFunctionHooks>::Install(nullptr);
}

FixedFunctionCacheSizes GetFixedFunctionCacheSizes()
{
    return gFixedFunctionPrograms.Sizes();
}
