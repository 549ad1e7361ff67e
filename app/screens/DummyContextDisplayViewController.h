#pragma once
// A placeholder row view: it shows its view and never reports loaded.

#include "app/screens/ContextDisplayViewController.h"

namespace quorva {

class DummyContextDisplayViewController : public ContextDisplayViewController {
public:
    explicit DummyContextDisplayViewController(std::string nibName = {}) : ContextDisplayViewController(std::move(nibName)) {}

    std::string className() const override { return "DummyContextDisplayViewController"; }
    void refresh() override {}
    bool respondsToSelector(const std::string& selector) const override { return selector == "adaptToOrientationChange"; }
    void adaptToOrientationChange() override {}
};

}  // namespace quorva
