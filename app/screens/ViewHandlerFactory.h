#pragma once
// Makes the view controller a conversation row hosts, from the record its
// context returns (viewControler). Makers are registered by controller class
// name; the screens of later subsystems register theirs over the stand-ins.

#include "app/dialog/ViewControllerChoice.h"

#include <functional>
#include <memory>
#include <string>

namespace quorva {

class Context;
class IContextDisplayViewDelegate;

class ViewHandlerFactory {
public:
    using Maker = std::function<std::shared_ptr<IContextDisplayViewDelegate>(const ViewControllerChoice& choice)>;

    // The existing controller when the context asks for its class (it keeps
    // its old context and state); otherwise a new controller given the
    // context. No context, or a class nobody registered, gives the generic
    // action view.
    static std::shared_ptr<IContextDisplayViewDelegate> provideViewForContextExistingViewController(
        const std::shared_ptr<Context>& context, const std::shared_ptr<IContextDisplayViewDelegate>& existing);

    // Replaces any maker of the same class.
    static void registerMaker(const std::string& controllerClass, Maker maker);
    static bool isRegistered(const std::string& controllerClass);
};

}  // namespace quorva
