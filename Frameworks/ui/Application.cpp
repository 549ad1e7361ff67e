#include "Frameworks/ui/Application.h"

#include "Frameworks/ui/ButtonListView.h"
#include "Frameworks/ui/Window.h"

#include <algorithm>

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

void Application::showAlert(const std::shared_ptr<ButtonListView>& alert)
{
    if (alert && std::find(alerts_.begin(), alerts_.end(), alert) == alerts_.end())
        alerts_.push_back(alert);
}

void Application::alertWentAway(const ButtonListView* alert)
{
    std::erase_if(alerts_, [alert](const std::shared_ptr<ButtonListView>& shown) { return shown.get() == alert; });
}

void Application::reset()
{
    *this = Application();
}

}  // namespace ui
