/*
 * Generates shader source text for row names by combining small tables instead of keeping a source
 * file per shader. FamilyShaderText first looks for a particle row, then tries each lit family's
 * prefix with each lit form's suffix. A match picks the surface kind and feature bits, from which
 * the property list, tags, render state, defines and fixed-function stages are put together. Fill
 * sets these pieces into embedded templates, except that forms lit per vertex are assembled
 * directly without the program template.
 */
#include "tools/datafolder/ShaderFamilies.h"

#include <string_view>
#include <utility>

#include "tools/datafolder/ShaderSources.h"

namespace
{
using Replacements = std::initializer_list<std::pair<std::string_view, std::string>>;

// The template with each placeholder replaced wherever it stands.
std::string Fill(std::string_view source, Replacements replacements)
{
    std::string text(source);
    // The pairs are applied in turn over the whole text, so a value put in by one pair is still
    // searched for the placeholders of later pairs.
    for (const auto& [placeholder, value] : replacements)
    {
        // The search resumes behind the inserted value, so a value containing its own placeholder
        // cannot loop forever.
        for (std::size_t at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, at + value.size()))
            text.replace(at, placeholder.size(), value);
    }
    return text;
}

// What a lit form adds to the plain diffuse surface.
enum Feature : unsigned
{
    // Each feature is a separate bit, because a form combines several with |; a new one needs the
    // next unused power of two.
    kNormalMap = 1,
    kSpecular = 2,
    kParallax = 4,
    kDetail = 8,
    kUnlit = 16,
    // Lit per vertex by fixed-function lighting on every device, with a
    // specular highlight and an emissive colour.
    kVertexLit = 32,
    // Lit per vertex on every device, diffuse only.
    kFastDiffuse = 64,
};

struct LitForm
{
    const char* rowSuffix;
    const char* name;
    unsigned features;
};

// Each form is accepted with each family, so these 11 rows and the 5 families name 55 shaders. A
// row added here adds one shader to every family.
constexpr LitForm kLitForms[] = {
    {"Diffuse", "Diffuse", 0},
    {"Bumped", "Bumped Diffuse", kNormalMap},
    {"Glossy", "Specular", kSpecular},
    {"BumpSpec", "Bumped Specular", kNormalMap | kSpecular},
    {"Parallax", "Parallax Diffuse", kNormalMap | kParallax},
    {"ParallaxSpec", "Parallax Specular", kNormalMap | kParallax | kSpecular},
    {"DiffuseDetail", "Diffuse Detail", kDetail},
    {"VertexLit", "VertexLit", kVertexLit},
    {"BumpNolight", "Bumped Unlit", kNormalMap | kUnlit},
    {"BumpVertexLit", "Bumped VertexLit", kNormalMap | kSpecular},
    {"DiffuseFast", "Legacy Shaders/Diffuse Fast", kFastDiffuse},
};

enum class Surface
{
    kOpaque,
    kSelfIlluminated,
    kReflective,
    kBlended,
    kCutOut,
};

struct LitFamily
{
    const char* rowPrefix;
    const char* namePrefix;
    Surface surface;
};

// The dash belongs to the prefix: it keeps "AlphaTest-Diffuse" from matching "Alpha-", so the
// order of these rows does not matter.
constexpr LitFamily kLitFamilies[] = {
    {"Normal-", "", Surface::kOpaque},
    {"Illumin-", "Self-Illumin/", Surface::kSelfIlluminated},
    {"Reflect-", "Reflective/", Surface::kReflective},
    {"AlphaTest-", "Transparent/Cutout/", Surface::kCutOut},
    {"Alpha-", "Transparent/", Surface::kBlended},
};

bool Has(unsigned features, Feature feature)
{
    return (features & feature) != 0;
}

// Declares what the generated stages and materials refer to in brackets, so a property used there
// needs its line here under the same condition.
std::string LitProperties(Surface surface, unsigned features)
{
    // The same test as in FixedFunctionSubShader, whose material reads _SpecColor and _Shininess;
    // the two must change together.
    const bool specular = Has(features, kSpecular) || Has(features, kVertexLit);
    std::string properties = "    _Color (\"Main Color\", Color) = (1,1,1,1)\n";
    if (specular)
        properties += "    _SpecColor (\"Specular Color\", Color) = (0.5,0.5,0.5,1)\n";
    if (Has(features, kVertexLit))
        properties += "    _Emission (\"Emissive Color\", Color) = (0,0,0,0)\n";
    if (specular)
        properties += "    _Shininess (\"Shininess\", Range (0.01, 1)) = 0.078125\n";
    if (surface == Surface::kReflective)
        properties += "    _ReflectColor (\"Reflection Color\", Color) = (1,1,1,0.5)\n";
    if (Has(features, kParallax))
        properties += "    _Parallax (\"Height\", Range (0.005, 0.08)) = 0.02\n";
    properties += "    _MainTex (\"Base (RGB)\", 2D) = \"white\" {}\n";
    if (Has(features, kDetail))
        properties += "    _Detail (\"Detail (RGB)\", 2D) = \"gray\" {}\n";
    // Goes with _ReflectColor above: the reflection stage reads both.
    if (surface == Surface::kReflective)
        properties += "    _Cube (\"Reflection Cubemap\", Cube) = \"_Skybox\" { TexGen CubeReflect }\n";
    if (surface == Surface::kSelfIlluminated)
        properties += "    _Illum (\"Illumin (A)\", 2D) = \"white\" {}\n"
                      "    _EmissionLM (\"Emission (Lightmapper)\", Float) = 0\n";
    if (Has(features, kNormalMap))
        properties += "    _BumpMap (\"Normalmap\", 2D) = \"bump\" {}\n";
    if (Has(features, kParallax))
        properties += "    _ParallaxMap (\"Heightmap (A)\", 2D) = \"black\" {}\n";
    // Read by the fixed-function AlphaTest as the threshold that a pixel's alpha must exceed.
    if (surface == Surface::kCutOut)
        properties += "    _Cutoff (\"Alpha cutoff\", Range (0,1)) = 0.5\n";
    return properties;
}

std::string LitTags(Surface surface)
{
    switch (surface)
    {
    case Surface::kBlended:
        return "\"Queue\" = \"Transparent\" \"IgnoreProjector\" = \"True\" \"RenderType\" = \"Transparent\"";
    case Surface::kCutOut:
        return "\"Queue\" = \"AlphaTest\" \"IgnoreProjector\" = \"True\" \"RenderType\" = \"TransparentCutout\"";
    // Opaque, self-illuminated and reflective surfaces all draw as plain opaque ones.
    default:
        return "\"RenderType\" = \"Opaque\"";
    }
}

// Render state both subshaders share; the program does its own alpha cut.
std::string BlendState(Surface surface)
{
    // A blended surface writes no depth, so that what lies behind it can still be drawn
    // afterwards. Cut-out surfaces get an empty state here; FixedFunctionSubShader gives them an
    // alpha test instead.
    return surface == Surface::kBlended ? "ZWrite Off Blend SrcAlpha OneMinusSrcAlpha" : "";
}

// Switches on the parts of the Lit.shader program by name: "Illumin-BumpSpec.shader" yields
// NORMALMAP, SPECULAR and ILLUMIN. The two per-vertex features have no define, since LitShaderText
// returns before using the program for them.
std::string ProgramDefines(Surface surface, unsigned features)
{
    std::string defines;
    const auto define = [&defines](bool wanted, const char* name) {
        if (wanted)
            defines += std::string("#define ") + name + "\n";
    };
    define(Has(features, kNormalMap), "NORMALMAP");
    define(Has(features, kSpecular), "SPECULAR");
    define(Has(features, kParallax), "PARALLAX");
    define(Has(features, kDetail), "DETAIL");
    define(Has(features, kUnlit), "NOLIGHT");
    define(surface == Surface::kSelfIlluminated, "ILLUMIN");
    define(surface == Surface::kReflective, "REFLECT");
    define(surface == Surface::kCutOut, "ALPHATEST");
    return defines;
}

// The fixed-function form of a lit surface: normal maps, parallax and the
// per-pixel highlight have no fixed-function form, so they fall back to
// per-vertex lighting with the same colours.
std::string FixedFunctionSubShader(Surface surface, unsigned features, bool withReflection)
{
    const bool specular = Has(features, kSpecular) || Has(features, kVertexLit);
    std::string lighting;
    // Unlit is tested first here and in the stages below. Without a material the vertex colour
    // does not carry _Color, so the unlit stage multiplies it in as a constant.
    if (Has(features, kUnlit))
        lighting = "Lighting Off";
    else if (specular)
        lighting = std::string("Material { Diffuse [_Color] Ambient [_Color] Specular [_SpecColor] ") +
                   "Shininess [_Shininess]" + (Has(features, kVertexLit) ? " Emission [_Emission]" : "") +
                   " } Lighting On SeparateSpecular On";
    else
        lighting = "Material { Diffuse [_Color] Ambient [_Color] } Lighting On";

    std::string stages;
    if (Has(features, kUnlit))
        stages = "SetTexture [_MainTex] { constantColor [_Color] combine texture * constant, texture * constant }";
    else if (surface == Surface::kSelfIlluminated)
        // Where the illumination mask is set, half brightness in place of the
        // light, which the doubling makes the texture's own colour.
        stages = "SetTexture [_Illum] { constantColor (0.5,0.5,0.5,0.5) "
                 "combine constant lerp (texture) primary, primary }\n"
                 "      SetTexture [_MainTex] { combine texture * previous double, texture * previous }";
    else
        stages = "SetTexture [_MainTex] { combine texture * primary double, texture * primary }";
    // Doubling makes mid grey neutral: the "gray" default of _Detail leaves the surface about as
    // it was, while lighter detail brightens it and darker detail dims it.
    if (Has(features, kDetail))
        stages += "\n      SetTexture [_Detail] { combine previous * texture double, previous }";
    // Added last, so that the detail stage's doubling does not touch the reflection. The alpha of
    // the earlier stages is kept.
    if (withReflection)
        stages += "\n      SetTexture [_Cube] { constantColor [_ReflectColor] "
                  "combine texture * constant + previous, previous }";

    const std::string state =
        surface == Surface::kCutOut ? std::string("AlphaTest Greater [_Cutoff]") : BlendState(surface);
    return Fill(EmbeddedShaderSource("LitFixedFunction.shader"),
                {{"@TAGS@", LitTags(surface)}, {"@STATE@", state}, {"@LIGHTING@", lighting}, {"@STAGES@", stages}});
}

// Forms lit per pixel get a program subshader first; the fixed-function
// subshaders after it serve devices without programs (reflections without
// cube maps lose the reflection last).
std::string LitShaderText(const LitFamily& family, const LitForm& form)
{
    // Subshaders are tried in order and the first one the device supports is used, so the
    // reflective version must stand before the plain one.
    std::string fixedFunction;
    if (family.surface == Surface::kReflective)
        fixedFunction = FixedFunctionSubShader(family.surface, form.features, true);
    fixedFunction += FixedFunctionSubShader(family.surface, form.features, false);

    // For "Alpha-Bumped.shader" this gives "Transparent/Bumped Diffuse".
    const std::string name = std::string(family.namePrefix) + form.name;
    const std::string properties = LitProperties(family.surface, form.features);
    // No program subshader for these two, so that they are lit per vertex even where programs are
    // available.
    if (Has(form.features, kVertexLit) || Has(form.features, kFastDiffuse))
        return "Shader \"" + name + "\" {\n  Properties {\n" + properties + "  }\n" + fixedFunction + "}\n";
    // Both templates use @TAGS@ and @STATE@, but the fixed-function text had its own filled in
    // before it is inserted here. A cut-out surface thus keeps its alpha test there while the
    // program part gets an empty state.
    return Fill(EmbeddedShaderSource("Lit.shader"),
                {{"@NAME@", name},
                 {"@PROPERTIES@", properties},
                 {"@TAGS@", LitTags(family.surface)},
                 {"@STATE@", BlendState(family.surface)},
                 {"@DEFINES@", ProgramDefines(family.surface, form.features)},
                 {"@FIXEDFUNCTION@", fixedFunction}});
}

struct ParticleBlend
{
    // The whole row name including ".shader", unlike the lit tables, which hold only its parts.
    const char* row;
    const char* name;
    // Either empty or complete lines ending in a newline, as the value is pasted into the template
    // as it is.
    const char* properties;
    const char* state;
    const char* stages;
};

// Binding the vertex colour is what makes each particle's own colour arrive as primary in the
// stages; lighting is off in the states that use this.
#define QUORVA_PARTICLE_CHANNELS                                                                                      \
    "BindChannels { Bind \"Vertex\", vertex Bind \"Color\", color Bind \"TexCoord\", texcoord }"
#define QUORVA_TEXTURE_TIMES_COLOUR "SetTexture [_MainTex] { combine texture * primary }"

// Each state is paired with stages that make a transparent particle vanish. Multiply fades towards
// white as alpha drops, since white times the background changes nothing; the double form fades to
// 0.5, because DstColor SrcColor adds the product twice and 2 * 0.5 = 1. Where _TintColor is used,
// its default of 0.5 is likewise cancelled by the doubling.
constexpr ParticleBlend kParticleBlends[] = {
    {"Particle Add.shader", "Particles/Additive", "    _TintColor (\"Tint Color\", Color) = (0.5,0.5,0.5,0.5)\n",
     "Lighting Off Blend SrcAlpha One " QUORVA_PARTICLE_CHANNELS,
     "SetTexture [_MainTex] { constantColor [_TintColor] combine constant * primary }\n"
     "        SetTexture [_MainTex] { combine texture * previous double }"},
    {"Particle AddMultiply.shader", "Particles/Additive-Multiply",
     "    _TintColor (\"Tint Color\", Color) = (0.5,0.5,0.5,0.5)\n",
     "Lighting Off Blend One OneMinusSrcAlpha " QUORVA_PARTICLE_CHANNELS,
     QUORVA_TEXTURE_TIMES_COLOUR "\n"
     "        SetTexture [_MainTex] { constantColor [_TintColor] combine previous * constant double, previous }"},
    {"Particle AddSmooth.shader", "Particles/Additive (Soft)", "",
     "Lighting Off Blend One OneMinusSrcColor " QUORVA_PARTICLE_CHANNELS,
     QUORVA_TEXTURE_TIMES_COLOUR "\n        SetTexture [_MainTex] { combine previous * previous alpha, previous }"},
    {"Particle Alpha Blend.shader", "Particles/Alpha Blended", "",
     "Lighting Off Blend SrcAlpha OneMinusSrcAlpha " QUORVA_PARTICLE_CHANNELS, QUORVA_TEXTURE_TIMES_COLOUR},
    {"Particle Multiply.shader", "Particles/Multiply", "",
     "Lighting Off Blend Zero SrcColor " QUORVA_PARTICLE_CHANNELS,
     QUORVA_TEXTURE_TIMES_COLOUR "\n"
     "        SetTexture [_MainTex] { constantColor (1,1,1,1) combine previous lerp (previous) constant }"},
    {"Particle MultiplyDouble.shader", "Particles/Multiply (Double)", "",
     "Lighting Off Blend DstColor SrcColor " QUORVA_PARTICLE_CHANNELS,
     QUORVA_TEXTURE_TIMES_COLOUR "\n"
     "        SetTexture [_MainTex] { constantColor (0.5,0.5,0.5,0.5) combine previous lerp (previous) constant }"},
    {"Particle Premultiply Blend.shader", "Particles/Alpha Blended Premultiply", "",
     "Lighting Off Blend One OneMinusSrcAlpha " QUORVA_PARTICLE_CHANNELS, QUORVA_TEXTURE_TIMES_COLOUR},
    {"Particle VertexLit Blended.shader", "Particles/VertexLit Blended",
     "    _EmisColor (\"Emissive Color\", Color) = (0.2,0.2,0.2,0)\n",
     "Lighting On Material { Emission [_EmisColor] } ColorMaterial AmbientAndDiffuse Blend SrcAlpha OneMinusSrcAlpha "
     "BindChannels { Bind \"Vertex\", vertex Bind \"Normal\", normal Bind \"Color\", color "
     "Bind \"TexCoord\", texcoord }",
     QUORVA_TEXTURE_TIMES_COLOUR},
};

#undef QUORVA_TEXTURE_TIMES_COLOUR
#undef QUORVA_PARTICLE_CHANNELS

bool StartsWith(const std::string& text, std::string_view prefix)
{
    // A text shorter than the prefix is compared as far as it goes and comes out unequal, so no
    // length check is needed.
    return text.compare(0, prefix.size(), prefix) == 0;
}
} // namespace

// Matching is exact and case-sensitive, including ".shader". "Alpha-Glossy.shader" passes the
// "Alpha-" prefix, matches the form "Glossy" and yields the shader named "Transparent/Specular".
std::string FamilyShaderText(const std::string& rowName)
{
    for (const ParticleBlend& blend : kParticleBlends)
    {
        if (rowName == blend.row)
            return Fill(EmbeddedShaderSource("Particle.shader"), {{"@NAME@", blend.name},
                                                                   {"@PROPERTIES@", blend.properties},
                                                                   {"@STATE@", blend.state},
                                                                   {"@STAGES@", blend.stages}});
    }
    for (const LitFamily& family : kLitFamilies)
    {
        // Only a shortcut past families that cannot match; the full comparison below decides.
        if (!StartsWith(rowName, family.rowPrefix))
            continue;
        for (const LitForm& form : kLitForms)
        {
            if (rowName == std::string(family.rowPrefix) + form.rowSuffix + ".shader")
                return LitShaderText(family, form);
        }
    }
    // A row found in neither table gives an empty text, which a caller can tell from a match
    // because a match yields a whole shader.
    return {};
}
