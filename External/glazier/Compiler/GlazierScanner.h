#pragma once

#include <string>

class ShaderErrors;

namespace Glazier
{
// The scanner's modes: several words mean different things in different
// places of the language, so the word just read decides which table applies
// next.
enum ScanMode
{
    kScanInitial,
    kScanCompare,
    kScanColorMask,
    kScanTextureStage,
    kScanFog,
    kScanColorMaterial,
    kScanTexGen,
    kScanBindTarget
};

// The value a token carries: text for identifiers, strings and property
// references, a float for numbers, an integer for valued keywords.
struct TokenValue
{
    std::string text;
    float number = 0.0f;
    int integer = 0;
};

// Turns one shader text into tokens. Keywords match in any letter case; the
// longest match wins, and a keyword beats an identifier of the same length.
// Directives (#line, #warning, #error) and block-comment errors report to the
// error list given.
class Scanner
{
public:
    Scanner(const char* text, std::size_t length, ShaderErrors& errors);

    // The code of the next token (a TokenCode or a character code); 0 at the
    // end of the input and after an error that ends scanning.
    int NextToken();
    const TokenValue& GetValue() const { return m_Value; }
    int GetLine() const { return m_Line; }
    ScanMode GetMode() const { return m_Mode; }

    // Adds "Parse error: <text>" at the current line.
    void ReportParseError(const char* text);

private:
    char Peek(std::size_t offset = 0) const;
    void CountLine();
    bool SkipBlanksAndComments();
    bool SkipBlockComment();
    void ReadLineDirective();
    bool ReadMessageDirective(bool isWarning);
    int ScanColorMaterialWord();
    int Finish();

    std::string m_Text;
    std::size_t m_Position = 0;
    int m_Line = 1;
    ScanMode m_Mode = kScanInitial;
    bool m_Finished = false;
    TokenValue m_Value;
    ShaderErrors& m_Errors;
};
} // namespace Glazier
