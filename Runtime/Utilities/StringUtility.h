#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

// ASCII-only case mapping: bytes outside 'A'-'Z' / 'a'-'z' pass through, so
// UTF-8 sequences are never altered.
char ToLower(char c);
char ToUpper(char c);

// Negative, zero or positive like strcmp, ignoring ASCII case. Bytes are compared
// as signed 8-bit values so the ordering of non-ASCII text stays stable.
int CompareStringNoCase(const char* a, const char* b);

// printf-style formatting through a fixed stack buffer: output beyond
// kFormatStringMaxLength bytes is cut rather than allocated.
constexpr std::size_t kFormatStringBufferSize = 10240;
constexpr std::size_t kFormatStringMaxLength = kFormatStringBufferSize - 1;
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));

std::string IntToString(int32_t value);

// Non-numbers yield 0; values outside the 32-bit range saturate.
int32_t StringToInt(const char* text);

// Sign, digits and an optional fraction; no exponent. consumed receives the
// number of bytes read when given.
float ParseSimpleFloat(const char* text, int* consumed = nullptr);

bool BeginsWith(const char* text, const char* prefix);
bool BeginsWith(const std::string& text, const char* prefix);

// Whole-item search in a blank-separated list such as a GL extension string.
bool FindWordInList(const char* list, const char* word);

// Text inserted by a replacement is never searched again, so replacing "a" by
// "aa" terminates.
void ReplaceAllInString(std::string& target, const std::string& from, const std::string& to,
                        std::size_t start = 0);

std::string ConcatStrings(const char* a, const char* b);

// "3.5.5f3" -> 0x03558003: the hex digits read like the version, so later
// versions compare greater and a final release beats a beta of the same numbers.
uint32_t VersionStringToNumber(const char* text);
