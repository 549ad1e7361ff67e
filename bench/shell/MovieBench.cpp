// A movie started and finished on the movie view-controller path (the
// stand-in player, zero length: the player paused, the controller made,
// presented and dismissed, the observers, the finish) against making,
// presenting and dismissing the stand-in's movie view controller directly,
// each with the run-loop turns that deliver its loading and ending.
#include <benchmark/benchmark.h>

#include <memory>

#include "Frameworks/foundation/ClassLookup.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/media/MoviePlayerController.h"
#include "Frameworks/media/MoviePlayerViewController.h"
#include "Frameworks/ui/ViewController.h"
#include "PlatformDependent/iPhonePlayer/HostServices.h"
#include "PlatformDependent/iPhonePlayer/iPhoneVideo/HandheldImpl.h"
#include "PlatformDependent/iPhonePlayer/iPhoneVideo/MPMoviePlayerViewControllerAutorotate.h"
#include "PlatformDependent/iPhonePlayer/PlayerHostViews.h"
#include "PlatformDependent/iPhonePlayer/iPhoneVideo/MoviePlayerContext.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr const char* kMovieURL = "http://127.0.0.1/movie.mp4";

void DrainRunLoop()
{
    while (foundation::RunLoop::main().runOnce())
    {
    }
}

void BM_MovieViewControllerPath(benchmark::State& state)
{
    media::MoviePlayerController::setPlaybackLength(0);
    foundation::registerClassName(MPMoviePlayerViewControllerAutorotate::kClassName);
    auto main = std::make_shared<ui::ViewController>();
    SetPlayerHostViews(main.get(), main->view().get());
    for (auto _ : state)
    {
        HandheldImpl::PlayFullScreenMovie(kMovieURL, ColorRGBA32(0, 0, 0, 255), 0, 0);
        while (MoviePlayerContext::isPlaying())
            foundation::RunLoop::main().runOnce();
        DrainRunLoop();
        media::MoviePlayerController::forgetPlayedMovies();
    }
    SetPlayerHostViews(nullptr, nullptr);
    media::MoviePlayerController::setPlaybackLength(1);
    state.SetItemsProcessed(state.iterations());
}

void BM_PresentAndDismissMovieController(benchmark::State& state)
{
    auto main = std::make_shared<ui::ViewController>();
    main->view();
    for (auto _ : state)
    {
        auto controller = std::make_shared<media::MoviePlayerViewController>(kMovieURL);
        main->presentViewController(controller, false);
        main->dismissViewController(false);
        controller = nullptr;
        DrainRunLoop();
        media::MoviePlayerController::forgetPlayedMovies();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_MovieViewControllerPath);
BENCHMARK(BM_PresentAndDismissMovieController);
const bool kRegistered = RegisterBenchRatio("BM_MovieViewControllerPath", "BM_PresentAndDismissMovieController");
} // namespace
