#pragma once

#include <cstddef>
#include <span>

#include "External/glazier/Compiler/GlazierScanner.h"

namespace Glazier
{
// One word of a scanner mode's table.
struct KeywordEntry
{
    const char* word;
    int token;
    int value;
    // The mode after the word; -1 keeps the current one.
    int nextMode;
    // Rows of the initial table that only the initial and texture-stage
    // modes know, and the Color row that a bind target hides.
    unsigned flags;
};

enum : unsigned
{
    kKeywordInitialAndStage = 1u,
    kKeywordColor = 2u
};

// The longest word of the mode's tables at text (case-insensitive letters),
// or null. length receives its length.
const KeywordEntry* MatchKeyword(ScanMode mode, const char* text, std::size_t& length);

// Length of word at text when every letter matches in any case and every
// other character exactly; 0 when it does not match.
std::size_t MatchWord(const char* text, const char* word);
} // namespace Glazier
