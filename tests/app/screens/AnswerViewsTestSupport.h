#pragma once
// What the answer-view tests share: a query context whose question holds
// the answer a test builds, pictures as PNG bytes of a chosen size, and a
// cell that counts what its view reports.

#include "app/answers/Answer.h"
#include "app/answers/Image.h"
#include "app/answers/ImageDownloaderDelegate.h"
#include "app/answers/Question.h"
#include "app/dialog/WikiQueryContext.h"
#include "app/dialog/WolframContext.h"
#include "app/screens/IContextDisplayViewLoadedDelegate.h"
#include "tests/support/TemporaryDirectory.h"
#include "Frameworks/foundation/URLTransport.h"
#include "Frameworks/ui/Bitmap.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace quorva::test {

// A query context of that class answered with answer.
template <class QueryContextClass>
std::shared_ptr<QueryContextClass> contextAnsweredWith(const std::shared_ptr<Answer>& answer)
{
    QueryContext::setQuestionMaker(
        [](IPondraQuestionDelegate* delegate) { return std::make_shared<Question>(delegate); });
    auto context = std::make_shared<QueryContextClass>();
    context->initWithInstruction("a question");
    QueryContext::setQuestionMaker(nullptr);
    std::dynamic_pointer_cast<Question>(context->question())->setAnswer(answer);
    return context;
}

// An opaque grey PNG of that size.
inline foundation::Data pngOfSize(int width, int height)
{
    TemporaryDirectory folder;
    ui::Bitmap bitmap{width, height, std::vector<std::uint32_t>(std::size_t(width) * std::size_t(height), 0xff808080u)};
    bitmap.writePng(folder.file("picture.png"));
    std::ifstream file(folder.file("picture.png"), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A picture of that kind, present with a PNG of that size or, at zero
// width, still to be downloaded.
inline std::shared_ptr<Image> picture(int kind, int width, int height, std::string url = "http://pictures.test/p.png")
{
    auto image = std::make_shared<Image>();
    image->setResolution(kind);
    image->setImageURL(std::move(url));
    if (width > 0)
        image->setImage(pngOfSize(width, height));
    return image;
}

// The download of image ends with these bytes (none: it failed).
inline void arriveWith(Image& image, std::optional<foundation::Data> bytes)
{
    // The pending connection owns the image as its delegate until it ends.
    image.cancelDownload();
    image.setImage(std::move(bytes));
    if (image.delegate())
        image.delegate()->imageIsAvailable(image);
}

// The download of image ends: with a PNG of that size, or failed at zero width.
inline void arrive(Image& image, int width, int height)
{
    arriveWith(image, width > 0 ? std::optional<foundation::Data>(pngOfSize(width, height)) : std::nullopt);
}

// A network that never answers: a download stays pending until the test
// ends it with arrive(), and nothing leaves the machine.
class SilentTransport : public foundation::URLTransport {
public:
    std::shared_ptr<foundation::URLTransportTask> start(const foundation::URLRequest&,
                                                        std::shared_ptr<foundation::URLTransportClient>) override
    {
        return std::make_shared<PendingTask>();
    }

private:
    class PendingTask : public foundation::URLTransportTask {
    public:
        void cancel() override {}
    };
};

class CountingCell : public IContextDisplayViewLoadedDelegate {
public:
    void displayViewDidRefresh() override {}
    void finishedLoadingContext() override { ++loads; }
    void displayViewDidProvideInput(const foundation::Value&) override {}
    int loads = 0;
};

}  // namespace quorva::test
