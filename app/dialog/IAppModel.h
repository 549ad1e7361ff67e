#pragma once
// The app model as the dialog engine reads it: the settings it consults while
// it talks. The full model implements it.

namespace quorva {

class IAppModel {
public:
    virtual ~IAppModel() = default;

    // Whether chat answers are allowed.
    virtual bool chatEnabled() const = 0;
};

}  // namespace quorva
