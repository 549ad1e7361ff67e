// A knowledge answer of ten 600x400 section PNGs shown in its phone row
// (decoded, scaled to the row's width and stacked), against decoding the
// same ten PNGs with libpng alone.

#include "app/answers/Answer.h"
#include "app/answers/Image.h"
#include "app/answers/Question.h"
#include "app/dialog/WolframContext.h"
#include "app/screens/WolframInformationDisplayViewController.h"
#include "bench/support/BenchRatios.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/ui/Bitmap.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr int kSections = 10;

// Makes the PNG by writing the bitmap to a temporary file, reading the bytes back and removing the
// file.
foundation::Data sectionPng()
{
    ui::Bitmap bitmap{600, 400, std::vector<std::uint32_t>(600 * 400)};
    // Multiplying the index scatters the colours, so neighbouring pixels differ and the PNG is no
    // flat, easily packed picture. Pixel 1 gives 0x9e3779b1, shifted right by 8 to 0x9e3779, and
    // with full alpha 0xff9e3779.
    for (std::size_t i = 0; i < bitmap.pixels.size(); ++i)
        bitmap.pixels[i] = 0xff000000u | static_cast<std::uint32_t>((i * 2654435761u) >> 8 & 0xffffffu);
    const std::string path = (std::filesystem::temp_directory_path() / "quorva-bench-section.png").string();
    bitmap.writePng(path);
    std::ifstream file(path, std::ios::binary);
    foundation::Data bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::remove(path.c_str());
    return bytes;
}

// Built on first use and then shared, so both benchmarks decode identical bytes.
const foundation::Data& sectionBytes()
{
    static const foundation::Data bytes = sectionPng();
    return bytes;
}

std::shared_ptr<quorva::WolframContext> answeredContext()
{
    auto answer = std::make_shared<quorva::Answer>(quorva::Answer::knowledgeEngineAPI);
    for (int i = 0; i < kSections; ++i) {
        std::shared_ptr<quorva::Image> section = quorva::Image::wolframInfoImage();
        section->setImage(sectionBytes());
        answer->addImage(section);
    }
    // The maker has to be in place before initWithInstruction, so that the context's question is a
    // plain Question, and is cleared straight after. The cast below relies on that type.
    quorva::QueryContext::setQuestionMaker(
        [](quorva::IPondraQuestionDelegate* delegate) { return std::make_shared<quorva::Question>(delegate); });
    auto context = std::make_shared<quorva::WolframContext>();
    context->initWithInstruction("a question");
    quorva::QueryContext::setQuestionMaker(nullptr);
    std::dynamic_pointer_cast<quorva::Question>(context->question())->setAnswer(answer);
    return context;
}

void BM_KnowledgeViewOfTenSections(benchmark::State& state)
{
    const foundation::LogSink previous = foundation::setLogSink([](const std::string&) {});
    // Context and answer are made once, untimed, while each iteration builds a new view controller
    // and so cannot reuse rows from the one before.
    const std::shared_ptr<quorva::WolframContext> context = answeredContext();
    for (auto _ : state) {
        auto view = std::make_shared<quorva::WolframInformationDisplayViewController>();
        view->initViewWithFrame({0, 0, 280, 300});
        view->setContext(context);
        view->refresh();
        benchmark::DoNotOptimize(view->view()->frame().height());
    }
    // Counts sections rather than views, as the libpng run counts PNGs, so the two item rates
    // compare directly.
    state.SetItemsProcessed(state.iterations() * kSections);
    foundation::setLogSink(previous);
}
BENCHMARK(BM_KnowledgeViewOfTenSections)->Unit(benchmark::kMillisecond);

void BM_TenPngsDecodedByLibpng(benchmark::State& state)
{
    const foundation::Data& bytes = sectionBytes();
    std::vector<png_byte> pixels;
    for (auto _ : state) {
        for (int i = 0; i < kSections; ++i) {
            // libpng's simplified API wants the structure zeroed and its version set before
            // reading begins.
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
            // Reading the header fills in the file's own format; overwriting it here, before the
            // finishing call, selects the output layout. The buffer size depends on it: 600 * 400
            // * 4 = 960000 bytes.
            image.format = PNG_FORMAT_BGRA;
            // All ten images have the same size, so the buffer is allocated on the first one and
            // reused from then on.
            pixels.resize(PNG_IMAGE_SIZE(image));
            png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kSections);
}
BENCHMARK(BM_TenPngsDecodedByLibpng)->Unit(benchmark::kMillisecond);

const bool kPaired = RegisterBenchRatio("BM_KnowledgeViewOfTenSections", "BM_TenPngsDecodedByLibpng");

}  // namespace
