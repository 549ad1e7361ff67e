#pragma once
// Follow-up asking for free text: a message body, a reminder subject. Unusable text leaves it
// unresolved, so the parent refuses the answer and it starts a new request.

#include "app/dialog/Context.h"

namespace quorva {

class ContentContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<ContentContext>("ContentContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }

    bool execute(const foundation::Value& input) override;

    const std::optional<std::string>& content() const { return content_; }
    void setContent(std::optional<std::string> content) { content_ = std::move(content); }

private:
    std::optional<std::string> content_;
};

}  // namespace quorva
