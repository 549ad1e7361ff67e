/*
 * Finds the longest keyword that the current scan mode knows at a position in the text. A mode
 * maps to at most two tables, each with flag filters that hide some rows, and MatchKeyword tries
 * the rows that remain. The winning row tells the scanner which token and value to hand out and
 * which mode to read the next text in. The tables are constant and the functions keep no state, so
 * a result depends on the arguments alone.
 */
#include "External/glazier/Compiler/GlazierKeywords.h"

#include "External/glazier/Compiler/GlazierTokens.h"

namespace Glazier
{
namespace
{
constexpr int kStay = -1;

// Words that play the same part share a token and differ in value: SrcAlpha and One are both blend
// factors, 5 and 1. Words that mean the same share both, as On and True do. Row order does not
// decide between words of different length, because the longest match wins, so OneMinusSrcAlpha is
// found although One stands earlier. Words such as ZTest, Fog and SetTexture switch the mode
// because what follows them uses another vocabulary.
constexpr KeywordEntry kInitialWords[] = {
    {"Properties", kTokenProperties, 0, kStay, 0},
    {"Range", kTokenRange, 0, kStay, 0},
    {"Bind", kTokenBind, 0, kScanBindTarget, 0},
    {"BindChannels", kTokenBindChannels, 0, kStay, 0},
    {"Tags", kTokenTags, 0, kStay, 0},
    {"LOD", kTokenLod, 0, kStay, 0},
    {"Shader", kTokenShader, 0, kStay, 0},
    {"SubShader", kTokenSubShader, 0, kStay, 0},
    {"Category", kTokenCategory, 0, kStay, 0},
    {"Fallback", kTokenFallback, 0, kStay, 0},
    {"Dependency", kTokenDependency, 0, kStay, 0},
    {"On", kTokenTrue, 0, kStay, 0},
    {"True", kTokenTrue, 0, kStay, 0},
    {"False", kTokenFalse, 0, kStay, 0},
    {"Off", kTokenFalse, 0, kStay, 0},
    {"SeparateSpecular", kTokenSeparateSpecular, 0, kStay, 0},
    {"Offset", kTokenOffset, 0, kStay, 0},
    {"Name", kTokenName, 0, kStay, 0},
    {"ZWrite", kTokenZWrite, 0, kStay, 0},
    {"ZTest", kTokenZTest, 0, kScanCompare, 0},
    {"AlphaTest", kTokenAlphaTest, 0, kScanCompare, 0},
    {"Fog", kTokenFog, 0, kScanFog, 0},
    {"ColorMask", kTokenColorMask, 0, kScanColorMask, 0},
    {"AlphaToMask", kTokenAlphaToMask, 0, kStay, 0},
    {"Cull", kTokenCull, 0, kStay, 0},
    {"Front", kTokenCullMode, 1, kStay, 0},
    {"Back", kTokenCullMode, 2, kStay, 0},
    {"Material", kTokenMaterial, 0, kStay, 0},
    {"Ambient", kTokenAmbient, 0, kStay, 0},
    {"Diffuse", kTokenDiffuse, 0, kStay, 0},
    {"Specular", kTokenSpecular, 0, kStay, 0},
    {"Emission", kTokenEmission, 0, kStay, 0},
    {"Shininess", kTokenShininess, 0, kStay, 0},
    {"Blend", kTokenBlend, 0, kStay, 0},
    {"Zero", kTokenBlendFactor, 0, kStay, 0},
    {"One", kTokenBlendFactor, 1, kStay, 0},
    {"DstColor", kTokenBlendFactor, 2, kStay, 0},
    {"SrcColor", kTokenBlendFactor, 3, kStay, 0},
    {"OneMinusDstColor", kTokenBlendFactor, 4, kStay, 0},
    {"SrcAlpha", kTokenBlendFactor, 5, kStay, 0},
    {"OneMinusSrcColor", kTokenBlendFactor, 6, kStay, 0},
    {"DstAlpha", kTokenBlendFactor, 7, kStay, 0},
    {"OneMinusDstAlpha", kTokenBlendFactor, 8, kStay, 0},
    {"SrcAlphaSaturate", kTokenBlendFactor, 9, kStay, 0},
    {"OneMinusSrcAlpha", kTokenBlendFactor, 10, kStay, 0},
    {"ConstantColor", kTokenBlendFactor, 1, kStay, 0},
    {"OneMinusConstantColor", kTokenBlendFactor, 0, kStay, 0},
    {"ConstantAlpha", kTokenBlendFactor, 1, kStay, 0},
    {"OneMinusConstantAlpha", kTokenBlendFactor, 0, kStay, 0},
    {"BlendOp", kTokenBlendOp, 0, kStay, 0},
    {"Add", kTokenBlendOpValue, 0, kStay, 0},
    {"Sub", kTokenBlendOpValue, 1, kStay, 0},
    {"RevSub", kTokenBlendOpValue, 2, kStay, 0},
    {"Min", kTokenBlendOpValue, 3, kStay, 0},
    {"Max", kTokenBlendOpValue, 4, kStay, 0},
    {"ColorMaterial", kTokenColorMaterial, 0, kScanColorMaterial, 0},
    {"Color", kTokenColor, 0, kStay, kKeywordColor},
    {"Lighting", kTokenLighting, 0, kStay, 0},
    {"Pass", kTokenPass, 0, kStay, 0},
    {"GrabPass", kTokenGrabPass, 0, kStay, 0},
    {"UsePass", kTokenUsePass, 0, kStay, 0},
    {"SetTexture", kTokenSetTexture, 0, kScanTextureStage, kKeywordInitialAndStage},
    {"2D", kTokenTextureDim, 2, kScanTextureStage, kKeywordInitialAndStage},
    {"3D", kTokenTextureDim, 3, kScanTextureStage, kKeywordInitialAndStage},
    {"Cube", kTokenTextureDim, 4, kScanTextureStage, kKeywordInitialAndStage},
    {"Rect", kTokenTextureDim, 2, kScanTextureStage, kKeywordInitialAndStage},
    {"Any", kTokenTextureDim, 5, kScanTextureStage, kKeywordInitialAndStage},
    {"Program", kTokenProgram, 0, kStay, 0},
    {"SubProgram", kTokenSubProgram, 0, kStay, 0},
    {"Float", kTokenFloat, 0, kStay, kKeywordInitialAndStage},
    {"Vector", kTokenVector, 0, kStay, kKeywordInitialAndStage},
    {"Matrix", kTokenMatrix, 0, kStay, kKeywordInitialAndStage},
    {"Keywords", kTokenKeywords, 0, kStay, kKeywordInitialAndStage},
    {"ConstBuffer", kTokenConstBuffer, 0, kStay, kKeywordInitialAndStage},
    {"BindCB", kTokenBindCB, 0, kStay, kKeywordInitialAndStage},
};

// Each row goes back to the initial mode, so this table serves for a single word after ZTest or
// AlphaTest. True gives 4, the same as LEqual. False and Off give kTokenFalse instead of a compare
// function, which the parser stores as 0, a value no compare row uses.
constexpr KeywordEntry kCompareWords[] = {
    {"Never", kTokenCompareFunc, 1, kScanInitial, 0},
    {"Less", kTokenCompareFunc, 2, kScanInitial, 0},
    {"Equal", kTokenCompareFunc, 3, kScanInitial, 0},
    {"LEqual", kTokenCompareFunc, 4, kScanInitial, 0},
    {"Greater", kTokenCompareFunc, 5, kScanInitial, 0},
    {"NotEqual", kTokenCompareFunc, 6, kScanInitial, 0},
    {"GEqual", kTokenCompareFunc, 7, kScanInitial, 0},
    {"Always", kTokenCompareFunc, 8, kScanInitial, 0},
    {"True", kTokenCompareFunc, 4, kScanInitial, 0},
    {"False", kTokenFalse, 0, kScanInitial, 0},
    {"Off", kTokenFalse, 0, kScanInitial, 0},
};

// The two-word rows contain exactly one space and win by length: "texture alpha" gives 5, where
// "texture" alone gives 1. Each alpha source is its plain source plus 4, and the parser relies on
// that when it packs an alpha combiner. Bind is repeated here because the initial table's row
// lacks the flag this mode asks for, and this one stays in the mode.
constexpr KeywordEntry kStageWords[] = {
    {"Bind", kTokenBind, 0, kStay, 0},
    {"constantColor", kTokenConstantColor, 0, kStay, 0},
    {"combine", kTokenCombine, 0, kStay, 0},
    {"previous", kTokenCombineSource, 0, kStay, 0},
    {"texture", kTokenCombineSource, 1, kStay, 0},
    {"constant", kTokenCombineSource, 2, kStay, 0},
    {"primary", kTokenCombineSource, 3, kStay, 0},
    {"previous alpha", kTokenCombineSource, 4, kStay, 0},
    {"texture alpha", kTokenCombineSource, 5, kStay, 0},
    {"constant alpha", kTokenCombineSource, 6, kStay, 0},
    {"primary alpha", kTokenCombineSource, 7, kStay, 0},
    {"one", kTokenStageOne, 0, kStay, 0},
    {"quad", kTokenQuad, 0, kStay, 0},
    {"double", kTokenDouble, 0, kStay, 0},
    {"lerp", kTokenLerp, 0, kStay, 0},
    {"dot3", kTokenDot3, 0, kStay, 0},
    {"dot3rgba", kTokenDot3Rgba, 0, kStay, 0},
    {"lightmapmode", kTokenLightmapMode, 0, kStay, 0},
    {"texgen", kTokenTexGen, 0, kScanTexGen, 0},
};

// No row changes the mode, so a run of fog settings is read with this one table. color and range
// reuse the tokens of the initial table, while exp2 beats exp by length.
constexpr KeywordEntry kFogWords[] = {
    {"color", kTokenColor, 0, kStay, 0},
    {"mode", kTokenMode, 0, kStay, 0},
    {"density", kTokenDensity, 0, kStay, 0},
    {"range", kTokenRange, 0, kStay, 0},
    {"off", kTokenFogMode, 0, kStay, 0},
    {"linear", kTokenFogMode, 1, kStay, 0},
    {"exp", kTokenFogMode, 2, kStay, 0},
    {"exp2", kTokenFogMode, 3, kStay, 0},
    {"global", kTokenFogMode, -1, kStay, 0},
};

// One word is read here after texgen, then the scanner returns to the texture-stage words it came
// from.
constexpr KeywordEntry kTexGenWords[] = {
    {"SphereMap", kTokenTexGenMode, 1, kScanTextureStage, 0},
    {"ObjectLinear", kTokenTexGenMode, 2, kScanTextureStage, 0},
    {"EyeLinear", kTokenTexGenMode, 3, kScanTextureStage, 0},
    {"CubeReflect", kTokenTexGenMode, 4, kScanTextureStage, 0},
    {"CubeNormal", kTokenTexGenMode, 5, kScanTextureStage, 0},
};

// The values are compared with the kVertexInput constants by the parser, so the two must stay in
// step. Plain texcoord has a value of its own, 4, apart from texcoord0 with 5, whereas color and
// color0 are the same target. Longest match matters here too: attr12 must give 25, not the 14 of
// attr1.
constexpr KeywordEntry kBindTargetWords[] = {
    {"vertex", kTokenChannel, 1, kScanInitial, 0},
    {"color", kTokenChannel, 2, kScanInitial, 0},
    {"color0", kTokenChannel, 2, kScanInitial, 0},
    {"normal", kTokenChannel, 3, kScanInitial, 0},
    {"texcoord", kTokenChannel, 4, kScanInitial, 0},
    {"texcoord0", kTokenChannel, 5, kScanInitial, 0},
    {"texcoord1", kTokenChannel, 6, kScanInitial, 0},
    {"texcoord2", kTokenChannel, 7, kScanInitial, 0},
    {"texcoord3", kTokenChannel, 8, kScanInitial, 0},
    {"texcoord4", kTokenChannel, 9, kScanInitial, 0},
    {"texcoord5", kTokenChannel, 10, kScanInitial, 0},
    {"texcoord6", kTokenChannel, 11, kScanInitial, 0},
    {"texcoord7", kTokenChannel, 12, kScanInitial, 0},
    {"attr0", kTokenChannel, 13, kScanInitial, 0},
    {"attr1", kTokenChannel, 14, kScanInitial, 0},
    {"attr2", kTokenChannel, 15, kScanInitial, 0},
    {"attr3", kTokenChannel, 16, kScanInitial, 0},
    {"attr4", kTokenChannel, 17, kScanInitial, 0},
    {"attr5", kTokenChannel, 18, kScanInitial, 0},
    {"attr6", kTokenChannel, 19, kScanInitial, 0},
    {"attr7", kTokenChannel, 20, kScanInitial, 0},
    {"attr8", kTokenChannel, 21, kScanInitial, 0},
    {"attr9", kTokenChannel, 22, kScanInitial, 0},
    {"attr10", kTokenChannel, 23, kScanInitial, 0},
    {"attr11", kTokenChannel, 24, kScanInitial, 0},
    {"attr12", kTokenChannel, 25, kScanInitial, 0},
    {"attr13", kTokenChannel, 26, kScanInitial, 0},
    {"attr14", kTokenChannel, 27, kScanInitial, 0},
    {"attr15", kTokenChannel, 28, kScanInitial, 0},
};

// Which rows of a table a mode uses: flags a row must have, and flags it
// must not have.
struct TableUse
{
    std::span<const KeywordEntry> table;
    // Each of these bits must be set in the row; 0 asks for nothing.
    unsigned required;
    // A single one of these bits is enough to hide the row.
    unsigned excluded;
};

// The arrays are static because the returned span only points at them and must outlive the call.
std::span<const TableUse> TablesOfMode(ScanMode mode)
{
    static constexpr TableUse kInitial[] = {{kInitialWords, 0, 0}};
    static constexpr TableUse kCompare[] = {{kCompareWords, 0, 0}};
    // Only flagged rows of the initial table are visible in a stage, so Matrix is a keyword there
    // and Blend is not.
    static constexpr TableUse kStage[] = {{kInitialWords, kKeywordInitialAndStage, 0}, {kStageWords, 0, 0}};
    static constexpr TableUse kFog[] = {{kFogWords, 0, 0}};
    static constexpr TableUse kTexGen[] = {{kInitialWords, 0, kKeywordInitialAndStage}, {kTexGenWords, 0, 0}};
    // Color has to be hidden here: it matches "color" at the same length as the bind target, and
    // the initial table is searched first, so it would win the tie and yield the wrong token.
    static constexpr TableUse kBindTarget[] = {{kInitialWords, 0, kKeywordInitialAndStage | kKeywordColor},
                                               {kBindTargetWords, 0, 0}};
    switch (mode)
    {
        case kScanInitial: return kInitial;
        case kScanCompare: return kCompare;
        case kScanTextureStage: return kStage;
        case kScanFog: return kFog;
        case kScanTexGen: return kTexGen;
        case kScanBindTarget: return kBindTarget;
        // These two modes have no keyword tables; the empty span makes MatchKeyword return null
        // with length 0.
        case kScanColorMask:
        case kScanColorMaterial: break;
    }
    return {};
}

// Touches only A to Z and ignores the locale, so bytes outside ASCII compare exactly.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

// Text must end in a null character: that character differs from the next letter of the word,
// which stops the loop before it reads past the end. The character after the word is not examined,
// so "Color" matches the first 5 letters of "Colors".
std::size_t MatchWord(const char* text, const char* word)
{
    std::size_t length = 0;
    for (; word[length] != '\0'; ++length)
        if (LowerAscii(text[length]) != LowerAscii(word[length]))
            return 0;
    return length;
}

const KeywordEntry* MatchKeyword(ScanMode mode, const char* text, std::size_t& length)
{
    const KeywordEntry* best = nullptr;
    length = 0;
    for (const TableUse& use : TablesOfMode(mode))
        for (const KeywordEntry& entry : use.table)
        {
            // With both masks 0 every row passes. Otherwise all required bits and none of the
            // excluded ones must be present.
            if ((entry.flags & use.required) != use.required || (entry.flags & use.excluded) != 0u)
                continue;
            const std::size_t matched = MatchWord(text, entry.word);
            // The strict comparison rejects a failed match, whose length is 0, and leaves a tie
            // with the row met first.
            if (matched > length)
            {
                length = matched;
                best = &entry;
            }
        }
    return best;
}
} // namespace Glazier
