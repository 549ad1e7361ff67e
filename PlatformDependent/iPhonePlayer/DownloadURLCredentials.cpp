#include "PlatformDependent/iPhonePlayer/DownloadURLCredentials.h"

#include <algorithm>
#include <cstddef>

namespace
{
constexpr std::size_t kMaximumFieldLength = 255;
}

DownloadURLCredentials TakeCredentialsFromURL(std::string& url)
{
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return {};
    const std::size_t authorityStart = schemeEnd + 3;
    const std::size_t authorityEnd = url.find_first_of("/?#", authorityStart);
    const std::size_t at = url.find('@');
    if (at == std::string::npos || at < authorityStart || at >= authorityEnd)
        return {};
    const std::string userInformation = url.substr(authorityStart, at - authorityStart);
    const std::size_t colon = userInformation.find(':');
    if (colon == std::string::npos)
        return {};

    DownloadURLCredentials credentials;
    // An empty user name matches nothing, and neither field is read then.
    if (colon > 0)
    {
        credentials.user = userInformation.substr(0, std::min(colon, kMaximumFieldLength));
        if (colon <= kMaximumFieldLength)
            credentials.password = userInformation.substr(colon + 1, kMaximumFieldLength);
    }
    url.erase(authorityStart, at + 1 - authorityStart);
    return credentials;
}
