#pragma once
// The contract of every view controller a conversation row can host. The
// optional messages are sent only to controllers that say they implement
// them (respondsToSelector with the message's platform name).

#include "Frameworks/foundation/Value.h"

#include <memory>
#include <string>

namespace ui {
class ViewController;
}

namespace quorva {

class Context;
class IContextDisplayViewLoadedDelegate;

class IContextDisplayViewDelegate {
public:
    virtual ~IContextDisplayViewDelegate() = default;

    // The controller itself, whose view the cell shows.
    virtual ui::ViewController& viewController() = 0;

    // The height the row's cell must have.
    virtual float heightOfView() = 0;
    // Lays the content out from the context; once it is complete, the
    // delegate gets finishedLoadingContext.
    virtual void refresh() = 0;
    virtual const std::shared_ptr<Context>& context() const = 0;
    virtual void setContext(std::shared_ptr<Context> context) = 0;
    // The hosting cell; not retained, cleared by the cell when it goes.
    virtual IContextDisplayViewLoadedDelegate* delegate() const = 0;
    virtual void setDelegate(IContextDisplayViewLoadedDelegate* delegate) = 0;

    // "adaptToOrientationChange", "addUserInput:", "addContextOutput:",
    // "disableUserInteractions".
    virtual bool respondsToSelector(const std::string&) const { return false; }
    virtual void adaptToOrientationChange() {}
    virtual void addUserInput(const foundation::Value&) {}
    virtual void addContextOutput(const foundation::Value&) {}
    virtual void disableUserInteractions() {}
};

}  // namespace quorva
