/*
 * Makes a private folder the main bundle and fills it with the files a test asks for. The
 * destructor resets the bundle path, the device and the question classifier, all of which are
 * shared by the whole program.
 */
#include "tests/app/dialog/TemporaryBundle.h"

#include "app/dialog/ContextFactory.h"
#include "app/dialog/IDeviceCapabilities.h"
#include "Frameworks/foundation/Bundle.h"
#include "Frameworks/foundation/PropertyList.h"

#include <fstream>

namespace quorva::test {

TemporaryBundle::TemporaryBundle()
{
    foundation::Bundle::setMainBundlePath(folder_.path());
}

TemporaryBundle::~TemporaryBundle()
{
    // Goes back to the default path, not to an earlier one, so two of these cannot be nested.
    foundation::Bundle::setMainBundlePath(foundation::Bundle::defaultMainBundlePath());
    IDeviceCapabilities::install(nullptr);
    ContextFactory::setQuestionClassifier(nullptr);
}

void TemporaryBundle::writeList(std::string_view name, std::initializer_list<const char*> values) const
{
    foundation::Dictionary dictionary;
    int key = 0;
    // The keys count up from "0" and so keep the order: two values get "0" and "1".
    for (const char* value : values)
        dictionary.set(std::to_string(key++), value);
    writePlist(name, dictionary);
}

void TemporaryBundle::writePlist(std::string_view name, const foundation::Value& value) const
{
    writeFile(std::string(name) + ".plist", foundation::propertyListWrite(value));
}

void TemporaryBundle::writeFile(std::string_view fileName, std::string_view contents) const
{
    std::ofstream(folder_.file(fileName), std::ios::binary) << contents;
}

}  // namespace quorva::test
