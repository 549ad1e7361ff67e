#pragma once
// Hears how one translation request ended.

#include <string>

namespace quorva {

class TranslatorDelegate {
public:
    virtual ~TranslatorDelegate() = default;
    virtual void translaterWithResult(const std::string& result) = 0;
    virtual void translaterWithError(const std::string& error) = 0;
};

}  // namespace quorva
