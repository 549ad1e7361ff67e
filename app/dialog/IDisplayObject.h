#pragma once
// One row of the conversation as the app model keeps it in its history. The
// conversation screens' rows implement it.

#include <memory>

namespace quorva {

class Context;

class IDisplayObject {
public:
    virtual ~IDisplayObject() = default;

    virtual std::shared_ptr<Context> context() const = 0;
    // 0 until the row's view has reported its content loaded, then 1.
    virtual int displayObjectType() const = 0;
};

}  // namespace quorva
