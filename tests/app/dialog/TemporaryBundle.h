#pragma once
// A main bundle made for one test: plists and files written into a private
// folder, which is the main bundle until the test ends. The device goes back
// to the unknown default at the end too, so tests never leak settings.

#include "tests/support/TemporaryDirectory.h"
#include "Frameworks/foundation/Value.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace quorva::test {

class TemporaryBundle {
public:
    TemporaryBundle();
    ~TemporaryBundle();

    // "<name>.plist" holding a dictionary whose values are the strings, in order.
    void writeList(std::string_view name, std::initializer_list<const char*> values) const;
    void writePlist(std::string_view name, const foundation::Value& value) const;
    void writeFile(std::string_view fileName, std::string_view contents) const;
    const std::string& path() const { return folder_.path(); }

private:
    TemporaryDirectory folder_;
};

}  // namespace quorva::test
