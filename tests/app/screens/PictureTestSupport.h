#pragma once
// Picture downloads for the screen tests: a fake web on the tests' virtual
// clock and the bytes of a real small PNG to serve from it.

#include "Frameworks/foundation/FakeURLTransport.h"
#include "Frameworks/ui/Bitmap.h"
#include "tests/support/TemporaryDirectory.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace quorva::test {

// A width × height PNG, all one colour.
inline std::string pngBytes(int width = 4, int height = 3)
{
    ui::Bitmap bitmap{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), 0xff336699u)};
    TemporaryDirectory folder;
    const std::string path = folder.file("picture.png");
    bitmap.writePng(path);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Installs a fake transport for the test's life.
class FakeWeb {
public:
    FakeWeb() : previous_(foundation::URLTransport::setShared(transport)) {}
    ~FakeWeb() { foundation::URLTransport::setShared(previous_); }
    FakeWeb(const FakeWeb&) = delete;
    FakeWeb& operator=(const FakeWeb&) = delete;

    std::shared_ptr<foundation::FakeURLTransport> transport = std::make_shared<foundation::FakeURLTransport>();

private:
    std::shared_ptr<foundation::URLTransport> previous_;
};

}  // namespace quorva::test
