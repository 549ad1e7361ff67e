// The phone's conversation screen holding ten rows of wrapped words, reloaded
// and drawn to a PNG file, against cairo writing an empty 320x480 surface to
// a PNG file (BM_EmptySurfaceToPngByCairo, beside the settings screen's).

#include "app/dialog/Model.h"
#include "app/host/AppController.h"
#include "app/screens/DisplayObject.h"
#include "app/screens/PondraWolframViewController.h"
#include "bench/support/BenchRatios.h"
#include "Frameworks/foundation/UserDefaults.h"
#include "Frameworks/ui/Render.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

constexpr int kRows = 10;

void BM_PhoneConversationScreenToPng(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quorva-bench-conversation";
    std::filesystem::create_directories(folder);
    // The defaults path must point into the scratch folder before the model is made, since the
    // model reads its defaults from there.
    foundation::UserDefaults::setStandardPath((folder / "defaults.json").string());
    auto model = std::make_shared<quorva::Model>();
    // Offline: the introduction fetches nothing.
    model->setConnectedToInternet(false);
    // The model is installed before the screen is built and taken out only after the inner block
    // has let go of the screen.
    quorva::AppController::shared().setTheModel(model);
    {
        auto screen = std::make_shared<quorva::PondraWolframViewController>();
        screen->view();
        screen->stopIntro();
        for (int row = 0; row < kRows; ++row) {
            screen->createNewDisplayObject(nullptr);
            // The new row is reached through the model, as its current display object, so the text
            // must be set before the next row is created.
            auto current = std::dynamic_pointer_cast<quorva::DisplayObject>(model->currentDisplayObject());
            current->setInputText("\"how far is the moon from the earth on an ordinary day in the middle of the year, "
                                  "and how long would a car take to drive there\"");
            current->setDisplayObjectType(1);
        }
        const std::string drawing = (folder / "conversation.png").string();
        for (auto _ : state) {
            // The rows are filled once, outside the timing; an iteration covers reload, layout and
            // drawing. Layout has to follow the reload for the picture to show the reloaded rows.
            // Each drawing goes to the same path.
            screen->tView()->reloadData();
            screen->view()->layoutIfNeeded();
            benchmark::DoNotOptimize(ui::render(*screen->view(), drawing));
        }
    }
    quorva::AppController::shared().setTheModel(nullptr);
    // The standard path is put back before the folder is deleted, so later benchmarks are not left
    // pointing into it.
    foundation::UserDefaults::setStandardPath(foundation::UserDefaults::defaultPath());
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PhoneConversationScreenToPng)->Unit(benchmark::kMillisecond);

// The second benchmark is defined in SettingsScreenBench.cpp and is tied to this one by its name
// alone, so renaming it there means changing this string.
const bool kConversationPaired = RegisterBenchRatio("BM_PhoneConversationScreenToPng", "BM_EmptySurfaceToPngByCairo");

}  // namespace
