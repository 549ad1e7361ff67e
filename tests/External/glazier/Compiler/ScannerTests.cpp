/*
 * Feeds short texts to the scanner and compares the resulting token codes, values, line numbers
 * and messages with expected ones. Scan runs a scanner until its end token and copies what it
 * returned; Codes reduces that to pairs, which lets whole texts be checked against tables. The
 * tests cover keyword matching, words whose meaning depends on an earlier keyword, numbers,
 * strings, nested comments and # directives. Messages go to a ShaderErrors object supplied by the
 * caller, so a test can gather those of several scans in one list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "External/glazier/Compiler/GlazierScanner.h"
#include "External/glazier/Compiler/GlazierTokens.h"
#include "External/glazier/Library/ShaderErrors.h"

using namespace Glazier;

namespace
{
// A copy of one token and its value. The tests read just the field that suits the code: text for
// names and strings, number for numbers, integer for valued keywords.
struct Token
{
    int code;
    std::string text;
    float number;
    int integer;
};

std::vector<Token> Scan(const std::string& text, ShaderErrors& errors, int* lastLine = nullptr)
{
    Scanner scanner(text.data(), text.size(), errors);
    std::vector<Token> tokens;
    // The end token stops the loop and is not stored, so a text made up of comments or directives
    // gives an empty vector.
    for (int code; (code = scanner.NextToken()) != kTokenEnd;)
        tokens.push_back({code, scanner.GetValue().text, scanner.GetValue().number, scanner.GetValue().integer});
    // Read after the end token, so it is the line reached at the end of the text, not that of the
    // last token.
    if (lastLine)
        *lastLine = scanner.GetLine();
    return tokens;
}

// For texts whose messages don't matter: they are dropped along with the local list.
std::vector<Token> Scan(const std::string& text)
{
    ShaderErrors errors;
    return Scan(text, errors);
}

// Codes with the integer value of valued keywords, the way the tables read.
std::vector<std::pair<int, int>> Codes(const std::string& text)
{
    std::vector<std::pair<int, int>> codes;
    // Relies on the codes of valued keywords being numbered from kTokenCullMode upwards. Tokens
    // below it are given 0, so a valued keyword added under that limit would have its value
    // ignored by the tables.
    for (const Token& token : Scan(text))
        codes.emplace_back(token.code, token.code >= kTokenCullMode ? token.integer : 0);
    return codes;
}

using Codes_t = std::vector<std::pair<int, int>>;
} // namespace

// The longest match wins, so "Shader2" and "Cubes" are plain identifiers. "2Dx" does split, into
// the 2D keyword and "x", because an identifier can't start with a digit.
TEST(GlazierScanner, KeywordsMatchInAnyCaseAndOnlyWhole)
{
    for (const char* word : {"SHADER", "shader", "ShAdEr"})
        EXPECT_EQ(Codes(word), (Codes_t {{kTokenShader, 0}})) << word;
    const std::vector<Token> tokens = Scan("Shader2");
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].code, kTokenIdentifier);
    EXPECT_EQ(tokens[0].text, "Shader2");
    EXPECT_EQ(Codes("SetTexture [_A] { } Cube Cubes"),
              (Codes_t {{kTokenSetTexture, 0}, {kTokenPropRef, 0}, {'{', 0}, {'}', 0}, {kTokenTextureDim, 4},
                        {kTokenIdentifier, 0}}));
    EXPECT_EQ(Codes("2Dx"), (Codes_t {{kTokenTextureDim, 2}, {kTokenIdentifier, 0}}));
}

// A keyword switches the scanner into a mode in which the following words get special codes, and
// the rows also check when that mode ends. Color after the one channel of a Bind is an ordinary
// keyword again, and Mode after the closing brace of Fog is a mere identifier.
TEST(GlazierScanner, ModesDecideWhatAWordMeans)
{
    // Spacing can matter: "texture alpha" with one space is a single combine source, 5, while with
    // two spaces it becomes source 1 followed by an identifier. Bind enters its channel mode at
    // the comma, so "Bind color" without one gives an identifier.
    const struct
    {
        const char* text;
        Codes_t codes;
    } cases[] = {
        {"ColorMask RGBA", {{kTokenColorMask, 0}, {kTokenColorMaskValue, 15}}},
        {"ColorMask 0", {{kTokenColorMask, 0}, {kTokenColorMaskValue, 0}}},
        {"ColorMask Off", {{kTokenColorMask, 0}, {kTokenIdentifier, 0}}},
        {"ColorMask RGBx", {{kTokenColorMask, 0}, {kTokenIdentifier, 0}}},
        {"ZTest Off", {{kTokenZTest, 0}, {kTokenFalse, 0}}},
        {"ZTest True", {{kTokenZTest, 0}, {kTokenCompareFunc, 4}}},
        {"AlphaTest Greater 0.5", {{kTokenAlphaTest, 0}, {kTokenCompareFunc, 5}, {kTokenNumber, 0}}},
        {"SetTexture [_T] { combine texture alpha * primary }",
         {{kTokenSetTexture, 0}, {kTokenPropRef, 0}, {'{', 0}, {kTokenCombine, 0}, {kTokenCombineSource, 5},
          {'*', 0}, {kTokenCombineSource, 3}, {'}', 0}}},
        {"SetTexture Color", {{kTokenSetTexture, 0}, {kTokenIdentifier, 0}}},
        {"SetTexture texture  alpha", {{kTokenSetTexture, 0}, {kTokenCombineSource, 1}, {kTokenIdentifier, 0}}},
        {"SetTexture texgen CubeNormal }", {{kTokenSetTexture, 0}, {kTokenTexGen, 0}, {kTokenTexGenMode, 5}, {'}', 0}}},
        {"Bind \"x\", color Color", {{kTokenBind, 0}, {kTokenString, 0}, {',', 0}, {kTokenChannel, 2}, {kTokenColor, 0}}},
        {"Bind \"x\", texcoord7", {{kTokenBind, 0}, {kTokenString, 0}, {',', 0}, {kTokenChannel, 12}}},
        {"2D Bind color", {{kTokenTextureDim, 2}, {kTokenBind, 0}, {kTokenIdentifier, 0}}},
        {"Fog { Mode Exp2 Color (1,1,1,1) } Mode",
         {{kTokenFog, 0}, {'{', 0}, {kTokenMode, 0}, {kTokenFogMode, 3}, {kTokenColor, 0}, {'(', 0},
          {kTokenNumber, 0}, {',', 0}, {kTokenNumber, 0}, {',', 0}, {kTokenNumber, 0}, {',', 0},
          {kTokenNumber, 0}, {')', 0}, {'}', 0}, {kTokenIdentifier, 0}}},
        {"ColorMaterial ; AmbientAndDiffuse Lighting", {{kTokenColorMaterial, 0}, {kTokenColorMaterialMode, 2},
                                                        {kTokenLighting, 0}}},
        {"Blend OneMinusSrcAlpha SrcAlpha", {{kTokenBlend, 0}, {kTokenBlendFactor, 10}, {kTokenBlendFactor, 5}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Codes(c.text), c.codes) << c.text;
}

// "- 1" with a space is two tokens, whereas "-.5" is one negative number. "1e5" breaks into 1 and
// the identifier "e5", which makes eight tokens in all.
TEST(GlazierScanner, NumbersHaveNoExponentAndTheSignSticks)
{
    const std::vector<Token> tokens = Scan("1.5f -.5 - 1 1. 1e5");
    const std::vector<int> codes = {kTokenNumber, kTokenIdentifier, kTokenNumber, '-', kTokenNumber,
                                    kTokenNumber, kTokenNumber, kTokenIdentifier};
    ASSERT_EQ(tokens.size(), codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(tokens[i].code, codes[i]) << i;
    EXPECT_FLOAT_EQ(tokens[0].number, 1.5f);
    EXPECT_EQ(tokens[1].text, "f");
    EXPECT_FLOAT_EQ(tokens[2].number, -0.5f);
    EXPECT_FLOAT_EQ(tokens[4].number, 1.0f);
    EXPECT_EQ(tokens[7].text, "e5");
}

TEST(GlazierScanner, StringsAndPropertyReferences)
{
    ShaderErrors errors;
    int line = 0;
    // A string may run over a line break, which still counts towards the line number. A backslash
    // does not escape a quote: the second string ends right after it, leaving b as an identifier
    // and a lone quote character.
    const std::vector<Token> tokens = Scan("\"x\ny\" \"a\\\" b \"", errors, &line);
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0].code, kTokenString);
    EXPECT_EQ(tokens[0].text, "x\ny");
    EXPECT_EQ(tokens[1].code, kTokenString);
    EXPECT_EQ(tokens[1].text, "a\\");
    EXPECT_EQ(tokens[2].code, kTokenIdentifier);
    EXPECT_EQ(tokens[3].code, '"');
    EXPECT_EQ(line, 2);

    // A reference is one token whose text leaves out the brackets. The space in "[ x]" prevents
    // that, so it falls apart into bracket, identifier and bracket: four tokens with the first.
    const std::vector<Token> refs = Scan("[_Main#2] [ x]");
    ASSERT_EQ(refs.size(), 4u);
    EXPECT_EQ(refs[0].code, kTokenPropRef);
    EXPECT_EQ(refs[0].text, "_Main#2");
    EXPECT_EQ(refs[1].code, '[');
}

TEST(GlazierScanner, CommentsNestAndCountLines)
{
    ShaderErrors errors;
    int line = 0;
    EXPECT_EQ(Codes("/* a /* b */ c */ Pass"), (Codes_t {{kTokenPass, 0}}));
    EXPECT_EQ(Codes("/* a /* b */* c */ d */ Pass // Pass\n Tags"), (Codes_t {{kTokenPass, 0}, {kTokenTags, 0}}));
    EXPECT_TRUE(Scan("/* a\r\n b\n\r */ Pass", errors, &line).size() == 1);
    EXPECT_EQ(line, 4);
    EXPECT_TRUE(errors.IsEmpty());

    // The list was just shown to be empty, so the one message must come from this scan. The token
    // before the open comment is still delivered.
    EXPECT_TRUE(Scan("Pass /* open", errors).size() == 1);
    ASSERT_EQ(errors.GetMessages().size(), 1u);
    EXPECT_EQ(errors.GetMessages().begin()->text, "Parse error: Block comment not closed (EOF in comment)");
    EXPECT_FALSE(errors.GetMessages().begin()->isWarning);
}

TEST(GlazierScanner, Directives)
{
    ShaderErrors errors;
    int line = 0;
    // The number applies to the line after the directive, so the line break that ends it adds
    // nothing to 40.
    Scan("#line 40\nPass", errors, &line);
    EXPECT_EQ(line, 40);
    // A number too large for an int is held at the maximum, and later breaks in blank lines,
    // strings and comments must not push it past that.
    Scan("#line 99999999999999999999\n\n\"\n\"/*\n*/", errors, &line);
    EXPECT_EQ(line, 2147483647);
    // A directive name must match whole; otherwise the # and the word together form an identifier.
    EXPECT_EQ(Codes("#line2 #foo"), (Codes_t {{kTokenIdentifier, 0}, {kTokenIdentifier, 0}}));

    EXPECT_EQ(Scan("\n#warning  hello\nPass", errors).size(), 1u);
    Scan("#error bad\r\n", errors);
    ASSERT_EQ(errors.GetMessages().size(), 2u);
    // "bad" was scanned last but is listed first, so iteration does not follow the order of
    // reporting.
    auto message = errors.GetMessages().begin();
    EXPECT_EQ(message->text, "bad");
    EXPECT_FALSE(message->isWarning);
    ++message;
    EXPECT_EQ(message->text, "hello");
    EXPECT_EQ(message->line, 2);
    EXPECT_TRUE(message->isWarning);

    ShaderErrors unterminated;
    EXPECT_TRUE(Scan("#warning hello", unterminated).empty());
    // A line break straight after #error does not end it. The next line is taken as its text, and
    // as that has no line break either, Pass is lost and the directive counts as unterminated.
    EXPECT_TRUE(Scan("#error\nPass", unterminated).empty());
    std::vector<std::string> texts;
    for (const ShaderErrors::Message& m : unterminated.GetMessages())
        texts.push_back(m.text);
    EXPECT_EQ(texts, (std::vector<std::string> {"Parse error: #error not terminated", "Parse error: #warning not terminated"}));
}
