// One tick of the camera view (every marker tested against the picture,
// placed, scaled and turned, and the arrow's turn completed) with 1 and 100
// markers, against the same arithmetic on a plain array of places with no
// views. A tick comes every 50 ms: its time is also its share of that period.

#include "app/screens/ARGeoViewController.h"
#include "app/screens/ARViewDelegate.h"
#include "app/screens/ARViewGeometry.h"
#include "bench/support/BenchRatios.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"
#include "Frameworks/ui/Transform3D.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Hands out a new 200 by 266 view for each marker. BM_PlainArrayTick repeats this size in its
// frame arithmetic, so the two must change together.
class Markers final : public quorva::ARViewDelegate {
public:
    std::shared_ptr<ui::View> viewForCoordinate(const quorva::ARCoordinate&, int) override
    {
        return std::make_shared<ui::View>(ui::Rect(0, 0, 200, 266));
    }
    void removeArView() override {}
};

// Places spread over a quarter turn around north, at growing distances.
double azimuthOf(int index, int count) { return (index * 1.6 / count) - 0.8 + (index % 2 ? 6.283185307179586 : 0); }

void BM_CameraViewTick(benchmark::State& state)
{
    // A sink that drops its text keeps log output out of the timing; the previous sink is put back
    // at the end.
    const foundation::LogSink previous = foundation::setLogSink([](const std::string&) {});
    auto clock = std::make_shared<foundation::VirtualClock>();
    // The loop runs on a virtual clock, so time passes only when advance is called. setMain
    // returns the loop that was there before, which is kept for restoring.
    const std::shared_ptr<foundation::RunLoop> loop = foundation::RunLoop::setMain(foundation::RunLoop::create(clock));
    const int count = static_cast<int>(state.range(0));
    // Declared outside the inner block so that it outlives the camera, which is given a raw
    // pointer to it.
    Markers markers;
    {
        auto camera = std::make_shared<quorva::ARGeoViewController>();
        camera->setDelegate(&markers);
        camera->view()->setFrame({0, 0, 320, 387});
        camera->setScaleViewsBasedOnDistance(true);
        camera->setMinimumScaleFactor(0.5);
        camera->setRotateViewsBasedOnPerspective(true);
        std::vector<std::shared_ptr<quorva::ARCoordinate>> places;
        // With 100 places, place 0 has azimuth -0.8 and place 1 has 0.016 - 0.8 + 6.283 = 5.499:
        // odd places are given a full turn higher, so the angle tests also have to cope with
        // wrapped values.
        for (int i = 0; i < count; ++i)
            places.push_back(std::make_shared<quorva::ARCoordinate>(
                quorva::ARCoordinate::coordinateWithRadialDistance(100.0 + i, 0.01 * (i % 7), azimuthOf(i, count))));
        camera->addCoordinates(places);
        // Advancing by one update period makes one tick due per iteration.
        for (auto _ : state)
            clock->advance(quorva::ARViewController::kDefaultUpdateFrequency);
        // The clean-up and a last advance of the clock come while the camera and its loop are
        // still in place; the loop and the log sink are restored after the block has let go of the
        // camera.
        camera->cleanUp();
        clock->advance(1);
    }
    // An item is a whole tick, whatever the number of markers.
    state.SetItemsProcessed(state.iterations());
    foundation::RunLoop::setMain(loop);
    foundation::setLogSink(previous);
}
BENCHMARK(BM_CameraViewTick)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

struct PlainPlace {
    double azimuth, inclination, distance;
    ui::Rect frame;
    ui::Transform3D transform;
    bool shown;
};

void BM_PlainArrayTick(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<PlainPlace> places;
    for (int i = 0; i < count; ++i)
        places.push_back({azimuthOf(i, count), 0.01 * (i % 7), 100.0 + i, {0, 0, 200, 266}, {}, false});
    // Distances rise by one from 100, so the last place is the farthest: 199 for 100 places, 100
    // for a single one.
    const double farthest = 100.0 + count - 1;
    for (auto _ : state) {
        for (PlainPlace& place : places) {
            benchmark::DoNotOptimize(quorva::ARViewGeometry::arrowDegrees(place.azimuth, 0));
            place.shown = quorva::ARViewGeometry::viewportContains(place.azimuth, place.inclination, 0, 0);
            // A hidden place loses its transform but keeps its last frame, and skips the rest of
            // the arithmetic. The arrow's angle above is worked out for hidden places too.
            if (!place.shown) {
                place.transform = {};
                continue;
            }
            float x = 0, y = 0;
            quorva::ARViewGeometry::pointFor(place.azimuth, place.inclination, 0, 0, 320, 387, x, y);
            // Matches the camera's minimum scale factor of 0.5: of 100 places the nearest gets 1 -
            // 0.5 * 100 / 199 = 0.749 and the farthest exactly 0.5.
            const auto scale = static_cast<float>(1 - 0.5 * place.distance / farthest);
            // Centres the scaled view on the point: at scale 0.5 it is 100 by 133, starting 50
            // left of x and 66.5 above y.
            place.frame = {x - scale * 100, y - scale * 133, scale * 200, scale * 266};
            ui::Transform3D transform = ui::Transform3D::identity().scaled(scale, scale, scale);
            // Set after the scaling, which therefore leaves it as it is, and before the turn,
            // which is combined with it. Another order gives another matrix.
            transform.at(2, 3) = 1.0f / 300;
            place.transform =
                transform.rotated(quorva::ARViewGeometry::perspectiveTurn(place.azimuth, 0, 0.5235987755982988), 0, 1, 0);
        }
        benchmark::DoNotOptimize(places.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainArrayTick)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

const bool kPaired = RegisterBenchRatio("BM_CameraViewTick", "BM_PlainArrayTick");

}  // namespace
