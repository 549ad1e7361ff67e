#pragma once
// What a row's cell tells the row.

#include "Frameworks/foundation/Value.h"

namespace quorva {

class ContextDisplayCell;

class ContextDisplayCellDelegate {
public:
    virtual ~ContextDisplayCellDelegate() = default;
    virtual void refreshCell(ContextDisplayCell& cell) = 0;
    virtual void cellDidFinishRefreshing(ContextDisplayCell& cell) = 0;
    virtual void cellDidProvideInput(const foundation::Value& input) = 0;
};

}  // namespace quorva
