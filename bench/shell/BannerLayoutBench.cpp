// 10,000 layouts of a shown banner with auto size and auto position 2 (the
// bottom), each after "kMirunViewDidRotate" through the notification centre,
// against computing the same frame inline and setting it on the stand-in's
// banner directly.
#include <benchmark/benchmark.h>

#include <memory>

#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/ui/ADBannerView.h"
#include "PlatformDependent/iPhonePlayer/ADBannerViewImpl.h"
#include "PlatformDependent/iPhonePlayer/ADBannerViewObserver.h"
#include "PlatformDependent/iPhonePlayer/PlayerValues.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kLayouts = 10000;

// A phone held upright with a 2x screen.
struct Screen
{
    // The manager is constructed first because the next line sets the size on it. The size is in
    // pixels: at scale 2, 640 by 960 is 320 by 480 points.
    Screen()
    {
        ConstructScreenManagerIPhone();
        GetScreenManager()->SetScreenSize(640, 960);
        PlayerSetScreenScale(2.0f);
    }
    // Puts the scale back to 1 and releases the manager, so neither carries over into the next
    // benchmark.
    ~Screen()
    {
        ReleaseScreenManager();
        PlayerSetScreenScale(1.0f);
    }
};

// The banner is created, shown and given its automatic size and position before timing, so the
// loop holds only the posts. The screen is declared before the banner and so outlives it.
void BM_BannerLayoutAfterTurn(benchmark::State& state)
{
    Screen screen;
    iPhoneADBannerView banner;
    ADBannerViewImpl::Create(banner);
    ADBannerViewImpl::Show(banner);
    ADBannerViewImpl::SetAutoSize(banner, true);
    ADBannerViewImpl::SetAutoPosition(banner, 2);
    foundation::NotificationCenter& center = foundation::NotificationCenter::defaultCenter();
    for (auto _ : state)
        for (int layout = 0; layout < kLayouts; ++layout)
            center.post(ADBannerViewObserver::kViewDidRotateNotification);
    benchmark::DoNotOptimize(banner.view->frame());
    // The view's frame is read above, before the banner is destroyed here.
    ADBannerViewImpl::Destroy(banner);
    state.SetItemsProcessed(state.iterations() * kLayouts);
}

void BM_BannerFrameInline(benchmark::State& state)
{
    Screen screen;
    auto banner = std::make_shared<ui::ADBannerView>(ui::Rect{});
    banner->setHidden(false);
    for (auto _ : state)
        for (int layout = 0; layout < kLayouts; ++layout)
        {
            // The manager, orientation and scale are read again in each pass, so the baseline also
            // pays for fetching them.
            const ScreenManager& manager = *GetScreenManager();
            // Orientations 3 and 4 take the landscape size, all others the portrait one.
            const char* size = manager.GetScreenOrientation() == 3 || manager.GetScreenOrientation() == 4
                                   ? ui::ADBannerView::kContentSizeIdentifierLandscape
                                   : ui::ADBannerView::kContentSizeIdentifierPortrait;
            banner->setCurrentContentSizeIdentifier(size);
            const float height = ui::ADBannerView::sizeFromBannerContentSizeIdentifier(size).height;
            // The height in pixels becomes points: 960 / 2.0 is 480. A banner 50 points high would
            // then get y = 430, so its lower edge meets the bottom of the screen.
            const int screenHeight = static_cast<int>(manager.GetHeight() / PlayerGetScreenScale());
            banner->setFrame({ui::Point{0, static_cast<float>(screenHeight) - height}, banner->frame().size});
            banner->setHidden(false);
        }
    benchmark::DoNotOptimize(banner->frame());
    state.SetItemsProcessed(state.iterations() * kLayouts);
}

BENCHMARK(BM_BannerLayoutAfterTurn);
BENCHMARK(BM_BannerFrameInline);
const bool kRegistered = RegisterBenchRatio("BM_BannerLayoutAfterTurn", "BM_BannerFrameInline");
} // namespace
