/*
 * Compiles and links GLSL programs, records their uniforms as named parameters and uploads values
 * for them when a program is applied. A source is split into vertex and fragment sections, built
 * as variant 0 and kept as text; ApplyGlslProgram has that text patched into fog variant 1, 2 or 3
 * when the device's fog mode first asks for it. Shaders, program, parameters and fog locations of
 * a variant share its number as index. GL writes uniforms into the current program, so
 * UseGlslProgram has to come before the uploads. A fog variant that cannot be built falls back to
 * variant 0.
 */
#include "Runtime/GfxDevice/opengles20/GpuProgramsGLES20.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "External/glazier/Library/ChannelBindings.h"
#include "External/glazier/Library/Program.h"
#include "External/glazier/Library/PropertyLookup.h"
#include "External/glazier/Library/TexEnv.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/opengles20/GLES20Caps.h"
#include "Runtime/GfxDevice/opengles20/GLES20Functions.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles20/GlslFogPatch.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr const char* kGpuProgramsSourceFile = "Runtime/GfxDevice/opengles20/GpuProgramsGLES20";
// A longer array is logged and cut to its first 99 elements.
constexpr int kMaxUniformArraySize = 99;

struct AttributeName
{
    const char* glslName;
    int location; // -1: never bound
    const char* channelName;
    int input;
};

// In the texture coordinate rows the location is the input minus 2: TEXCOORD2 is input 7 at
// location 5. BindSourceAttributes uses the same offset for tangents. The row with location -1 has
// a null channel name, so it has to be skipped before the name is parsed.
const AttributeName kAttributes[] = {
    {"_glesVertex", 0, "VERTEX", 1},
    {"_glesColor", 1, "COLOR", 2},
    {"_glesNormal", 2, "NORMAL", 3},
    {"_gles_unused__", -1, nullptr, 4},
    {"_glesMultiTexCoord0", 3, "TEXCOORD", 5},
    {"_glesMultiTexCoord1", 4, "TEXCOORD1", 6},
    {"_glesMultiTexCoord2", 5, "TEXCOORD2", 7},
    {"_glesMultiTexCoord3", 6, "TEXCOORD3", 8},
    {"_glesMultiTexCoord4", 7, "TEXCOORD4", 9},
    {"_glesMultiTexCoord5", 8, "TEXCOORD5", 10},
    {"_glesMultiTexCoord6", 9, "TEXCOORD6", 11},
    {"_glesMultiTexCoord7", 10, "TEXCOORD7", 12},
};

struct BuiltinName
{
    std::string glslName;
    std::string engineName;
};

// GLSL names the engine knows by another name; names equal to their engine
// name need no entry.
const std::vector<BuiltinName>& BuiltinNames()
{
    // Built once and never changed afterwards, because MapGlslBuiltinName hands out pointers into
    // its strings.
    static const std::vector<BuiltinName> table = [] {
        std::vector<BuiltinName> names = {
            {"gl_ProjectionMatrix", "glstate_matrix_projection"},
            {"gl_ModelViewProjectionMatrix", "glstate_matrix_mvp"},
            {"gl_ModelViewMatrixTranspose", "glstate_matrix_transpose_modelview0"},
            {"gl_ModelViewMatrixInverseTranspose", "glstate_matrix_invtrans_modelview0"},
            {"gl_ModelViewMatrix", "glstate_matrix_modelview0"},
            {"_glesLightModel.ambient", "glstate_lightmodel_ambient"}};
        for (int i = 0; i < 8; ++i)
            names.push_back({"gl_TextureMatrix" + std::to_string(i), "glstate_matrix_texture" + std::to_string(i)});
        for (int i = 0; i < 4; ++i)
        {
            const std::string light = "_glesLightSource[" + std::to_string(i) + "].";
            const std::string n = std::to_string(i);
            names.push_back({light + "diffuse", "mirun_LightColor" + n});
            names.push_back({light + "position", "mirun_LightPosition" + n});
            names.push_back({light + "spotDirection", "glstate_light" + n + "_spotDirection"});
            names.push_back({light + "atten", "mirun_LightAtten" + n});
        }
        return names;
    }();
    return table;
}

// title is a format string and needs one %s for the source. Text beyond 8191 characters is cut
// off.
void PrintSource(unsigned shader, const char* title)
{
    char source[8192] = {};
    GLES2().GetShaderSource(shader, sizeof(source), nullptr, source);
    ConsolePrintf(title, source);
}

unsigned TextureParamCount(const GpuProgramParameters& params)
{
    return static_cast<unsigned>(params.GetTextureParams().size());
}

// Floats, vectors and matrices; false for any other type.
bool RegisterValueUniform(GpuProgramParameters& params, const std::string& name, GLenum type, int location)
{
    switch (type)
    {
    case GL_FLOAT:
        params.AddVectorParam(name.c_str(), location, 1);
        break;
    case GL_FLOAT_VEC2:
        params.AddVectorParam(name.c_str(), location, 2);
        break;
    case GL_FLOAT_VEC3:
        params.AddVectorParam(name.c_str(), location, 3);
        break;
    case GL_FLOAT_VEC4:
        params.AddVectorParam(name.c_str(), location, 4);
        break;
    case GL_FLOAT_MAT3:
        params.AddMatrixParam(location, name.c_str(), 3, 3);
        break;
    case GL_FLOAT_MAT4:
        params.AddMatrixParam(location, name.c_str(), 4, 4);
        break;
    default:
        return false;
    }
    return true;
}

// Samplers take the next texture unit in the order they are registered.
void RegisterUniform(GpuProgramParameters& params, const std::string& name, GLenum type, int location)
{
    // A value uniform is done once it is registered; of the remaining types only the two samplers
    // go on, and others such as integers are left out.
    if (RegisterValueUniform(params, name, type, location) || (type != GL_SAMPLER_2D && type != GL_SAMPLER_CUBE))
        return;
    // The unit is the number of samplers registered so far, so this has to come before
    // AddTextureParam: the third sampler gets unit 2. ApplyGlslProgram counts units along the same
    // list.
    GLES2().Uniform1i(location, static_cast<GLint>(TextureParamCount(params)));
    params.AddTextureParam(location, name.c_str(), type == GL_SAMPLER_2D ? kTexDim2D : kTexDimCUBE);
}

struct ActiveUniform
{
    char name[1024] = {};
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
};

ActiveUniform ReadActiveUniform(unsigned program, GLint index)
{
    ActiveUniform uniform;
    GLES2().GetActiveUniform(program, static_cast<GLuint>(index), sizeof(uniform.name), &uniform.length,
                             &uniform.size, &uniform.type, uniform.name);
    return uniform;
}

GLint ActiveUniformCount(unsigned program)
{
    GLint count = 0;
    GLES2().GetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    return count;
}

// Binds the attributes the source names; false when one has no usable location.
// A float uniform reads the float property of its name; a name only a vector
// property carries gives that vector's first component.
float LookupGlslFloat(const Glazier::PropertySheet* props, int id)
{
    int source = Glazier::kPropertyNotFound;
    const float value = Glazier::LookupFloatProperty(props, id, source);
    // The choice rests on source and not on the value, so a float property holding 0 is still
    // used.
    return source != Glazier::kPropertyNotFound ? value : Glazier::LookupVectorProperty(props, id).x;
}

// GL uses attribute bindings at the next link, so this has to run before LinkProgram. An attribute
// counts as used when its name occurs anywhere in the text.
bool BindSourceAttributes(unsigned program, const std::string& source, ChannelBindings& channels)
{
    GLES20Functions& gl = GLES2();
    for (const AttributeName& attribute : kAttributes)
    {
        if (source.find(attribute.glslName) == std::string::npos || attribute.location < 0)
            continue;
        if (attribute.location >= GetGLES20Caps().maxVertexAttribs)
        {
            LogConsoleMessage("Shader uses too many vertex attributes for this platform", 0, kGpuProgramsSourceFile, 460,
                              kLogError);
            return false;
        }
        gl.BindAttribLocation(program, static_cast<GLuint>(attribute.location), attribute.glslName);
        const int channel = ChannelBindings::ParseChannelName(attribute.channelName);
        if (channel >= 0)
            channels.Bind(channel, attribute.input);
    }
    // One mention of TANGENT is not enough; the source has to name it twice.
    const std::size_t first = source.find("TANGENT");
    if (first != std::string::npos && source.find("TANGENT", first + 1) != std::string::npos)
    {
        // Tangents travel in the first free texture coordinate input from TEXCOORD2 to TEXCOORD6.
        // If the source uses sets 0 to 2, input 7 is taken, so tangents get input 8 and location
        // 6. With all five taken no tangent is bound.
        for (int input = 7; input <= 11; ++input)
        {
            if (channels.GetSourceForInput(input) != ChannelBindings::kUnbound)
                continue;
            channels.Bind(kShaderChannelTangent, input);
            gl.BindAttribLocation(program, static_cast<GLuint>(input - 2), "_glesTANGENT");
            break;
        }
    }
    return true;
}
} // namespace

// Cuts the block guarded by keyword out of text and returns its body; with a missing or unclosed
// guard it returns an empty string and leaves text alone. For VERTEX, the four lines "#ifdef
// VERTEX", "A", "#endif" and "B" return A with its line breaks and leave B.
std::string ExtractGlslSection(std::string& text, const char* keyword)
{
    const std::string guard = std::string("#ifdef ") + keyword;
    const std::size_t guardAt = text.find(guard);
    if (guardAt == std::string::npos)
        return std::string();
    const std::size_t sectionStart = guardAt + guard.size();
    std::size_t scan = sectionStart;
    int depth = 1;
    while (true)
    {
        const std::size_t endif = text.find("#endif", scan);
        if (endif == std::string::npos)
            return std::string();
        // "#if" also matches #ifdef and #ifndef, so every kind of nested condition raises the
        // depth and its #endif does not end the section.
        const std::size_t nestedIf = text.find("#if", scan);
        if (nestedIf != std::string::npos && nestedIf < endif)
        {
            ++depth;
            scan = nestedIf + 3;
            continue;
        }
        if (--depth == 0)
        {
            std::string section = text.substr(sectionStart, endif - sectionStart);
            // Skips the six characters of #endif and the line break after it, but not past the end
            // of the text.
            const std::size_t rest = std::min(endif + 7, text.size());
            text = text.substr(0, guardAt) + text.substr(rest);
            return section;
        }
        scan = endif + 6;
    }
}

const char* MapGlslBuiltinName(const char* glslName)
{
    for (const BuiltinName& entry : BuiltinNames())
        if (entry.glslName == glslName)
            return entry.engineName.c_str();
    // An unknown name comes back as the caller's own pointer, so the result lives no longer than
    // that string.
    return glslName;
}

bool CompileGlslShader(unsigned shader, const std::string& text)
{
    GLES20Functions& gl = GLES2();
    const GLchar* source = text.c_str();
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint compiled = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return true;
    PrintGlslLog(shader, 0, text.c_str());
    return false;
}

// kind 0 and 1 read a shader's log and 2 a program's. True means that something was printed: a
// failure with an empty log gives false, so callers judge success by the GL status and not by this
// result.
bool PrintGlslLog(unsigned name, int kind, const char* source)
{
    char log[4096] = {};
    if (kind == 0 || kind == 1)
        GLES2().GetShaderInfoLog(name, sizeof(log), nullptr, log);
    else if (kind == 2)
        GLES2().GetProgramInfoLog(name, sizeof(log), nullptr, log);
    else
    {
        LogConsoleMessage("Unknown error type", 0, kGpuProgramsSourceFile, 134, kLogError);
        return false;
    }
    if (log[0] == '\0')
        return false;
    if (source != nullptr)
        ConsolePrintf("-------- GLSL source: \n%s", source);
    ConsolePrintf("-------- GLSL error: %s\n\n", log);
    return true;
}

void UseGlslProgram(unsigned program)
{
    auto& device = static_cast<GfxDeviceGLES20&>(GetGfxDevice());
    // Skips the GL call when the program is already current. This holds only while each change of
    // program updates the device's record.
    if (device.CurrentGLProgram() == static_cast<int>(program))
        return;
    GLES2().UseProgram(program);
    device.CurrentGLProgram() = static_cast<int>(program);
}

// Has to run before the program is linked. Locations beyond the device's limit are passed over,
// where BindSourceAttributes would fail.
void BindFixedAttributeLocations(unsigned program)
{
    for (const AttributeName& attribute : kAttributes)
        if (attribute.location >= 0 && attribute.location < GetGLES20Caps().maxVertexAttribs)
            GLES2().BindAttribLocation(program, static_cast<GLuint>(attribute.location), attribute.glslName);
}

void GatherGlslUniforms(unsigned program, GpuProgramParameters& params)
{
    GLES20Functions& gl = GLES2();
    // The sampler units are set with Uniform1i while the list is walked, and that writes to the
    // current program.
    UseGlslProgram(program);
    const GLint count = ActiveUniformCount(program);
    for (GLint index = 0; index < count; ++index)
    {
        const ActiveUniform uniform = ReadActiveUniform(program, index);
        const char* rawName = uniform.name;
        const GLsizei length = uniform.length;
        const GLenum type = uniform.type;
        GLint size = uniform.size;
        // Fog uniforms stay out of the parameters, because ApplyGlslProgram writes them through
        // the locations CompileFogVariant keeps.
        if (std::strcmp(rawName, "_mirun_FogParams") == 0 || std::strcmp(rawName, "_mirun_FogColor") == 0)
            continue;
        std::string name = MapGlslBuiltinName(rawName);
        // A gl_ name still here has no engine name in the table, so nothing is registered for it.
        if (name.rfind("gl_", 0) == 0)
            continue;
        bool endsWithZeroIndex = false;
        if (!IsArrayUniformName(rawName, static_cast<std::size_t>(length), size, endsWithZeroIndex))
        {
            // GL knows the uniform by its raw name alone, so the location is asked with that and
            // the mapped name goes into the parameters.
            RegisterUniform(params, name, type, gl.GetUniformLocation(program, rawName));
            continue;
        }
        if (size > kMaxUniformArraySize)
        {
            LogConsoleMessage("GLSL: array sizes larger than 99 not supported", 0, kGpuProgramsSourceFile, 386, kLogError);
            size = kMaxUniformArraySize;
        }
        // An array "tint[0]" of size 3 is registered as tint0, tint1 and tint2, each with its own
        // location, found as tint[0], tint[1] and tint[2]. With size 1 it becomes just tint0.
        const std::string base = endsWithZeroIndex ? name.substr(0, name.size() - 3) : name;
        if (size <= 1)
        {
            RegisterUniform(params, base + "0", type, gl.GetUniformLocation(program, rawName));
            continue;
        }
        for (int element = 0; element < size; ++element)
        {
            const std::string glslElement = base + "[" + std::to_string(element) + "]";
            RegisterUniform(params, base + std::to_string(element), type,
                            gl.GetUniformLocation(program, glslElement.c_str()));
        }
    }
    params.MakeParamsReady();
}

void GatherFixedFunctionUniforms(unsigned program, GpuProgramParameters& params)
{
    GLES20Functions& gl = GLES2();
    UseGlslProgram(program);
    // Generated programs name their samplers by unit, whatever order GL lists them in.
    for (int unit = 0; unit < 8; ++unit)
    {
        const std::string sampler = "u_sampler" + std::to_string(unit);
        const GLint location = gl.GetUniformLocation(program, sampler.c_str());
        if (location >= 0)
            gl.Uniform1i(location, unit);
    }
    const GLint count = ActiveUniformCount(program);
    for (GLint index = 0; index < count; ++index)
    {
        const ActiveUniform uniform = ReadActiveUniform(program, index);
        // Samplers are not registered here, as they got their units above by name.
        RegisterValueUniform(params, MapGlslBuiltinName(uniform.name), uniform.type,
                             gl.GetUniformLocation(program, uniform.name));
    }
    params.MakeParamsReady();
}

GlslGpuProgramGLES20::GlslGpuProgramGLES20(const std::string& source, Glazier::SubProgram* owner) : m_Owner(owner)
{
    m_Kind = kGpuProgramKindGLSL;
    m_Owner->UseFogVariantBlocks();
    if (source.empty())
        return;
    if (!GetGLES20Caps().hasGLSL)
    {
        m_NotSupported = true;
        return;
    }
    GLES20Functions& gl = GLES2();
    // The program has to exist before the shaders are compiled, since CompileVertexShader binds
    // attribute locations on it.
    m_Programs[0] = gl.CreateProgram();
    // The text outside both sections is shared: each shader gets it ahead of its own section.
    std::string common = source;
    const std::string vertexSection = ExtractGlslSection(common, "VERTEX");
    const std::string fragmentSection = ExtractGlslSection(common, "FRAGMENT");
    const std::string vertexSource = common + vertexSection;
    const std::string fragmentSource = common + fragmentSection;
    const bool compiled = CompileVertexShader(0, vertexSource) && CompileFragmentShader(0, fragmentSource);
    GLint linked = GL_FALSE;
    if (compiled)
    {
        gl.AttachShader(m_Programs[0], m_VertexShaders[0]);
        gl.AttachShader(m_Programs[0], m_FragmentShaders[0]);
        gl.LinkProgram(m_Programs[0]);
        gl.GetProgramiv(m_Programs[0], GL_LINK_STATUS, &linked);
        if (linked == GL_TRUE)
        {
            // Kept only after a successful link: CompileFogVariant takes an empty fragment source
            // as a sign that there is nothing to patch.
            m_VertexSource = vertexSource;
            m_FragmentSource = fragmentSource;
        }
        else
        {
            PrintGlslLog(m_Programs[0], 2, nullptr);
            PrintSource(m_VertexShaders[0], "Vertex Shader:\n%s\n");
            PrintSource(m_FragmentShaders[0], "Fragment Shader:\n%s\n");
        }
    }
    // The GL objects of a failed build stay until the destructor deletes them.
    if (linked != GL_TRUE)
    {
        m_NotSupported = true;
        return;
    }
    GpuProgramParameters& params = m_Owner->GetParams(0);
    GatherGlslUniforms(m_Programs[0], params);
    if (static_cast<int>(params.GetTextureParams().size()) > GetGraphicsCaps().maxTexUnits)
        m_NotSupported = true;
}

GlslGpuProgramGLES20::~GlslGpuProgramGLES20()
{
    for (int variant = 0; variant < 4; ++variant)
        DeleteVariant(variant);
}

// Zeroing the names at the end lets a second call do nothing and makes CompileFogVariant see the
// variant as not built.
void GlslGpuProgramGLES20::DeleteVariant(int variant)
{
    GLES20Functions& gl = GLES2();
    if (m_VertexShaders[variant] != 0)
        gl.DeleteShader(m_VertexShaders[variant]);
    if (m_FragmentShaders[variant] != 0)
        gl.DeleteShader(m_FragmentShaders[variant]);
    if (m_Programs[variant] != 0)
        gl.DeleteProgram(m_Programs[variant]);
    m_VertexShaders[variant] = m_FragmentShaders[variant] = m_Programs[variant] = 0;
}

bool GlslGpuProgramGLES20::CompileVertexShader(int variant, const std::string& source)
{
    // Stored before anything can fail, so that DeleteVariant can release the shader in every case.
    m_VertexShaders[variant] = GLES2().CreateShader(GL_VERTEX_SHADER);
    if (!BindSourceAttributes(m_Programs[variant], source, m_Owner->GetChannels()))
        return false;
    if (CompileGlslShader(m_VertexShaders[variant], source))
        return true;
    ConsolePrintf("GLES20: failed to compile vertex shader:\n%s\n", source.c_str());
    return false;
}

bool GlslGpuProgramGLES20::CompileFragmentShader(int variant, const std::string& source)
{
    m_FragmentShaders[variant] = GLES2().CreateShader(GL_FRAGMENT_SHADER);
    // ES 2.0 fragment shaders have no default precision for floats, and a source that declares
    // none would not compile.
    const std::string text = "precision mediump float;\n" + source;
    if (CompileGlslShader(m_FragmentShaders[variant], text))
        return true;
    ConsolePrintf("GLES20: failed to compile fragment shader:\n%s\n", text.c_str());
    return false;
}

// Returns the variant to draw with: the fog mode if its program exists or can be built now,
// otherwise 0 for the plain program. A failure is remembered in m_VariantFailed, so a text that
// cannot be patched, compiled or linked is tried once and not at each draw.
int GlslGpuProgramGLES20::CompileFogVariant(int fogMode)
{
    if (fogMode <= 0 || fogMode > 3 || m_VariantFailed[fogMode] || m_FragmentSource.empty())
        return 0;
    if (m_Programs[fogMode] != 0)
        return fogMode;
    std::string vertex = m_VertexSource;
    std::string fragment = m_FragmentSource;
    if (!PatchGlslForFog(vertex, fragment, fogMode))
    {
        m_VariantFailed[fogMode] = true;
        return 0;
    }
    GLES20Functions& gl = GLES2();
    m_Programs[fogMode] = gl.CreateProgram();
    if (!CompileVertexShader(fogMode, vertex) || !CompileFragmentShader(fogMode, fragment))
    {
        DeleteVariant(fogMode);
        m_VariantFailed[fogMode] = true;
        return 0;
    }
    // Gives the variant the attribute locations of the plain program, so vertex data set up for
    // one fits the other. These bindings replace those CompileVertexShader made for the same names
    // and have to come before the link. Built-in attributes report location -1 and are skipped.
    GLint attributes = 0;
    gl.GetProgramiv(m_Programs[0], GL_ACTIVE_ATTRIBUTES, &attributes);
    for (GLint index = 0; index < attributes; ++index)
    {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        gl.GetActiveAttrib(m_Programs[0], static_cast<GLuint>(index), sizeof(name), nullptr, &size, &type, name);
        const GLint location = gl.GetAttribLocation(m_Programs[0], name);
        if (location >= 0)
            gl.BindAttribLocation(m_Programs[fogMode], static_cast<GLuint>(location), name);
    }
    gl.AttachShader(m_Programs[fogMode], m_VertexShaders[fogMode]);
    gl.AttachShader(m_Programs[fogMode], m_FragmentShaders[fogMode]);
    gl.LinkProgram(m_Programs[fogMode]);
    GLint linked = GL_FALSE;
    gl.GetProgramiv(m_Programs[fogMode], GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        DeleteVariant(fogMode);
        m_VariantFailed[fogMode] = true;
        return 0;
    }
    GatherGlslUniforms(m_Programs[fogMode], m_Owner->GetParams(fogMode));
    m_FogParamsLocation[fogMode] = gl.GetUniformLocation(m_Programs[fogMode], "_mirun_FogParams");
    m_FogColorLocation[fogMode] = gl.GetUniformLocation(m_Programs[fogMode], "_mirun_FogColor");
    return fogMode;
}

void UploadGlslValueParams(const GpuProgramParameters& params, const Glazier::PropertySheet* props)
{
    GLES20Functions& gl = GLES2();
    for (const GpuProgramParameters::ValueParameter& param : params.GetValueParams())
    {
        if (param.rows == 1)
        {
            if (param.columns == 1)
            {
                // Single floats go through LookupGlslFloat, which can fall back to a vector
                // property; wider ones are always looked up as vectors.
                const float value = LookupGlslFloat(props, param.name);
                gl.Uniform1fv(param.index, 1, &value);
                continue;
            }
            const Vector4f value = Glazier::LookupVectorProperty(props, param.name);
            switch (param.columns)
            {
            case 2:
                gl.Uniform2fv(param.index, 1, &value.x);
                break;
            case 3:
                gl.Uniform3fv(param.index, 1, &value.x);
                break;
            default:
                gl.Uniform4fv(param.index, 1, &value.x);
                break;
            }
            continue;
        }
        const Matrix4x4f value = Glazier::LookupMatrixProperty(props, param.name);
        // GL wants nine packed floats for a 3x3 matrix, so the upper part of the 4x4 property is
        // copied out by columns.
        if (param.rows == 3)
        {
            float upper[9];
            for (int column = 0; column < 3; ++column)
                for (int row = 0; row < 3; ++row)
                    upper[column * 3 + row] = value.Get(row, column);
            gl.UniformMatrix3fv(param.index, 1, GL_FALSE, upper);
        }
        else
            gl.UniformMatrix4fv(param.index, 1, GL_FALSE, value.GetPtr());
    }
}

int GlslGpuProgramGLES20::ApplyGlslProgram(const Glazier::PropertySheet* props)
{
    // No program was made, as with an empty source; nothing is bound and 0 is returned.
    if (m_Programs[0] == 0)
        return 0;
    auto& device = static_cast<GfxDeviceGLES20&>(GetGfxDevice());
    // The variant is chosen first, as it decides which program is bound and whose locations the
    // uploads use. The first draw with a fog mode compiles its variant here.
    const int variant = CompileFogVariant(device.GetFogMode());
    UseGlslProgram(m_Programs[variant]);
    GLES20Functions& gl = GLES2();
    GpuProgramParameters& params = m_Owner->GetParams(variant);
    UploadGlslValueParams(params, props);
    // Units count up in list order, matching the numbers RegisterUniform gave the samplers.
    int unit = 0;
    for (const GpuProgramParameters::TextureParameter& param : params.GetTextureParams())
    {
        int source = 0;
        Glazier::TexEnv& env = Glazier::LookupTexEnv(props, param.name, param.dimension, source);
        Glazier::TextureStage stage;
        Glazier::BuildTextureStage(env, param.name, props, stage);
        Glazier::ApplyTextureStage(unit++, stage);
    }
    if (variant > 0)
    {
        const FogParams& fog = device.GetFog();
        // A location is -1 when the linked program does not use the uniform.
        if (m_FogColorLocation[variant] >= 0)
            gl.Uniform4fv(m_FogColorLocation[variant], 1, fog.color);
        const Vector4f fogParams = GfxDeviceGLES20::ComputeFogParams(fog);
        if (m_FogParamsLocation[variant] >= 0)
            gl.Uniform4fv(m_FogParamsLocation[variant], 1, &fogParams.x);
    }
    return variant;
}
