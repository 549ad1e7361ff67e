#pragma once
// Which view controller shows a context's row and how it is to be made; the
// conversation screens make the controller from it.

#include <string>

namespace quorva {

struct ViewControllerChoice {
    std::string controllerClass;
    std::string nibName;  // empty: the controller is made without a nib
    // A frame of origin 0,0 and this size; 0 by 0 leaves the controller's own.
    float frameWidth = 0;
    float frameHeight = 0;

    bool operator==(const ViewControllerChoice&) const = default;
};

}  // namespace quorva
