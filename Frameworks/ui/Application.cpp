#include "Frameworks/ui/Application.h"

#include "Frameworks/ui/Window.h"

namespace ui {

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

void Application::viewWillGo(const View* view)
{
    if (firstResponder_ == view)
        firstResponder_ = nullptr;
    if (keyWindow_ == view)
        keyWindow_ = nullptr;
}

void Application::reset()
{
    *this = Application();
}

}  // namespace ui
