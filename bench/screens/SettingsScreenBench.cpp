// The phone's settings screen built from its stored settings and drawn to a
// PNG file, against cairo writing an empty 320x480 surface to the same file.

#include "app/dialog/Model.h"
#include "app/host/AppController.h"
#include "app/screens/SettingsViewController.h"
#include "bench/support/BenchRatios.h"
#include "Frameworks/foundation/UserDefaults.h"
#include "Frameworks/ui/Render.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <filesystem>

namespace {

// The drawing goes to a private folder, removed afterwards; the model reads
// its defaults from there too.
class ScratchFolder {
public:
    ScratchFolder() : path_(std::filesystem::temp_directory_path() / "quorva-bench-settings")
    {
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    std::string file(const char* name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

void BM_PhoneSettingsScreenToPng(benchmark::State& state)
{
    ScratchFolder folder;
    foundation::UserDefaults::setStandardPath(folder.file("defaults.json"));
    quorva::AppController::shared().setTheModel(std::make_shared<quorva::Model>());
    const std::string drawing = folder.file("settings.png");
    for (auto _ : state) {
        quorva::SettingsViewController screen;
        screen.view()->layoutIfNeeded();
        screen.tableView()->layoutIfNeeded();
        benchmark::DoNotOptimize(ui::render(*screen.view(), drawing));
    }
    quorva::AppController::shared().setTheModel(nullptr);
    foundation::UserDefaults::setStandardPath(foundation::UserDefaults::defaultPath());
}
BENCHMARK(BM_PhoneSettingsScreenToPng)->Unit(benchmark::kMillisecond);

void BM_EmptySurfaceToPngByCairo(benchmark::State& state)
{
    ScratchFolder folder;
    const std::string drawing = folder.file("empty.png");
    for (auto _ : state) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, 480);
        benchmark::DoNotOptimize(cairo_surface_write_to_png(surface, drawing.c_str()));
        cairo_surface_destroy(surface);
    }
}
BENCHMARK(BM_EmptySurfaceToPngByCairo)->Unit(benchmark::kMillisecond);

const bool kPaired = RegisterBenchRatio("BM_PhoneSettingsScreenToPng", "BM_EmptySurfaceToPngByCairo");

}  // namespace
