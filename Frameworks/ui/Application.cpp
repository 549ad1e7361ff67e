/*
 * Keeps the process-wide application state and starts the program. ApplicationMain looks up a
 * registered maker by name, builds the delegate, launches it and then stays in the main run loop,
 * so registration has to come first. Views and alerts report to the one shared instance, which
 * holds views by plain pointer but shares ownership of the alerts on screen.
 */
#include "Frameworks/ui/Application.h"

#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/ui/ApplicationDelegate.h"
#include "Frameworks/ui/ButtonListView.h"
#include "Frameworks/ui/Device.h"
#include "Frameworks/ui/Keyboard.h"
#include "Frameworks/ui/Window.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace ui {

namespace {

std::map<std::string, Application::DelegateMaker>& delegateClasses()
{
    // Built on first use, so a registration made from a static initialiser in another file still
    // finds a constructed map.
    static std::map<std::string, Application::DelegateMaker> classes;
    return classes;
}

}  // namespace

void Application::registerDelegateClass(const std::string& className, DelegateMaker maker)
{
    // Registering a name again replaces its earlier maker.
    delegateClasses()[className] = std::move(maker);
}

int ApplicationMain(int, char**, const char*, const char* delegateClassName)
{
    const auto found = delegateClasses().find(delegateClassName != nullptr ? delegateClassName : "");
    if (found == delegateClasses().end()) {
        std::fprintf(stderr, "no application delegate class named %s\n",
                     delegateClassName != nullptr ? delegateClassName : "(null)");
        return 1;
    }
    Application& application = Application::shared();
    // The local reference keeps the delegate alive through both launch calls, even if the first
    // one makes the application drop it.
    const std::shared_ptr<ApplicationDelegate> delegate = found->second();
    application.setDelegate(delegate);
    delegate->applicationDidFinishLaunchingWithOptions(application.launchOptions());
    delegate->applicationDidBecomeActive();
    foundation::RunLoop::main().run();
    return 0;
}

Application& Application::shared()
{
    static Application application;
    return application;
}

bool Application::openURL(const std::string& url)
{
    openedURLs_.push_back(url);
    return true;
}

void Application::setFirstResponder(View* view)
{
    const bool wasUp = firstResponder_ != nullptr;
    firstResponder_ = view;
    // Equal when the keyboard neither rises nor falls: moving from one text view to another, or
    // setting none twice, posts nothing.
    if (wasUp == (view != nullptr))
        return;
    const Rect frame = keyboardFrame(isLandscape(statusBarOrientation_));
    foundation::NotificationCenter& center = foundation::NotificationCenter::defaultCenter();
    if (view == nullptr) {
        center.post(kKeyboardWillHideNotification, nullptr, keyboardUserInfo(frame));
        return;
    }
    center.post(kKeyboardDidShowNotification, nullptr, keyboardUserInfo(frame));
    center.post(kKeyboardDidChangeFrameNotification, nullptr, keyboardUserInfo(frame));
}

void Application::viewWillGo(const View* view)
{
    // Neither pointer owns its view, so a view must be forgotten here before it is destroyed or
    // the pointer would dangle.
    if (firstResponder_ == view)
        firstResponder_ = nullptr;
    if (keyWindow_ == view)
        keyWindow_ = nullptr;
}

void Application::showAlert(const std::shared_ptr<ButtonListView>& alert)
{
    // Null is ignored, and an alert shown again keeps its single entry and its place in the order.
    if (alert && std::find(alerts_.begin(), alerts_.end(), alert) == alerts_.end())
        alerts_.push_back(alert);
}

void Application::alertWentAway(const ButtonListView* alert)
{
    // This may release the last reference to the alert, so a caller that goes on using it needs
    // its own.
    std::erase_if(alerts_, [alert](const std::shared_ptr<ButtonListView>& shown) { return shown.get() == alert; });
}

Rect Application::statusBarFrame() const
{
    constexpr float kStatusBarThickness = 20;
    if (statusBarHidden_)
        return {};
    const Size screen = Device::current().screenSize;
    // Here the thickness becomes the width: on a 320 by 480 screen the strip is 20 by 480 instead
    // of 320 by 20.
    if (isLandscape(statusBarOrientation_))
        return {0, 0, kStatusBarThickness, screen.height};
    return {0, 0, screen.width, kStatusBarThickness};
}

void Application::reset()
{
    // Pending notifications must not fire into the fresh state.
    cancelAllLocalNotifications();
    *this = Application();
}

}  // namespace ui
