/*
 * Builds shader sources as text and installs them for the length of a test, so that terrain code
 * can find its shaders by name. The text functions assemble a program version and a simpler
 * fixed-function version into one shader, with flags that choose the variant. ScopedTerrainShaders
 * turns each text into a Shader, hands it to a ScriptMapper in the global slot and undoes all of
 * this when it is destroyed. It therefore has to be alive before the rendering under test starts.
 */
#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// The terrain's splat shaders: each pass blends four layers, weighted by the
// channels of "_Control", over what earlier passes drew. The first pass
// starts from black; later passes add. Where programs cannot run, the first
// pass shows the base map and the others draw nothing.
namespace TerrainShaders
{
inline std::string SplatShader(const char* name, bool firstPass, bool fourLayersAPass = true)
{
    // The tag goes into both subshaders, so the number of layers per pass does not depend on which
    // one is used. Without it the shader says nothing about that number.
    const std::string tags = fourLayersAPass ? "Tags { \"SplatCount\" = \"4\" } " : "";
    // Add passes draw the same geometry again: their colour is added to what is there, and the
    // depth from the first pass is left as it is.
    const std::string blend = firstPass ? "" : "Blend One One ZWrite Off ";
    // One source holds both stages, chosen by VERTEX and FRAGMENT. It is placed between double
    // quotes further down, so it must not contain any itself. Each varying uv01 and uv23 carries
    // two layers, in xy and zw. A layer's coordinate is uv * scale + offset: 0.5 with scale 4 and
    // offset 0.25 gives 2.25. The control map uses uv unscaled.
    const std::string glsl =
        "!!GLES#ifdef VERTEX\n"
        "attribute vec4 _glesVertex;\n"
        "attribute vec4 _glesMultiTexCoord0;\n"
        "uniform mat4 glstate_matrix_mvp;\n"
        "uniform vec4 _Splat0_ST; uniform vec4 _Splat1_ST; uniform vec4 _Splat2_ST; uniform vec4 _Splat3_ST;\n"
        "varying vec2 control; varying vec4 uv01; varying vec4 uv23;\n"
        "void main() {\n"
        "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
        "  vec2 uv = _glesMultiTexCoord0.xy;\n"
        "  control = uv;\n"
        "  uv01 = vec4(uv * _Splat0_ST.xy + _Splat0_ST.zw, uv * _Splat1_ST.xy + _Splat1_ST.zw);\n"
        "  uv23 = vec4(uv * _Splat2_ST.xy + _Splat2_ST.zw, uv * _Splat3_ST.xy + _Splat3_ST.zw);\n"
        "}\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "uniform sampler2D _Control;\n"
        "uniform sampler2D _Splat0; uniform sampler2D _Splat1; uniform sampler2D _Splat2; uniform sampler2D _Splat3;\n"
        "varying highp vec2 control; varying highp vec4 uv01; varying highp vec4 uv23;\n"
        "void main() {\n"
        "  lowp vec4 weights = texture2D(_Control, control);\n"
        "  gl_FragColor = weights.r * texture2D(_Splat0, uv01.xy) + weights.g * texture2D(_Splat1, uv01.zw)\n"
        "               + weights.b * texture2D(_Splat2, uv23.xy) + weights.a * texture2D(_Splat3, uv23.zw);\n"
        "}\n"
        "#endif\n";
    const std::string fallback = firstPass ? "SubShader { " + tags + "Pass { SetTexture [_MainTex] { combine texture } } } "
                                           : "SubShader { " + tags + "Pass { ColorMask 0 } } ";
    // The default control map is red, the channel that weights _Splat0, so without a control map
    // the first layer shows. The four braces after the program close SubProgram, Program, Pass and
    // SubShader; the last one closes the shader, after the fallback.
    return std::string("Shader \"") + name +
           "\" { Properties { _Control (\"Control\", 2D) = \"red\" { } "
           "_Splat0 (\"Layer 0\", 2D) = \"white\" { } _Splat1 (\"Layer 1\", 2D) = \"white\" { } "
           "_Splat2 (\"Layer 2\", 2D) = \"white\" { } _Splat3 (\"Layer 3\", 2D) = \"white\" { } "
           "_MainTex (\"Base map\", 2D) = \"white\" { } } "
           "SubShader { " + tags + "Pass { " + blend + "Program \"vp\" { SubProgram \"gles \" { \"" + glsl +
           "\" } } } } " + fallback + "}";
}

// The detail shaders: billboards turn to the camera along "_CameraRight" and
// "_CameraUp" by their corner offsets (tangent x, y), grass waves by
// "_WaveAndDistance" (time, speed, amount, squared view distance) tinted by
// "_WavingTint", and every detail fades out towards "_maxDistanceSqr" from
// "_CameraPosition". Alpha below "_Cutoff" is cut.
inline std::string DetailShader(const char* name, bool billboard, bool waving)
{
    std::string glsl = "!!GLES#ifdef VERTEX\n"
                       "attribute vec4 _glesVertex; attribute vec4 _glesColor; attribute vec4 _glesMultiTexCoord0;\n"
                       "attribute vec4 _glesTANGENT;\n"
                       "uniform mat4 glstate_matrix_mvp;\n"
                       "uniform vec4 _CameraPosition; uniform vec4 _WaveAndDistance; uniform vec4 _WavingTint;\n"
                       "uniform vec4 _CameraRight; uniform vec4 _CameraUp;\n"
                       "varying vec4 color; varying vec2 uv;\n"
                       "void main() {\n"
                       "  vec4 position = _glesVertex;\n";
    // The snippets append to one vertex function, so their order counts. The corners are spread
    // first, so that the wave, the fade and the projection below all work on the final corner
    // position.
    if (billboard)
        glsl += "  position.xyz += _glesTANGENT.x * _CameraRight.xyz + _glesTANGENT.y * _CameraUp.xyz;\n";
    // The phase depends on the position, so neighbouring plants don't move in step. The vertex
    // alpha scales the movement: at 0 a vertex stays put, at 1 with an amount of 1 it moves by up
    // to 0.01. It is read from the attribute, because color.a is overwritten by the fade.
    if (waving)
        glsl += "  float wave = sin(_WaveAndDistance.x * _WaveAndDistance.y + position.x * 0.1 + position.z * 0.1);\n"
                "  position.xz += wave * _WaveAndDistance.z * 0.01 * _glesColor.a;\n";
    glsl += "  vec3 offset = position.xyz - _CameraPosition.xyz;\n"
            "  color = _glesColor;\n";
    // This has to follow the assignment of color above. Half of the tint is applied: a tint of 0.7
    // multiplies by 0.85.
    if (waving)
        glsl += "  color.rgb *= mix(vec3(1.0), _WavingTint.rgb, 0.5);\n";
    // The limit is _WaveAndDistance.w, and _CameraPosition.w scales the fade. With 100 and 0.01, a
    // detail 8 units away gets 2 * (100 - 64) * 0.01 = 0.72, and one at 10 units gets 0. At the
    // default scale of 0 alpha is 0 as well, and the default cutoff of 0.5 discards everything.
    glsl += "  color.a = clamp(2.0 * (_WaveAndDistance.w - dot(offset, offset)) * _CameraPosition.w, 0.0, 1.0);\n"
            "  uv = _glesMultiTexCoord0.xy;\n"
            "  gl_Position = glstate_matrix_mvp * position;\n"
            "}\n"
            "#endif\n"
            "#ifdef FRAGMENT\n"
            "uniform sampler2D _MainTex; uniform lowp float _Cutoff;\n"
            "varying lowp vec4 color; varying highp vec2 uv;\n"
            "void main() {\n"
            "  lowp vec4 texel = texture2D(_MainTex, uv) * color;\n"
            "  if (texel.a < _Cutoff) discard;\n"
            "  gl_FragColor = texel;\n"
            "}\n"
            "#endif\n";
    // The second subshader has no vertex program, so its details neither turn, wave nor fade; it
    // only cuts by alpha. Culling is off in both, as flat details are seen from either side.
    return std::string("Shader \"") + name +
           "\" { Properties { _MainTex (\"Atlas\", 2D) = \"white\" { } _Cutoff (\"Cutoff\", Float) = 0.5 "
           "_WavingTint (\"Tint\", Color) = (0.7,0.6,0.5,0) _WaveAndDistance (\"Wave\", Vector) = (12,3.6,1,1) "
           "_CameraPosition (\"Camera\", Vector) = (0,0,0,0) _CameraRight (\"Right\", Vector) = (1,0,0,0) "
           "_CameraUp (\"Up\", Vector) = (0,1,0,0) _maxDistanceSqr (\"Distance\", Float) = 0 } "
           "SubShader { Tags { \"Queue\" = \"Geometry+200\" } Cull Off "
           "Pass { Program \"vp\" { SubProgram \"gles \" { \"" + glsl + "\" } } } } "
           "SubShader { Pass { AlphaTest Greater [_Cutoff] Cull Off SetTexture [_MainTex] { combine texture * primary } } } }";
}
inline const char* kBillboardDetailName = "Hidden/TerrainEngine/Details/BillboardWavingDoublePass";
inline const char* kVertexLitDetailName = "Hidden/TerrainEngine/Details/Vertexlit";
inline const char* kGrassDetailName = "Hidden/TerrainEngine/Details/WavingDoublePass";

// A plain textured shader, the one the far base map draw is expected to use.
inline const char* kDiffuse = "Shader \"Diffuse\" { Properties { _MainTex (\"Base\", 2D) = \"white\" { } } "
                              "SubShader { Pass { SetTexture [_MainTex] { combine texture } } } }";
inline const char* kFirstPassName = "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass";
inline const char* kAddPassName = "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass";
} // namespace TerrainShaders

// A script mapper in its global slot with the terrain's shaders, for as
// long as the object lives. Without billboard support the billboard detail
// shader does not parse.
class ScopedTerrainShaders
{
public:
    // The manager found in the slot is remembered before it is replaced, so these objects can be
    // nested as long as they end in reverse order.
    explicit ScopedTerrainShaders(bool fourLayersAPass = true, bool billboardsSupported = true)
        : m_Previous(GetGlobalManager(kScriptMapperSlot)), m_Mapper(NewTestObject<ScriptMapper>())
    {
        SetGlobalManager(kScriptMapperSlot, m_Mapper);
        Add(TerrainShaders::kDiffuse);
        Add(TerrainShaders::SplatShader(TerrainShaders::kFirstPassName, true, fourLayersAPass));
        Add(TerrainShaders::SplatShader(TerrainShaders::kAddPassName, false, fourLayersAPass));
        // Even without billboard support a Shader object is made and added under this entry; only
        // its text differs, with an empty subshader.
        Add(billboardsSupported ? TerrainShaders::DetailShader(TerrainShaders::kBillboardDetailName, true, true)
                                : std::string("Shader \"") + TerrainShaders::kBillboardDetailName + "\" { SubShader { } }");
        Add(TerrainShaders::DetailShader(TerrainShaders::kVertexLitDetailName, false, false));
        Add(TerrainShaders::DetailShader(TerrainShaders::kGrassDetailName, false, true));
    }
    ~ScopedTerrainShaders()
    {
        for (Shader* shader : m_Shaders)
            DestroySingleObject(shader);
        // The slot gets its earlier manager back before the mapper is destroyed, so it never
        // points to a dead object.
        SetGlobalManager(kScriptMapperSlot, m_Previous);
        DestroySingleObject(m_Mapper);
    }
    // A copy would destroy the same shaders and mapper a second time.
    ScopedTerrainShaders(const ScopedTerrainShaders&) = delete;
    ScopedTerrainShaders& operator=(const ScopedTerrainShaders&) = delete;

private:
    // The text is set before the mapper receives the shader. The list keeps the pointer so that
    // the destructor can destroy it.
    void Add(const std::string& text)
    {
        Shader* shader = NewTestObject<Shader>();
        shader->SetScript(text);
        m_Mapper->AddShader(shader);
        m_Shaders.push_back(shader);
    }

    // Only borrowed: it is put back at the end and not destroyed, unlike the mapper and the
    // shaders.
    Object* m_Previous;
    ScriptMapper* m_Mapper;
    std::vector<Shader*> m_Shaders;
};
