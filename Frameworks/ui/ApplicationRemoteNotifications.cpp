// Registration for push notifications: the mask is kept, and the outcome set
// for this run reaches the delegate as the platform's would, a turn later.

#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/ApplicationDelegate.h"

namespace ui {

void Application::registerForRemoteNotificationTypes(int types)
{
    remoteNotificationTypes_ = types;
    if (std::holds_alternative<std::monostate>(remoteRegistrationOutcome_))
        return;
    foundation::RunLoop::postToMain([outcome = remoteRegistrationOutcome_] {
        ApplicationDelegate* delegate = Application::shared().delegate();
        if (delegate == nullptr)
            return;
        if (const auto* token = std::get_if<foundation::Data>(&outcome))
            delegate->applicationDidRegisterForRemoteNotifications(*token);
        else if (const auto* error = std::get_if<RemoteRegistrationError>(&outcome))
            delegate->applicationDidFailToRegisterForRemoteNotifications(error->description);
    });
}

}  // namespace ui
