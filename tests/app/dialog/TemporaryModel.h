#pragma once
// An app model made for one test, over user defaults in a private folder and
// a network status the test chooses. It is the app's current model until the
// test ends; then the defaults and the network go back to the host's.

#include "app/dialog/Model.h"
#include "tests/support/TemporaryDirectory.h"
#include "Frameworks/foundation/Value.h"

#include <memory>

namespace quorva::test {

class TemporaryModel {
public:
    // The defaults start with the given entries; the model is made at once.
    explicit TemporaryModel(bool online = true, const foundation::Dictionary& storedDefaults = {});
    ~TemporaryModel();
    TemporaryModel(const TemporaryModel&) = delete;
    TemporaryModel& operator=(const TemporaryModel&) = delete;

    Model& operator*() const { return *model_; }
    Model* operator->() const { return model_.get(); }
    const std::shared_ptr<Model>& get() const { return model_; }

private:
    TemporaryDirectory folder_;
    std::shared_ptr<Model> model_;
};

}  // namespace quorva::test
