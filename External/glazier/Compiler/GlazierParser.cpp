/*
 * Builds a ParserShader from shader text by recursive descent with one token of lookahead. Nested
 * blocks work on a stack of ParserState copies, so a setting made in a category or subshader
 * reaches the passes that follow inside it and vanishes when the block closes. Programs wait in
 * per-slot storage until the pass around them ends and takes them. A fatal error is reported, then
 * thrown as ParseFailure and turned into a null result by ParseShaderText, while milder ones are
 * only added to the error list and parsing goes on.
 */
#include "External/glazier/Compiler/GlazierParser.h"

#include <climits>
#include <cstring>
#include <new>

#include "External/glazier/Compiler/GlazierScanner.h"
#include "External/glazier/Compiler/GlazierTokens.h"
#include "External/glazier/Library/GlazierStrings.h"
#include "External/glazier/Library/ShaderErrors.h"
#include "External/glazier/Library/ShaderTags.h"
#include "Runtime/Utilities/StringUtility.h"

namespace Glazier
{
namespace
{
// Thrown once the failure is reported; the parse then gives up.
struct ParseFailure
{
};

// Nested scopes beyond this end the parse instead of the process stack.
constexpr std::size_t kMaxScopeDepth = 2000;

// Which sources may feed which target inside BindChannels.
bool IsValidChannelBinding(int source, int target)
{
    // Generic attribute targets take any source, even one the switch does not list.
    if (target >= kVertexInputAttribute0 && target < kVertexInputCount)
        return true;
    switch (source)
    {
        case 0: return target == kVertexInputVertex;
        case 1: return target == kVertexInputNormal;
        case 2: return target == kVertexInputColor;
        // These three sources may feed any of the texture coordinate targets, not just one of
        // matching number.
        case 3:
        case 4:
        case 5: return target >= kVertexInputTexCoordAll && target < kVertexInputAttribute0;
        default: return false;
    }
}

class Parser
{
public:
    // The base state must be pushed before anything calls State(), which needs a non-empty stack.
    // Reading the first token here sets up the rule the parse functions share: on entry, m_Token
    // is the next unconsumed token.
    Parser(const char* text, std::size_t length, int renderer, ShaderErrors& errors)
        : m_Scanner(text, length, errors), m_Errors(errors), m_Renderer(renderer)
    {
        m_States.emplace_back();
        Advance();
    }

    std::unique_ptr<ParserShader> ParseShader();

private:
    // Token and value are replaced together. Code that needs either one later must copy it before
    // calling this.
    void Advance()
    {
        m_Token = m_Scanner.NextToken();
        m_Value = m_Scanner.GetValue();
    }
    // Never returns, so callers need no code after it. Unwinding frees the partly built objects,
    // which are held by local owners.
    [[noreturn]] void Fail(const char* message)
    {
        m_Scanner.ReportParseError(message);
        throw ParseFailure();
    }
    [[noreturn]] void SyntaxError() { Fail("syntax error"); }
    // On a mismatch nothing is consumed, so alternatives can be tried in turn. On a match the
    // token's value is lost; use Expect when it is needed.
    bool Accept(int token)
    {
        if (m_Token != token)
            return false;
        Advance();
        return true;
    }
    TokenValue Expect(int token)
    {
        if (m_Token != token)
            SyntaxError();
        // The value is moved out first because Advance overwrites m_Value.
        TokenValue value = std::move(m_Value);
        Advance();
        return value;
    }
    std::string ExpectText(int token) { return Expect(token).text; }
    float ExpectNumber() { return Expect(kTokenNumber).number; }
    // Truncated; numbers beyond the int range saturate.
    int ExpectWholeNumber()
    {
        const float number = ExpectNumber();
        // The negated test also sends NaN to INT_MIN. Converting NaN or an out-of-range float to
        // int is undefined, so both ends are handled before the cast. INT_MAX as a float rounds up
        // to 2147483648, hence the >= below.
        if (!(number > static_cast<float>(INT_MIN)))
            return INT_MIN;
        return number >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(number);
    }
    int ExpectInteger(int token) { return Expect(token).integer; }

    ParserState& State() { return m_States.back(); }
    void PushState()
    {
        // The base state counts towards the limit, so 1999 nested scopes fit.
        if (m_States.size() >= kMaxScopeDepth)
            Fail("memory exhausted");
        // The scope starts as a copy of the one around it, which is how settings are inherited.
        // The push may move the vector's storage, so a reference from State() must not be kept
        // across it.
        m_States.push_back(State());
    }
    // Drops whatever the scope set; callers copy out what they need first.
    void PopState() { m_States.pop_back(); }

    void ParseProperties();
    void ParseProperty();
    void ParseTextureOptions(ParserProperty& property);
    void ParseVectorValue(float components[4]);
    // Categories nest through these two, so every level of nesting costs
    // their frames: the items that need large frames are parsed out of line,
    // and the depth cap ends a deep parse before the stack does.
    void ParseShaderItems();
    void ParseCategory();
    [[gnu::noinline]] void ParseSubShader();
    [[gnu::noinline]] void ParseFallback();
    [[gnu::noinline]] void ParseDependency();
    std::unique_ptr<ParserBasePass> ParsePass();
    std::unique_ptr<ParserBasePass> ParseNormalPass();
    std::unique_ptr<ParserBasePass> ParseGrabPass();
    void ParseStateItems();
    bool ParseStateItem();
    void ParseMaterialItems();
    void ParseFogItems();
    void ParseTagList(ParserTagMap& tags);
    void ParseBindList();
    int ExpectChannelSource();
    void ParseTextureStage(std::vector<ParserTextureStage>& stages);
    std::uint32_t ParseCombiner();
    int ParseCombinerSource();
    FloatValue ParseFloatValue();
    ColorValue ParseColorValue();
    bool ParseBool();
    void ParseProgram();
    void ParseSubProgram(ParserProgramList& list);
    void ParseSubProgramItem(ParserSubProgram* program);

    Scanner m_Scanner;
    // Only a reference, so the error list must outlive the parser.
    ShaderErrors& m_Errors;
    int m_Renderer;
    int m_Token = 0;
    TokenValue m_Value;
    std::vector<ParserState> m_States;
    // Filled by ParseProgram and emptied by ParseNormalPass. These slots belong to the parser, not
    // to a scope, so PushState and PopState do not touch them.
    std::unique_ptr<ParserProgramList> m_PendingPrograms[kParserProgramSlotCount];
    // Borrowed from the owner inside ParseShader, and set before any function that adds to the
    // shader runs.
    ParserShader* m_Shader = nullptr;
};

std::unique_ptr<ParserShader> Parser::ParseShader()
{
    auto shader = std::make_unique<ParserShader>();
    m_Shader = shader.get();
    Expect(kTokenShader);
    shader->name = ExpectText(kTokenString);
    Expect('{');
    // Properties are tried only here, so the block may be left out but cannot follow a subshader
    // or category.
    ParseProperties();
    ParseShaderItems();
    Expect('}');
    // Text after the closing brace fails the parse.
    Expect(kTokenEnd);
    return shader;
}

void Parser::ParseProperties()
{
    if (!Accept(kTokenProperties))
        return;
    Expect('{');
    while (m_Token == kTokenIdentifier)
        ParseProperty();
    Expect('}');
}

void Parser::ParseProperty()
{
    ParserProperty property;
    property.name = ExpectText(kTokenIdentifier);
    Expect('(');
    property.description = ExpectText(kTokenString);
    Expect(',');
    // Both are saved before Advance replaces them. The dimension is used only when the type turns
    // out to be a texture.
    const int type = m_Token;
    const int dimension = m_Value.integer;
    Advance();
    float range[2] = {0.0f, 0.0f};
    if (type == kTokenRange)
    {
        Expect('(');
        range[0] = ExpectNumber();
        Expect(',');
        range[1] = ExpectNumber();
        Expect(')');
    }
    else if (type != kTokenColor && type != kTokenFloat && type != kTokenVector && type != kTokenTextureDim)
        SyntaxError();
    Expect(')');
    Expect('=');

    if (type == kTokenTextureDim)
    {
        property.type = kParserPropertyTexture;
        property.texture.textureName = ExpectText(kTokenString);
        if (Accept('{'))
        {
            ParseTextureOptions(property);
            Expect('}');
        }
        property.texture.dimension = dimension;
    }
    else if (type == kTokenRange || (type == kTokenFloat && m_Token == kTokenNumber))
    {
        // The default comes first, then the limits: Range(0, 2) = 0.5 stores 0.5, 0, 2. A plain
        // Float stores 0 for both limits.
        property.type = type == kTokenRange ? kParserPropertyRange : kParserPropertyFloat;
        property.defaults[0] = ExpectNumber();
        property.defaults[1] = range[0];
        property.defaults[2] = range[1];
    }
    else
    {
        // A Float whose default is not a bare number also ends up here and becomes a vector
        // property, so "Float" = (1, 2, 3) is accepted.
        property.type = type == kTokenColor ? kParserPropertyColor : kParserPropertyVector;
        ParseVectorValue(property.defaults);
    }
    // Added only once complete, so the list keeps source order and holds no half-read property.
    m_Shader->properties.push_back(std::move(property));
}

void Parser::ParseTextureOptions(ParserProperty& property)
{
    for (;;)
    {
        // Dimension and lightmap words are accepted and dropped; the dimension stored is the one
        // from the property's type.
        if (Accept(kTokenTextureDim) || Accept(kTokenLightmapMode))
            continue;
        if (Accept(kTokenTexGen))
            property.texture.texGenMode = ExpectInteger(kTokenTexGenMode);
        else if (Accept(kTokenMatrix))
            property.texture.matrixName = ExpectText(kTokenPropRef);
        else
            return;
    }
}

void Parser::ParseVectorValue(float components[4])
{
    Expect('(');
    for (int i = 0; i < 3; ++i)
    {
        if (i > 0)
            Expect(',');
        components[i] = ExpectNumber();
    }
    // The fourth component is optional: (1, 0, 0) gives 1, 0, 0, 1.
    components[3] = Accept(',') ? ExpectNumber() : 1.0f;
    Expect(')');
}

// Returns at the first token it does not know and leaves the caller to demand the closing brace.
// Subshaders inside categories go into the same list as top-level ones, in source order.
void Parser::ParseShaderItems()
{
    for (;;)
    {
        switch (m_Token)
        {
            case kTokenCategory: ParseCategory(); break;
            case kTokenSubShader: ParseSubShader(); break;
            case kTokenFallback: ParseFallback(); break;
            case kTokenDependency: ParseDependency(); break;
            default: return;
        }
    }
}

void Parser::ParseFallback()
{
    Advance();
    // Off and False produce the same token, so either one turns the fallback off.
    if (Accept(kTokenFalse))
        m_Shader->fallbackOff = true;
    else
    {
        m_Shader->fallbackName = ExpectText(kTokenString);
        // A number after the name is allowed but not kept.
        if (Accept(','))
            ExpectNumber();
    }
}

void Parser::ParseDependency()
{
    Advance();
    std::string name = ExpectText(kTokenString);
    Expect('=');
    // Pairs are appended without looking for an earlier one of the same name.
    m_Shader->dependencies.emplace_back(std::move(name), ExpectText(kTokenString));
}

void Parser::ParseCategory()
{
    Expect(kTokenCategory);
    Expect('{');
    PushState();
    // Settings must come before the nested items: a nested scope copies the state when it opens,
    // and a setting written after one is a syntax error.
    ParseStateItems();
    ParseShaderItems();
    Expect('}');
    PopState();
}

void Parser::ParseSubShader()
{
    Expect(kTokenSubShader);
    Expect('{');
    PushState();
    auto subShader = std::make_unique<ParserSubShader>();
    // At least one pass is required, since ParsePass fails on an immediate closing brace. Settings
    // between two passes affect only the later ones, because each normal pass copies the state
    // when it opens. Settings after the last pass are rejected for the same reason as an empty
    // block.
    do
    {
        ParseStateItems();
        subShader->passes.push_back(ParsePass());
    } while (m_Token != '}');
    Advance();
    // Read at the end, so tags and LOD written between passes count too, along with those
    // inherited from categories. This has to happen before PopState discards them.
    subShader->tags = State().tags;
    subShader->lod = State().lod;
    PopState();
    m_Shader->subShaders.push_back(std::move(subShader));
}

std::unique_ptr<ParserBasePass> Parser::ParsePass()
{
    if (m_Token == kTokenPass)
        return ParseNormalPass();
    if (m_Token == kTokenGrabPass)
        return ParseGrabPass();
    // Anything that is none of the three kinds of pass ends here as a syntax error.
    Expect(kTokenUsePass);
    auto pass = std::make_unique<ParserUsePass>();
    pass->name = ExpectText(kTokenString);
    return pass;
}

std::unique_ptr<ParserBasePass> Parser::ParseNormalPass()
{
    Expect(kTokenPass);
    Expect('{');
    PushState();
    // Program blocks are also accepted outside a pass, so leftovers are cleared before this pass
    // collects its own.
    for (std::unique_ptr<ParserProgramList>& slot : m_PendingPrograms)
        slot.reset();
    ParseStateItems();
    auto pass = std::make_unique<ParserPass>();
    // Texture stages follow the settings; once the first is read, another setting is a syntax
    // error.
    while (m_Token == kTokenSetTexture)
        ParseTextureStage(pass->stages);
    Expect('}');
    // The pass keeps the full merged state, including what categories and the subshader set, so it
    // does not depend on the stack later.
    pass->state = State();
    // Moving hands over ownership and leaves the slots null. A slot with no program gives the pass
    // a null list.
    for (int slot = 0; slot < kParserProgramSlotCount; ++slot)
        pass->programs[slot] = std::move(m_PendingPrograms[slot]);
    PopState();
    return pass;
}

// No scope is pushed: the pass takes only its own tags, name and texture name, and the surrounding
// render state is not recorded. The items may come in any order, and a repeated name or texture
// name replaces the earlier one.
std::unique_ptr<ParserBasePass> Parser::ParseGrabPass()
{
    Expect(kTokenGrabPass);
    Expect('{');
    auto pass = std::make_unique<ParserGrabPass>();
    for (;;)
    {
        if (Accept(kTokenTags))
        {
            Expect('{');
            ParseTagList(pass->tags);
            Expect('}');
        }
        else if (Accept(kTokenName))
            pass->name = UpperCased(ExpectText(kTokenString));
        else if (m_Token == kTokenString)
            pass->textureName = ExpectText(kTokenString);
        else
            break;
    }
    Expect('}');
    return pass;
}

void Parser::ParseStateItems()
{
    while (ParseStateItem())
    {
    }
}

// Consumes one setting and returns true, or returns false with the token untouched so that the
// caller can try something else.
bool Parser::ParseStateItem()
{
    // Stays valid through the call because no setting opens a scope.
    ParserState& state = State();
    switch (m_Token)
    {
        case kTokenLod: Advance(); state.lod = ExpectWholeNumber(); return true;
        case kTokenName: Advance(); state.name = UpperCased(ExpectText(kTokenString)); return true;
        case kTokenTags:
        {
            Advance();
            Expect('{');
            ParserTagMap tags;
            ParseTagList(tags);
            Expect('}');
            // An enclosing scope's tag wins over the same key written inside.
            State().tags.insert(tags.begin(), tags.end());
            return true;
        }
        case kTokenBindChannels:
            Advance();
            Expect('{');
            ParseBindList();
            Expect('}');
            return true;
        case kTokenMaterial:
            Advance();
            Expect('{');
            ParseMaterialItems();
            Expect('}');
            return true;
        case kTokenFog:
            Advance();
            Expect('{');
            ParseFogItems();
            Expect('}');
            return true;
        case kTokenColor: Advance(); state.color = ParseColorValue(); return true;
        case kTokenLighting: Advance(); state.lighting = ParseBool(); return true;
        case kTokenAlphaToMask: Advance(); state.alphaToMask = ParseBool(); return true;
        case kTokenZWrite: Advance(); state.zWrite = ParseBool(); return true;
        case kTokenSeparateSpecular: Advance(); state.separateSpecular = ParseBool(); return true;
        case kTokenZTest:
            Advance();
            // Off is stored as 0, apart from the compare functions, which run from 1 to 8.
            state.zTest = Accept(kTokenFalse) ? 0 : ExpectInteger(kTokenCompareFunc);
            return true;
        case kTokenColorMaterial: Advance(); state.colorMaterial = ExpectInteger(kTokenColorMaterialMode); return true;
        case kTokenColorMask: Advance(); state.colorMask = ExpectInteger(kTokenColorMaskValue); return true;
        case kTokenAlphaTest:
            Advance();
            // Switching the test off leaves the inherited reference value as it was.
            if (Accept(kTokenFalse))
                state.alphaTest = 0;
            else
            {
                state.alphaTest = ExpectInteger(kTokenCompareFunc);
                state.alphaRef = ParseFloatValue();
            }
            return true;
        case kTokenCull:
            Advance();
            state.cull = Accept(kTokenFalse) ? 0 : ExpectInteger(kTokenCullMode);
            return true;
        case kTokenBlend:
            Advance();
            if (Accept(kTokenFalse))
            {
                // Off is stored as the factors One and Zero, whose keyword values are 1 and 0.
                state.blendSrc = state.blendSrcAlpha = 1;
                state.blendDst = state.blendDstAlpha = 0;
                return true;
            }
            // One pair serves colour and alpha until a comma brings a second: "Blend SrcAlpha
            // OneMinusSrcAlpha, One Zero" gives 5 and 10 for colour, 1 and 0 for alpha.
            state.blendSrc = state.blendSrcAlpha = ExpectInteger(kTokenBlendFactor);
            state.blendDst = state.blendDstAlpha = ExpectInteger(kTokenBlendFactor);
            if (Accept(','))
            {
                state.blendSrcAlpha = ExpectInteger(kTokenBlendFactor);
                state.blendDstAlpha = ExpectInteger(kTokenBlendFactor);
            }
            return true;
        case kTokenBlendOp:
            Advance();
            state.blendOp = state.blendOpAlpha = ExpectInteger(kTokenBlendOpValue);
            if (Accept(','))
                state.blendOpAlpha = ExpectInteger(kTokenBlendOpValue);
            return true;
        case kTokenOffset:
            Advance();
            state.offsetFactor = ExpectNumber();
            Expect(',');
            state.offsetUnits = ExpectNumber();
            return true;
        // ParseProgram consumes its own keyword, so there is no Advance here.
        case kTokenProgram: ParseProgram(); return true;
        default: return false;
    }
}

// Material and Fog blocks write only their own fields, so writing straight
// into the scope's state is the same as writing a copy and copying them back.
void Parser::ParseMaterialItems()
{
    for (;;)
    {
        // The switch only chooses the destination; the colour is read once below the switch.
        // Shininess is a single number, so it is handled in its case and skips that part.
        ColorValue* color = nullptr;
        switch (m_Token)
        {
            case kTokenAmbient: color = &State().ambient; break;
            case kTokenDiffuse: color = &State().diffuse; break;
            case kTokenSpecular: color = &State().specular; break;
            case kTokenEmission: color = &State().emission; break;
            case kTokenShininess:
                Advance();
                State().shininess = ParseFloatValue();
                continue;
            default: return;
        }
        Advance();
        *color = ParseColorValue();
    }
}

void Parser::ParseFogItems()
{
    ParserState& state = State();
    for (;;)
    {
        if (Accept(kTokenColor))
            state.fogColor = ParseColorValue();
        else if (Accept(kTokenMode))
            state.fogMode = ExpectInteger(kTokenFogMode);
        else if (Accept(kTokenDensity))
            state.fogDensity = ParseFloatValue();
        else if (Accept(kTokenRange))
        {
            // The fog range is a pair without parentheses, start then end, and either may be a
            // property reference.
            state.fogStart = ParseFloatValue();
            Expect(',');
            state.fogEnd = ParseFloatValue();
        }
        else
            return;
    }
}

void Parser::ParseTagList(ParserTagMap& tags)
{
    while (m_Token == kTokenIdentifier || m_Token == kTokenString)
    {
        const int kind = m_Token;
        // The value must be of the same kind as its key: a quoted key needs a quoted value, a bare
        // key a bare one.
        const std::string key = ExpectText(kind);
        Expect('=');
        const std::string value = ExpectText(kind);
        // Within one list the last value for a key wins, unlike the merge into a scope's tags,
        // which keeps what is already there.
        tags[TagNameToID(key)] = TagNameToID(value);
    }
}

int Parser::ExpectChannelSource()
{
    const std::string name = ExpectText(kTokenString);
    const int source = ChannelBindings::ParseChannelName(name.c_str());
    // An unknown name would bind channel -1, which no mesh has.
    if (source < 0)
        Fail(FormatString("unknown vertex channel '%s'", name.c_str()).c_str());
    return source;
}

void Parser::ParseBindList()
{
    // An empty block is a syntax error, since at least one Bind is expected.
    do
    {
        Expect(kTokenBind);
        const int source = ExpectChannelSource();
        Expect(',');
        const int target = ExpectInteger(kTokenChannel);
        // A pair that does not fit is reported and left out, but the parse continues with the next
        // one.
        if (IsValidChannelBinding(source, target))
            State().bindings.Bind(source, target);
        else
            m_Errors.Add(FormatString("Invalid channel binding (%d to %d)", source, target), 0, false);
    } while (m_Token == kTokenBind);
}

void Parser::ParseTextureStage(std::vector<ParserTextureStage>& stages)
{
    Expect(kTokenSetTexture);
    ParserTextureStage stage;
    stage.textureId = PropertyIdOf(ExpectText(kTokenPropRef));
    if (Accept('{'))
    {
        for (;;)
        {
            if (Accept(kTokenConstantColor))
            {
                stage.constantColor = ParseColorValue();
                stage.hasConstantColor = true;
            }
            else if (Accept(kTokenCombine))
            {
                // One combiner serves colour and alpha unless a comma gives alpha its own.
                stage.colorCombiner = stage.alphaCombiner = ParseCombiner();
                // The mask sets bit 2 in both source bytes, turning sources 0 to 3 into their
                // alpha forms 4 to 7. For example, a lone "texture" packs as 0x01010000 and
                // becomes 0x01050004.
                if (Accept(','))
                    stage.alphaCombiner = ParseCombiner() | 0x00040004u;
            }
            else if (Accept(kTokenMatrix))
                stage.matrixId = PropertyIdOf(ExpectText(kTokenPropRef));
            else
                break;
        }
        Expect('}');
    }
    stages.push_back(stage);
}

int Parser::ParseCombinerSource()
{
    if (Accept(kTokenStageOne))
    {
        Expect('-');
        // Sources take the values 0 to 7, so adding 8 sets a free bit that marks "one minus": "one
        // - texture" is 9.
        return ExpectInteger(kTokenCombineSource) + 8;
    }
    return ExpectInteger(kTokenCombineSource);
}

// Bits 24-31 the scale, 16-23 the first source, 8-15 the operation, 0-7 the
// second source.
std::uint32_t Parser::ParseCombiner()
{
    const int first = ParseCombinerSource();
    int operation = 0;
    int second = 0;
    if (Accept('*'))
    {
        const int middle = ParseCombinerSource();
        // A third operand needs room, so the operation byte holds the form in its high bits and
        // the middle source in its low four, which is enough for 0 to 15. "texture * primary +
        // previous" gives 0xA3 and packs as 0x0101A300.
        if (Accept('+'))
            operation = Accept('-') ? 0xC0 : 0xA0;
        else if (Accept('-'))
            operation = 0xE0;
        if (operation != 0)
        {
            operation |= middle;
            second = ParseCombinerSource();
        }
        else
        {
            // With two operands the middle source becomes the second one: "texture * primary
            // double" packs as 0x02010103.
            operation = 1;
            second = middle;
        }
    }
    else if (Accept('+'))
    {
        // A minus right after the plus selects a separate operation, 3 instead of 2.
        operation = Accept('-') ? 3 : 2;
        second = ParseCombinerSource();
    }
    else if (Accept('-'))
    {
        operation = 4;
        second = ParseCombinerSource();
    }
    else if (m_Token == kTokenDot3 || m_Token == kTokenDot3Rgba)
    {
        // Chosen before Advance, which replaces m_Token.
        operation = m_Token == kTokenDot3 ? 6 : 7;
        Advance();
        second = ParseCombinerSource();
    }
    else if (Accept(kTokenLerp))
    {
        Expect('(');
        // The source in parentheses goes into the low bits of the operation byte, as the middle
        // operand does above.
        operation = 0x80 | ParseCombinerSource();
        Expect(')');
        second = ParseCombinerSource();
    }
    int scale = 1;
    if (Accept(kTokenDouble))
        scale = 2;
    else if (Accept(kTokenQuad))
        scale = 4;
    return static_cast<std::uint32_t>(scale) << 24 | static_cast<std::uint32_t>(first) << 16 |
           static_cast<std::uint32_t>(operation) << 8 | static_cast<std::uint32_t>(second);
}

FloatValue Parser::ParseFloatValue()
{
    FloatValue value;
    // Holds either a property id or a literal; the field not written keeps its default.
    if (m_Token == kTokenPropRef)
        value.id = PropertyIdOf(ExpectText(kTokenPropRef));
    else
        value.value = ExpectNumber();
    return value;
}

ColorValue Parser::ParseColorValue()
{
    ColorValue color = MakeLiteralColor(0.0f, 0.0f, 0.0f, 1.0f);
    if (m_Token == kTokenPropRef)
    {
        // One reference replaces the whole colour, leaving the literal components at their
        // defaults.
        color.vectorId = PropertyIdOf(ExpectText(kTokenPropRef));
        return color;
    }
    Expect('(');
    for (int i = 0; i < 3; ++i)
    {
        if (i > 0)
            Expect(',');
        // Each component can be a number or a property reference of its own. Without a fourth one
        // alpha stays 1.
        color.components[i] = ParseFloatValue();
    }
    if (Accept(','))
        color.components[3] = ParseFloatValue();
    Expect(')');
    return color;
}

bool Parser::ParseBool()
{
    if (Accept(kTokenTrue))
        return true;
    Expect(kTokenFalse);
    return false;
}

void Parser::ParseProgram()
{
    Expect(kTokenProgram);
    const std::string slotName = ExpectText(kTokenString);
    Expect('{');
    auto list = std::make_unique<ParserProgramList>();
    while (m_Token == kTokenSubProgram)
        ParseSubProgram(*list);
    Expect('}');

    // The slot name is judged only after the body is consumed, so an unknown name is reported and
    // parsing can continue behind the block.
    const int slot = slotName == "vp" ? kParserProgramVertex : slotName == "fp" ? kParserProgramFragment : -1;
    if (slot < 0)
    {
        m_Errors.Add("Shader program had errors", m_Scanner.GetLine(), false);
        return;
    }
    // A second program for a slot is reported, yet it still replaces the first.
    if (m_PendingPrograms[slot])
        m_Errors.Add(FormatString("Shader program of type '%s' already exists", slotName.c_str()),
                     m_Scanner.GetLine(), false);
    m_PendingPrograms[slot] = std::move(list);
}

void Parser::ParseSubProgram(ParserProgramList& list)
{
    Expect(kTokenSubProgram);
    // A sub-program without a platform string is kept for any renderer.
    bool skip = false;
    if (m_Token == kTokenString)
        skip = !IsSubProgramForRenderer(ExpectText(kTokenString).c_str(), m_Renderer);
    Expect('{');
    ParserSubProgram program;
    // A skipped body is still parsed, because that is how its end is found; a syntax error in it
    // therefore fails the shader too. Running out of text cannot loop forever, since the end token
    // is rejected as an item.
    while (m_Token != '}')
        ParseSubProgramItem(skip ? nullptr : &program);
    Advance();
    if (!skip)
        list.push_back(std::move(program));
}

// Items of a skipped sub-program are read and dropped.
void Parser::ParseSubProgramItem(ParserSubProgram* program)
{
    ParserSubProgram ignored;
    ParserSubProgram& target = program ? *program : ignored;
    // Once a ConstBuffer item has appeared, values and matrices go to the latest buffer instead of
    // the program itself. The references are taken anew for each item because adding a buffer
    // changes the destination.
    auto& values = target.constantBuffers.empty() ? target.values : target.constantBuffers.back().values;
    auto& matrices = target.constantBuffers.empty() ? target.matrices : target.constantBuffers.back().matrices;
    switch (m_Token)
    {
        case kTokenString: target.source = ExpectText(kTokenString); return;
        case kTokenBind:
        {
            Advance();
            const int source = ExpectChannelSource();
            target.bindings.Bind(source, ExpectInteger(kTokenChannel));
            return;
        }
        case kTokenFloat:
        case kTokenVector:
        {
            // Float counts as 1 component and Vector as 4; this must be read before Advance
            // replaces the token.
            const int components = m_Token == kTokenFloat ? 1 : 4;
            Advance();
            const int index = ExpectWholeNumber();
            // Elements in braces are evaluated left to right, so reading tokens inside them is
            // well ordered.
            values.push_back({ExpectText(kTokenPropRef), index, components});
            return;
        }
        case kTokenMatrix:
        {
            Advance();
            const int index = ExpectWholeNumber();
            std::string name = ExpectText(kTokenPropRef);
            // The row count is optional and defaults to 4.
            const int rows = m_Token == kTokenNumber ? ExpectWholeNumber() : 4;
            matrices.push_back({std::move(name), index, rows});
            return;
        }
        case kTokenSetTexture:
        {
            Advance();
            // Without a number the unit is the count of textures so far, so the third texture
            // listed gets unit 2.
            const int unit = m_Token == kTokenNumber ? ExpectWholeNumber()
                                                     : static_cast<int>(target.textures.size());
            std::string name = ExpectText(kTokenPropRef);
            target.textures.push_back({std::move(name), unit, ExpectInteger(kTokenTextureDim)});
            return;
        }
        case kTokenKeywords:
            Advance();
            Expect('{');
            // A later Keywords item replaces the earlier set instead of adding to it.
            target.keywords.Reset();
            while (m_Token == kTokenString)
                target.keywords.Enable(GetOrCreateShaderKeyword(ExpectText(kTokenString).c_str()));
            Expect('}');
            return;
        case kTokenConstBuffer:
        {
            Advance();
            std::string name = ExpectText(kTokenString);
            // The two empty lists are filled by the value and matrix items that follow.
            target.constantBuffers.push_back({std::move(name), ExpectWholeNumber(), {}, {}});
            return;
        }
        case kTokenBindCB:
        {
            Advance();
            std::string name = ExpectText(kTokenString);
            target.bufferBindings.emplace_back(std::move(name), ExpectWholeNumber());
            return;
        }
        default: SyntaxError();
    }
}
} // namespace

// Looks for the renderer's name anywhere in the platform string, which must not be null. The
// trailing space in "gles " keeps it from matching inside "glesdesktop ", so the string must carry
// that space for a match.
bool IsSubProgramForRenderer(const char* platforms, int renderer)
{
    static const char* const kPlatformNames[] = {"opengl", "d3d9", "d3d11", "ps3", nullptr, nullptr,
                                                 "xbox360", nullptr, "gles ", "flash", "glesdesktop "};
    // This must come first: the table has no name for 5, and the next test would accept it.
    if (renderer == 5)
        return false;
    // A renderer that is out of range or has no name takes every sub-program.
    if (renderer < 0 || renderer >= static_cast<int>(std::size(kPlatformNames)) || !kPlatformNames[renderer])
        return true;
    return std::strstr(platforms, kPlatformNames[renderer]) != nullptr;
}

// Returns null when the parse was abandoned. A non-null result may still come with entries in
// errors, so callers that care must look at both.
std::unique_ptr<ParserShader> ParseShaderText(const char* text, std::size_t length, int renderer,
                                              ShaderErrors& errors)
{
    try
    {
        // Built inside the try block because its constructor already reads a token.
        Parser parser(text, length, renderer, errors);
        return parser.ParseShader();
    }
    catch (const ParseFailure&)
    {
        // Nothing is added here, since Fail reported the error before throwing.
        return nullptr;
    }
    catch (const std::bad_alloc&)
    {
        errors.Add("Parse error: memory exhausted", -1, false);
        return nullptr;
    }
}
} // namespace Glazier
