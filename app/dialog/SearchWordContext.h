#pragma once
// Follow-up asking which words to search for, when the request named none.
// It turns the reply into the address of its service's search page.

#include "app/dialog/Context.h"

#include <optional>
#include <string>

namespace quorva {

class SearchWordContext : public Context {
public:
    static constexpr int kWebSearch = 0;
    static constexpr int kVideoFeed = 1;
    static constexpr int kEncyclopedia = 2;

    static const ContextClass& contextClass() { return ContextClass::of<SearchWordContext>("SearchWordContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }

    SearchWordContext() = default;
    // The service's host followed by its prefix; another service, or one
    // without a host in the services settings, leaves baseURL unset.
    explicit SearchWordContext(int searchAPI);

    // Any reply but an empty one or a plain "no" gives the search address.
    bool execute(const foundation::Value& input) override;

    const std::optional<std::string>& baseURL() const { return baseURL_; }
    const std::optional<std::string>& searchURL() const { return searchURL_; }
    const std::optional<std::string>& searchstring() const { return searchstring_; }

private:
    std::optional<std::string> baseURL_;
    std::optional<std::string> searchURL_;
    std::optional<std::string> searchstring_;
};

}  // namespace quorva
