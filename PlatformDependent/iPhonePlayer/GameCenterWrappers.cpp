/*
 * Shows the platform's achievement and leaderboard screens over the main view controller. Show
 * creates a wrapper, makes it the screen's delegate, presents the screen and moves the wrapper
 * into a static list, which owns it from then on. When the screen reports that it finished, the
 * wrapper clears the delegate, hands the screen to Dismiss and is destroyed there.
 */
#include "PlatformDependent/iPhonePlayer/GameCenterWrappers.h"

#include <algorithm>
#include <vector>

#include "Frameworks/foundation/RunLoop.h"
#include "PlatformDependent/iPhonePlayer/GameCenterImpl.h"
#include "Runtime/Misc/AppShellHooks.h"
#include "Runtime/Misc/InstalledHooks.h"

namespace
{
ui::ViewController* MainViewController()
{
    return static_cast<ui::ViewController*>(InstalledHooks<AppShellHooks>::Get().GetMainViewController());
}

// The wrappers whose screens are up; each keeps itself here until its screen finishes.
template <class Wrapper> std::vector<std::unique_ptr<Wrapper>>& LiveWrappers()
{
    // Each wrapper type has a list of its own. Growing the vector moves only the pointers, so the
    // wrapper address given to the screen as its delegate stays right.
    static std::vector<std::unique_ptr<Wrapper>> live;
    return live;
}

template <class Wrapper> void Release(Wrapper* wrapper)
{
    std::vector<std::unique_ptr<Wrapper>>& live = LiveWrappers<Wrapper>();
    std::erase_if(live, [wrapper](const std::unique_ptr<Wrapper>& kept) { return kept.get() == wrapper; });
}

void Present(const std::shared_ptr<ui::ViewController>& controller)
{
    ui::ViewController* main = MainViewController();
    if (main != nullptr)
        main->presentViewController(controller, true);
}

// The screen's own button may be what finished it: the screen goes once that is over.
template <class Wrapper> void Dismiss(Wrapper* wrapper, std::shared_ptr<ui::ViewController> screen)
{
    // The task does nothing but hold a reference to the screen, which is dropped once the main
    // loop has run it.
    foundation::RunLoop::postToMain([screen = std::move(screen)] {});
    if (ui::ViewController* main = MainViewController())
        main->dismissViewController(true);
    // This has to come last: it destroys the wrapper whose method is still running, so no member
    // may be touched afterwards.
    Release(wrapper);
}
} // namespace

void AchievementWrapper::Show()
{
    auto wrapper = std::make_unique<AchievementWrapper>();
    wrapper->m_AchievementsView = std::make_shared<games::AchievementViewController>();
    wrapper->m_AchievementsView->setAchievementDelegate(wrapper.get());
    Present(wrapper->m_AchievementsView);
    LiveWrappers<AchievementWrapper>().push_back(std::move(wrapper));
}

void AchievementWrapper::achievementViewControllerDidFinish(games::AchievementViewController&)
{
    m_AchievementsView->setAchievementDelegate(nullptr);
    Dismiss(this, std::move(m_AchievementsView));
}

void LeaderboardWrapper::Show()
{
    auto wrapper = std::make_unique<LeaderboardWrapper>();
    wrapper->m_LeaderboardController = std::make_shared<games::LeaderboardViewController>();
    wrapper->m_LeaderboardController->setLeaderboardDelegate(wrapper.get());
    Present(wrapper->m_LeaderboardController);
    LiveWrappers<LeaderboardWrapper>().push_back(std::move(wrapper));
}

void LeaderboardWrapper::leaderboardViewControllerDidFinish(games::LeaderboardViewController&)
{
    m_LeaderboardController->setLeaderboardDelegate(nullptr);
    Dismiss(this, std::move(m_LeaderboardController));
}

namespace GameCenterImpl
{
void ShowAchievementsUI()
{
    AchievementWrapper::Show();
}

void ShowLeaderboardUI()
{
    LeaderboardWrapper::Show();
}
} // namespace GameCenterImpl
