#pragma once

#include <string>

// Between the engine's strings and the platform's, which here are UTF-8 text
// too: what crosses is checked, and text that is absent or not UTF-8 arrives
// as the empty string rather than as broken text.
std::string MakeNSString(const char* text);
std::string MakeNSStringFromStdString(const std::string& text);
// Null stands for the platform's absent string.
std::string MakeStdStringFromNSString(const std::string* text);
