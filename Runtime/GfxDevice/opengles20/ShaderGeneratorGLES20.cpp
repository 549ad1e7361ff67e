/*
 * Builds GLSL ES vertex and fragment shader text from a FixedFunctionStateKey by appending lines
 * to one string. The vertex text declares its inputs, adds lighting functions when lights are on,
 * then computes position, texture coordinates, fog factor and colour in main. The fragment text
 * runs v_color through one combiner block per stage, then blends in fog and tests alpha. The two
 * texts meet in their varyings, so both must derive these from the same key fields. The three key
 * orders compare the fields their texts depend on, so a new field that alters a text must enter
 * the matching orders too.
 */
#include "Runtime/GfxDevice/opengles20/ShaderGeneratorGLES20.h"

#include <algorithm>
#include <string_view>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Utilities/Console.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr const char* kGeneratorSource = "Runtime/GfxDevice/opengles20/ShaderGeneratorGLES20";
// Uniforms for this many lights are declared whatever the key's light count, and AddLightingCode
// evaluates no more than this.
constexpr int kEvaluatedLights = 4;
constexpr const char* kMVP = "glstate_matrix_mvp";
constexpr const char* kModelView = "glstate_matrix_modelview0";
constexpr const char* kAmbient = "glstate_lightmodel_ambient";

// Numbered("glstate_light", 2, "_spotDirection") gives "glstate_light2_spotDirection".
// Declarations and uses build their names through the same helpers, so the two cannot drift apart.
std::string Numbered(const char* prefix, int index, const char* suffix = "")
{
    return prefix + std::to_string(index) + suffix;
}

std::string TextureMatrix(int stage)
{
    return Numbered("glstate_matrix_texture", stage);
}

std::string LightColor(int light)
{
    return Numbered("mirun_LightColor", light);
}

std::string LightPosition(int light)
{
    return Numbered("mirun_LightPosition", light);
}

std::string LightSpotDirection(int light)
{
    return Numbered("glstate_light", light, "_spotDirection");
}

std::string LightAtten(int light)
{
    return Numbered("mirun_LightAtten", light);
}

void Line(std::string& out, std::string_view text)
{
    out += text;
    out += '\n';
}

// The views are read only during the call, so temporaries in the braced list live long enough.
void Lines(std::string& out, std::initializer_list<std::string_view> lines)
{
    for (const std::string_view line : lines)
        Line(out, line);
}

// Compares fields in turn; the first that differs decides.
class OrderedCompare
{
public:
    // Once a field has decided, later pairs change nothing, so calls chain from the heaviest field
    // to the lightest: (1, 1) then (2, 5) leaves -1, and a following (9, 0) does not alter it.
    template <class T> OrderedCompare& operator()(T a, T b)
    {
        if (m_Result == 0 && a != b)
            m_Result = a < b ? -1 : 1;
        return *this;
    }
    bool Decided() const { return m_Result != 0; }
    bool Less() const { return m_Result < 0; }

private:
    int m_Result = 0;
};

// Must run before CompareStages in an order that uses it: it compares stageCount, which that loop
// relies on being equal in both keys.
void CompareVertexFields(OrderedCompare& c, const FixedFunctionStateKey& a, const FixedFunctionStateKey& b)
{
    c(a.lighting, b.lighting)(a.specular, b.specular)(a.allDirectional, b.allDirectional)(a.lightCount, b.lightCount);
    c(a.constantColor, b.constantColor)(a.colorIsAmbientAndDiffuse, b.colorIsAmbientAndDiffuse);
    c(a.colorIsEmission, b.colorIsEmission)(a.fogMode, b.fogMode)(a.stageCount, b.stageCount);
}

void CompareStages(OrderedCompare& c, const FixedFunctionStateKey& a, const FixedFunctionStateKey& b,
                   bool withCombiners)
{
    // Bounding by a.stageCount alone is enough, because differing counts have already decided the
    // result and the loop then never starts. Entries past the count are ignored, so leftovers
    // there do not split equal keys.
    for (int i = 0; i < a.stageCount && !c.Decided(); ++i)
    {
        c(a.isCube[i], b.isCube[i])(a.texGen[i], b.texGen[i]);
        if (withCombiners)
            c(a.colorCombiners[i], b.colorCombiners[i])(a.alphaCombiners[i], b.alphaCombiners[i]);
    }
}

// Covers the three users of eyePosition in main: computeSpotLight, the fog distance and cube
// reflection. Code that starts reading eyePosition needs its condition added here, or the shader
// will use an undeclared variable.
bool NeedsEyePosition(const FixedFunctionStateKey& key)
{
    if ((key.lighting != 0 && key.lightCount > 0 && key.allDirectional == 0) || key.fogMode > 0)
        return true;
    return std::any_of(key.texGen, key.texGen + key.stageCount,
                       [](std::int32_t texGen) { return texGen == kTexGenCubeReflect; });
}

// The texture-coordinate varying of a stage, shared by both shaders.
std::string TexCoordVarying(const FixedFunctionStateKey& key, int stage)
{
    // Cube wins over texGen, and AddTexCoordCode and the fragment main test in the same order. A
    // varying declared with different types in the two shaders would fail to link.
    if (key.isCube[stage] != 0)
        return Numbered("varying highp vec3 v_texCoord", stage, ";");
    if (key.texGen[stage] == kTexGenObject)
        return Numbered("varying highp vec4 v_texGenObjCoord", stage, ";");
    return Numbered("varying highp vec2 v_texCoord", stage, ";");
}

// The diffuse argument is a GLSL expression pasted into computeLighting. It may be "vertexColor",
// a local of main, which is why every lighting function takes vertexColor as a parameter.
void AddLightingFunctions(std::string& out, const FixedFunctionStateKey& key, const std::string& diffuse)
{
    Lines(out, {"struct LightSourceParameters {", "    vec4 diffuse;", "    vec4 position;", "    vec3 spotDirection;",
                "    vec4 atten;", "};"});
    Line(out, std::string("uniform vec4 ") + kAmbient + ";");
    for (int light = 0; light < kEvaluatedLights; ++light)
        for (const std::string& name :
             {LightColor(light), LightPosition(light), LightSpotDirection(light), LightAtten(light)})
            Line(out, "uniform vec4 " + name + ";");
    // direction() handles both kinds of light through w. With the eye at (0, 0, -5, 1), a light at
    // (0, 0, 0, 1) gives (0, 0, 5), while a directional (0, 1, 0, 0) gives (0, 1, 0), since its
    // zero w cancels the eye position.
    Lines(out, {"uniform mat3 _glesNormalMatrix;", "\nvec3 direction (vec4 from, vec4 to)", "{",
                "    return (to.xyz * from.w - from.xyz * to.w);", "}",
                "\nvec3 computeLighting(LightSourceParameters light, vec3 dirToLight, vec3 eyeNormal, vec4 vertexColor)",
                "{", "    float NdotL = max(dot(eyeNormal, dirToLight), 0.0);"});
    Line(out, "    vec3 color = NdotL * " + diffuse + ".rgb * light.diffuse.rgb;");
    // The half vector takes the viewer to lie along +z for every vertex, so the highlight needs no
    // eye position. The NdotL test keeps it off surfaces that face away from the light.
    if (key.specular != 0)
        Lines(out, {"    if (NdotL > 0.0)", "    {", "        vec3 h = normalize(dirToLight + vec3(0.0, 0.0, 1.0));",
                    "\t\tfloat HdotN = max(dot(eyeNormal, h), 0.0);",
                    "        color += pow(HdotN, _glesFrontMaterial.shininess) * _glesFrontMaterial.specular.rgb * "
                    "light.diffuse.rgb;",
                    "    }"});
    // Distance attenuation uses the squared length, so it must be computed before dirToLight is
    // normalised. With atten.z = 1 and a squared distance of 3 it is 0.25. The cone term rises
    // linearly from atten.x: with atten.x = 0.5 and atten.y = 2, rho = 0.75 gives 0.5.
    Lines(out, {"    return color;", "}",
                "\nvec3 computeDirLight(LightSourceParameters light, vec3 eyeNormal, vec4 vertexColor)", "{",
                "    vec3 dirToLight = light.position.xyz;",
                "    return clamp(computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, 1.0);", "}",
                "\nvec3 computeSpotLight(LightSourceParameters light, vec4 eyePosition, vec3 eyeNormal, vec4 "
                "vertexColor)",
                "{", "    vec3 dirToLight = direction(eyePosition, light.position);",
                "    float distSqr = dot(dirToLight, dirToLight);",
                "    float att = 1.0 / (1.0 + light.atten.z * distSqr);", "    dirToLight *= inversesqrt(distSqr);",
                "    float rho = max(dot(dirToLight, light.spotDirection), 0.0);",
                "    float spotAtt = (rho - light.atten.x) * light.atten.y;", "    spotAtt = clamp(spotAtt, 0.0, 1.0);",
                "    return clamp(att * spotAtt * computeLighting(light, dirToLight, eyeNormal, vertexColor), 0.0, "
                "1.0);",
                "}"});
}

void AddTexCoordCode(std::string& out, const FixedFunctionStateKey& key, int stage)
{
    const std::string matrix = TextureMatrix(stage);
    const std::string coord = Numbered("_glesMultiTexCoord", stage);
    if (key.isCube[stage] != 0)
    {
        const std::string varying = Numbered("v_texCoord", stage);
        // The vec3 constructor drops w, so cube coordinates get no projective divide.
        Line(out, "    " + varying + " = vec3(" + matrix + " * " + coord + ");");
        if (key.texGen[stage] == kTexGenCubeReflect)
        {
            // The transformed coordinate serves as the normal and is then overwritten by the
            // reflected eye vector. The braces give n its own scope, so several reflecting stages
            // can each declare it in main.
            Line(out, "{");
            Line(out, "    vec3 n = " + varying + ".xyz;");
            Line(out, "    " + varying + " = reflect(eyePosition.xyz * eyePosition.w, n);");
            Line(out, "}");
        }
    }
    else if (key.texGen[stage] == kTexGenObject)
    {
        // All four components are passed on, because the divide by w happens per fragment in
        // GenerateFragmentShaderSource.
        Line(out, Numbered("    v_texGenObjCoord", stage) + " = (" + matrix + " * " + coord + ").xyzw;");
    }
    else
    {
        // The divide by w happens per vertex here. The temporary carries the stage number because
        // all stages share main's scope.
        const std::string temporary = Numbered("tmpTexCoord", stage);
        Line(out, "    vec4 " + temporary + " = (" + matrix + " * " + coord + ").xyzw;");
        Line(out, Numbered("    v_texCoord", stage) + " = " + temporary + ".xy / " + temporary + ".w;");
    }
}

void AddFogFactorCode(std::string& out, int fogMode)
{
    if (fogMode < kFogLinear || fogMode > kFogExp2)
        return;
    // The fog distance is the length of the eye-space position, not its depth, so fog does not
    // change as the camera turns.
    Line(out, "\tfloat fogFragCoord = length(eyePosition.xyz);");
    if (fogMode == kFogLinear)
    {
        // A factor of 1 means no fog and 0 means full fog, as the fragment shader's mix expects.
        // With z = -0.1 and w = 1.5, a distance of 10 gives 0.5.
        Line(out, "\t_glesFogFactor = clamp(_glesFogParams.z * fogFragCoord + _glesFogParams.w, 0.0, 1.0);");
    }
    else if (fogMode == kFogExp)
    {
        Line(out, "\tfloat _fogArg = _glesFogParams.y * fogFragCoord;");
        // With y = 0.1 and a distance of 10 the argument is 1 and the factor 0.5.
        Line(out, "\t_glesFogFactor = clamp(exp2(-_fogArg), 0.0, 1.0);");
    }
    else
    {
        Line(out, "\tfloat _fogArg = _glesFogParams.x * fogFragCoord;");
        // The minus applies to the product, so an argument of 2 gives exp2(-4) = 0.0625.
        Line(out, "\t_glesFogFactor = clamp(exp2(-_fogArg*_fogArg), 0.0, 1.0);");
    }
}

void AddLightingCode(std::string& out, const FixedFunctionStateKey& key, const std::string& diffuse,
                     const std::string& ambient, const std::string& emission)
{
    // Emission and ambient form the base to which each light adds its clamped share; with no
    // lights, this is the whole colour.
    Line(out, "    vec3 color        = " + emission + ".rgb + " + ambient + ".rgb * _glesLightModel.ambient.rgb;");
    if (key.lightCount > 0)
    {
        Line(out, "    vec3 eyeNormal    = normalize(_glesNormalMatrix * _glesNormal);");
        // A lightCount of 6 evaluates lights 0 to 3. The explicit int is needed because lightCount
        // is an 8-bit field and std::min wants both arguments of one type.
        const int lights = std::min<int>(key.lightCount, kEvaluatedLights);
        for (int k = 0; k < lights; ++k)
        {
            const std::string light = Numbered("light", k);
            Line(out, "    LightSourceParameters " + light + ";");
            Line(out, "    " + light + ".diffuse = " + LightColor(k) + ";");
            Line(out, "    " + light + ".position = " + LightPosition(k) + ";");
            Line(out, "    " + light + ".spotDirection = " + LightSpotDirection(k) + ".xyz;");
            Line(out, "    " + light + ".atten = " + LightAtten(k) + ";");
            // One light that is not directional sends all of them through computeSpotLight, which
            // copes with directional ones because direction() honours a zero w.
            if (key.allDirectional != 0)
                Line(out, "    color += computeDirLight(" + light + ", eyeNormal, vertexColor);");
            else
                Line(out, "    color += computeSpotLight(" + light + ", eyePosition, eyeNormal, vertexColor);");
        }
    }
    // Alpha comes from the diffuse source alone; the lights do not affect it.
    Line(out, "    float alpha = " + diffuse + ".a;");
    Line(out, "    v_color = vec4(color, alpha);");
}

// The test that keeps a fragment, negated: the fragment is dropped when it holds.
const char* DiscardComparison(int function)
{
    switch (function)
    {
    case kFuncLess:
        return ">=";
    case kFuncEqual:
        return "!=";
    case kFuncLEqual:
        return ">";
    case kFuncGreater:
        return "<=";
    case kFuncNotEqual:
        return "==";
    case kFuncGEqual:
        return "<";
    // Never is handled by the caller, and the functions that drop nothing have no comparison, so
    // null means that no test is written.
    default:
        return nullptr;
    }
}

void AddAlphaTestCode(std::string& out, int function)
{
    if (function == kFuncNever)
    {
        Line(out, "        discard;");
        return;
    }
    const char* comparison = DiscardComparison(function);
    if (comparison == nullptr)
        return;
    // For kFuncGreater with a reference of 0.5, the text drops alpha <= 0.5, so a fragment at
    // exactly 0.5 goes and one at 0.6 stays.
    Line(out, std::string("    if (color.a ") + comparison + "_glesAlphaTestReference)");
    Line(out, "        discard;");
}

bool HasAlphaTest(const FixedFunctionStateKey& key)
{
    return key.alphaFunction != kFuncDisabled && key.alphaFunction != kFuncAlways;
}

enum CombinerOperation
{
    // DecodeOperation casts a byte of the combiner word straight to these values, so the first
    // eight must keep their order.
    kCombReplace = 0,
    kCombModulate,
    kCombAdd,
    kCombAddSigned,
    kCombSubtract,
    kCombLerp,
    kCombDot3,
    kCombDot3RGBA,
    kCombMultiplyAdd = 100,
    kCombMultiplySubtract
};

// This is the top bit of the two-argument operation byte, so those operations can only run from 0
// to 127.
constexpr std::uint32_t kThreeArgumentBit = 1u << 15;

int DecodeOperation(std::uint32_t word)
{
    if ((word & kThreeArgumentBit) == 0)
        return static_cast<int>((word >> 8) & 0xFF);
    // In a three-argument word, bits 8 to 12 hold the third argument, which leaves bits 13 and 14
    // to select the operation.
    switch ((word >> 13) & 3)
    {
    case 1:
        return kCombMultiplyAdd;
    case 3:
        return kCombMultiplySubtract;
    case 2:
        LogConsoleMessageString("Combiner function not supported by OpenGLES, defaulting to LERP!", 0,
                                kGeneratorSource, 444, kLogError, 0);
        return kCombLerp;
    default:
        return kCombLerp;
    }
}

// The type must have as many components as the swizzle AddCombinerArgument writes for the same
// target, or the GLSL expression will not type-check.
const char* TargetType(int target)
{
    return target == kCombinerTargetColor ? "vec4" : target == kCombinerTargetRGB ? "vec3" : "float";
}
} // namespace

FixedFunctionStateKey::FixedFunctionStateKey()
{
    // The combiner arrays have no default initialiser in the class, so without this they would
    // hold indeterminate values. Every stage starts with equal colour and alpha words.
    std::fill(std::begin(colorCombiners), std::end(colorCombiners), 0xFFFFFFFFu);
    std::fill(std::begin(alphaCombiners), std::end(alphaCombiners), 0xFFFFFFFFu);
}

bool FixedFunctionKeyLess::operator()(const FixedFunctionStateKey& a, const FixedFunctionStateKey& b) const
{
    OrderedCompare c;
    CompareVertexFields(c, a, b);
    CompareStages(c, a, b, true);
    c(a.alphaFunction, b.alphaFunction);
    return c.Less();
}

// Leaves out combiner words and the alpha function, which GenerateVertexShaderSource never reads.
// Two keys that differ only there compare equivalent and can share a vertex shader.
bool FixedFunctionVertexKeyLess::operator()(const FixedFunctionStateKey& a, const FixedFunctionStateKey& b) const
{
    OrderedCompare c;
    CompareVertexFields(c, a, b);
    CompareStages(c, a, b, false);
    return c.Less();
}

bool FixedFunctionFragmentKeyLess::operator()(const FixedFunctionStateKey& a, const FixedFunctionStateKey& b) const
{
    OrderedCompare c;
    // stageCount has to be compared before CompareStages runs, as CompareVertexFields is not used
    // here. Lighting and colour-source fields are absent because the fragment text sees only their
    // result in v_color.
    c(a.fogMode, b.fogMode)(a.stageCount, b.stageCount);
    CompareStages(c, a, b, true);
    c(a.alphaFunction, b.alphaFunction);
    return c.Less();
}

std::string GenerateVertexShaderSource(const FixedFunctionStateKey& key)
{
    const bool eyePosition = NeedsEyePosition(key);
    const bool lighting = key.lighting != 0;
    std::string out;
    Line(out, std::string("uniform highp mat4 ") + kMVP + ";");
    if (eyePosition)
        Line(out, std::string("uniform highp mat4 ") + kModelView + ";");
    Lines(out, {"attribute highp vec4 _glesVertex;", "attribute mediump vec3 _glesNormal;"});
    Line(out, key.constantColor != 0 ? "uniform lowp vec4 _glesFFColor;" : "attribute lowp vec4 _glesColor;");
    Line(out, "varying lowp vec4 v_color;");
    if (key.fogMode > 0)
        Lines(out, {"uniform highp vec4 _glesFogParams;", "varying lowp float _glesFogFactor;"});
    for (int i = 0; i < key.stageCount; ++i)
    {
        Line(out, Numbered("attribute highp vec4 _glesMultiTexCoord", i, ";"));
        Line(out, TexCoordVarying(key, i));
        Line(out, "uniform highp mat4 " + TextureMatrix(i) + ";");
    }
    // These strings are GLSL expressions naming where each colour comes from. The unlit path
    // ignores them, so the material uniforms they may name are declared only when lighting is on.
    const std::string diffuse = key.colorIsAmbientAndDiffuse != 0 ? "vertexColor" : "_glesFrontMaterial.diffuse";
    const std::string ambient = key.colorIsAmbientAndDiffuse != 0 ? "vertexColor" : "_glesFrontMaterial.ambient";
    const std::string emission = key.colorIsEmission != 0 ? "vertexColor" : "_glesFrontMaterial.emission";
    // GLSL needs names declared before use, so these structs and uniforms must come before the
    // lighting functions, which read _glesFrontMaterial.
    if (lighting)
        Lines(out, {"struct LightModelParameters {", "    vec4 ambient;", "};", "struct MaterialParameters {",
                    "    vec4 emission;", "    vec4 ambient;", "    vec4 diffuse;", "    vec4 specular;",
                    "    float shininess;", "};", "uniform LightModelParameters _glesLightModel;",
                    "uniform MaterialParameters _glesFrontMaterial;"});
    // The same light-count test guards the calls in AddLightingCode, so calls and definitions
    // appear together.
    if (lighting && key.lightCount > 0)
        AddLightingFunctions(out, key, diffuse);

    Lines(out, {"\nvoid main()", "{"});
    Line(out, std::string("    gl_Position = ") + kMVP + " * _glesVertex;");
    Line(out, key.constantColor != 0 ? "    vec4 vertexColor = _glesFFColor;" : "    vec4 vertexColor = _glesColor;");
    // Must precede the texture, fog and lighting code, all of which may read eyePosition.
    if (eyePosition)
        Line(out, std::string("    highp vec4 eyePosition  = ") + kModelView + " * _glesVertex;");
    for (int i = 0; i < key.stageCount; ++i)
        AddTexCoordCode(out, key, i);
    AddFogFactorCode(out, key.fogMode);
    if (lighting)
        AddLightingCode(out, key, diffuse, ambient, emission);
    else
        Line(out, "    v_color = vertexColor;");
    Line(out, "}");
    return out;
}

std::string GenerateFragmentShaderSource(const FixedFunctionStateKey& key)
{
    // Fragment shaders have no default float precision in GLSL ES 1.00, so a float declaration
    // added here without a qualifier would not compile.
    std::string out;
    Line(out, "varying lowp vec4 v_color;");
    if (HasAlphaTest(key))
        Line(out, "uniform lowp float _glesAlphaTestReference;");
    if (key.fogMode > 0)
        Lines(out, {"uniform lowp vec4 _glesFogColor;", "varying lowp float _glesFogFactor;"});
    for (int i = 0; i < key.stageCount; ++i)
    {
        Line(out, TexCoordVarying(key, i));
        Line(out, Numbered(key.isCube[i] != 0 ? "uniform samplerCube u_sampler" : "uniform sampler2D u_sampler", i,
                           ";"));
        Line(out, Numbered("uniform mediump vec4 _glesTextureEnvColor", i, ";"));
    }
    Lines(out, {"\nvoid main()", "{", "    lowp vec4 color = v_color;"});
    // Object-generated stages receive a four-component varying. Dividing it into a local called
    // v_texCoord plus the stage number lets the sampling line below use one name for every stage.
    for (int i = 0; i < key.stageCount; ++i)
        if (key.isCube[i] == 0 && key.texGen[i] == kTexGenObject)
            Line(out, Numbered("\thighp vec2 v_texCoord", i) + Numbered(" = v_texGenObjCoord", i) +
                          Numbered(".xy / v_texGenObjCoord", i, ".w;"));
    for (int i = 0; i < key.stageCount; ++i)
    {
        // Each stage gets its own block so that texture and prev can be declared afresh.
        Line(out, Numbered("    {\n        /* Combiner ", i, " */"));
        Line(out, Numbered(key.isCube[i] != 0 ? "        lowp vec4 texture = textureCube(u_sampler"
                                              : "        lowp vec4 texture = texture2D(u_sampler",
                           i) +
                      Numbered(", v_texCoord", i, ");"));
        // prev is a copy taken before color is written, so the alpha statement still reads the
        // earlier stage's result after the rgb statement has changed color.
        Line(out, i == 0 ? "        lowp vec4 prev = v_color;" : "        lowp vec4 prev = color;");
        if (key.colorCombiners[i] != key.alphaCombiners[i])
        {
            // The rgb statement goes first because a dot3 word there writes all four channels; a
            // separate alpha statement can then set its own alpha.
            AddTexEnvCombinerCode(out, i, key.colorCombiners[i], kCombinerTargetRGB);
            AddTexEnvCombinerCode(out, i, key.alphaCombiners[i], kCombinerTargetAlpha);
        }
        else
        {
            AddTexEnvCombinerCode(out, i, key.colorCombiners[i], kCombinerTargetColor);
        }
        Line(out, "    }");
    }
    Line(out, key.fogMode > 0 ? "    gl_FragColor = vec4 (mix(_glesFogColor.rgb, color.rgb, _glesFogFactor), color.a);"
                              : "    gl_FragColor = color;");
    // Testing after gl_FragColor is written is fine, since discard drops the fragment anyway. Fog
    // leaves alpha unchanged, so color.a is also the output alpha.
    AddAlphaTestCode(out, key.alphaFunction);
    Line(out, "}");
    return out;
}

// The word 0x01010100 with the whole-colour target has operation 1, texture as first source, prev
// as second and scale 1, so it appends "color = (texture).rgba * (prev).rgba;".
void AddTexEnvCombinerCode(std::string& out, int stage, std::uint32_t word, int target)
{
    const int operation = DecodeOperation(word);
    const bool dot3 = operation == kCombDot3 || operation == kCombDot3RGBA;
    if (dot3 && target == kCombinerTargetAlpha)
        return;
    // Dot3 writes the whole colour even when asked for rgb only, which is why the alpha call above
    // has nothing to add.
    if (dot3)
        target = kCombinerTargetColor;

    // The first argument sits in bits 16 to 23 and the second in bits 0 to 7, each with the source
    // in its low two bits and the operand above. The masks keep sources within 0 to 3.
    const int firstSource = static_cast<int>((word >> 16) & 3);
    const int firstOperand = static_cast<int>((word >> 18) & 0x3F);
    const int secondSource = static_cast<int>(word & 3);
    const int secondOperand = static_cast<int>((word >> 2) & 0x3F);
    const int thirdSource = static_cast<int>((word >> 8) & 3);
    // Setting the low bit turns operand 0 into 1 and 2 into 3, so the third argument reads alpha
    // while keeping any inversion.
    const int thirdOperand = static_cast<int>((word >> 10) & 7) | 1;
    // The argument is built on demand because dot3 needs the same source with a different swizzle
    // from the statement's target.
    auto first = [&](int argumentTarget) {
        std::string text;
        AddCombinerArgument(text, stage, argumentTarget, firstOperand, firstSource);
        return text;
    };
    auto second = [&](int argumentTarget) {
        std::string text;
        AddCombinerArgument(text, stage, argumentTarget, secondOperand, secondSource);
        return text;
    };
    std::string third;
    // This is built for every word, but in a two-argument word these bits belong to the operation,
    // and the text then goes unused.
    AddCombinerArgument(third, stage, kCombinerTargetAlpha, thirdOperand, thirdSource);
    const std::string type = TargetType(target);

    out += "        color";
    out += target == kCombinerTargetRGB ? ".rgb" : target == kCombinerTargetAlpha ? ".a" : "";
    out += " = ";
    switch (operation)
    {
    case kCombReplace:
        out += first(target);
        break;
    case kCombModulate:
        out += first(target) + " * " + second(target);
        break;
    case kCombAdd:
        out += "(" + first(target) + " + " + second(target) + ")";
        break;
    case kCombAddSigned:
        out += "(" + first(target) + " + " + second(target) + " - " + type + "(0.5)" + ")";
        break;
    case kCombSubtract:
        out += "(" + first(target) + " - " + second(target) + ")";
        break;
    case kCombLerp:
        // The second argument comes first because mix returns its first parameter at 0: a third
        // argument of 1 selects the first argument entirely.
        out += "mix(" + second(target) + ", " + first(target) + ", " + third + ")";
        break;
    case kCombDot3:
        // Arguments are unpacked around 0.5 and the factor 4 restores the range: two aligned axes
        // stored as (1.0, 0.5, 0.5) give 4 * 0.25 = 1. Alpha is taken from the first argument.
        out += type + "(vec3(4.0 * dot(" + first(kCombinerTargetRGB) + " - vec3(0.5), " +
               second(kCombinerTargetRGB) + " - vec3(0.5))), " + first(kCombinerTargetAlpha) + ")";
        break;
    case kCombDot3RGBA:
        out += type + "(4.0 * dot(" + first(kCombinerTargetRGB) + " - vec3(0.5), " + second(kCombinerTargetRGB) +
               " - vec3(0.5)))";
        break;
    case kCombMultiplyAdd:
        out += "(" + first(target) + " * " + third + " + " + second(target) + ")";
        break;
    case kCombMultiplySubtract:
        out += "(" + first(target) + " * " + third + " - " + second(target) + ")";
        break;
    default:
        LogConsoleMessageString("Error: Unsupported combiner operation " + std::to_string(operation) + "\n", 0,
                                kGeneratorSource, 664, kLogError, 0);
        // A constant of the target's type keeps the statement valid GLSL after an unknown
        // operation.
        out += type + std::string("(1.0)");
        break;
    }
    // The top byte multiplies the result: 2 appends " * float(2.0)". The sums above are wrapped in
    // parentheses so that the factor applies to all of them.
    const std::uint32_t scale = word >> 24;
    if (scale != 1)
        out += " * float(" + std::to_string(scale) + ".0)";
    out += ";\n";
}

void AddCombinerArgument(std::string& out, int stage, int target, int operand, int source)
{
    // The parentheses enclose the inversion too, so the swizzle added at the end applies to the
    // difference and not just to the source.
    out += "(";
    if (operand == 2 || operand == 3)
        out += "vec4(1.0) - ";
    switch (source)
    {
    case 0:
        out += "prev";
        break;
    case 1:
        out += "texture";
        break;
    case 2:
        out += Numbered("_glesTextureEnvColor", stage);
        break;
    case 3:
        out += "v_color";
        break;
    default:
        ConsolePrintf("Error: Unsupported combiner source %d\n", source);
        out += "vec4(1.0)";
        break;
    }
    out += ")";
    // Operands 0 and 2 read the matching channels, 1 and 3 spread alpha over them. Any other
    // operand adds no swizzle and leaves a vec4.
    if (operand == 0 || operand == 2)
        out += target == kCombinerTargetColor ? ".rgba" : target == kCombinerTargetRGB ? ".rgb" : ".a";
    else if (operand == 1 || operand == 3)
        out += target == kCombinerTargetColor ? ".aaaa" : target == kCombinerTargetRGB ? ".aaa" : ".a";
}
