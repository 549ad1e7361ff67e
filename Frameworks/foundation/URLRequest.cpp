/*
 * Builds a GET request that carries no header fields or body until setters add them.
 */
#include "Frameworks/foundation/URLRequest.h"

namespace foundation {

URLRequest::URLRequest(std::string url, URLRequestCachePolicy cachePolicy, TimeInterval timeoutInterval)
    : url_(std::move(url)), cachePolicy_(cachePolicy), timeoutInterval_(timeoutInterval) {}

}  // namespace foundation
