#pragma once
// Follow-up asking for free text for a subject line. Unusable text leaves it
// unresolved, so the parent refuses the answer and it starts a new request.

#include "app/dialog/Context.h"

namespace quorva {

class TitleContext : public Context {
public:
    static const ContextClass& contextClass() { return ContextClass::of<TitleContext>("TitleContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }

    bool execute(const foundation::Value& input) override;

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }

private:
    std::optional<std::string> title_;
};

}  // namespace quorva
