#pragma once
// Why a parse stopped: a code, a text for people and where in the document.

#include <string>

namespace foundation {

struct XMLParseError {
    // Codes below kDelegateAborted are the underlying reader's error numbers.
    static constexpr int kDelegateAborted = 512;
    static constexpr int kEntityDeclarationRefused = 513;

    int code = 0;
    std::string description;
    int line = 0;    // from 1
    int column = 0;  // from 1

    const std::string& localizedDescription() const { return description; }
};

}  // namespace foundation
