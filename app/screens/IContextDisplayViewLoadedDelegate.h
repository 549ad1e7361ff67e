#pragma once
// What a hosted view controller tells the cell that hosts it.

#include "Frameworks/foundation/Value.h"

namespace quorva {

class IContextDisplayViewLoadedDelegate {
public:
    virtual ~IContextDisplayViewLoadedDelegate() = default;
    // The view asks for its row to be redrawn.
    virtual void displayViewDidRefresh() = 0;
    // The view has laid out its whole content.
    virtual void finishedLoadingContext() = 0;
    // The user picked a value (a date, a contact, a music selection).
    virtual void displayViewDidProvideInput(const foundation::Value& input) = 0;
};

}  // namespace quorva
