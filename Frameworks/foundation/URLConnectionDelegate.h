#pragma once
// What a URL connection tells its delegate, on the run loop it was scheduled
// on. Every message is optional.

#include "Frameworks/foundation/URLError.h"
#include "Frameworks/foundation/URLResponse.h"
#include "Frameworks/foundation/Value.h"

namespace foundation {

class URLConnection;

class URLConnectionDelegate {
public:
    virtual ~URLConnectionDelegate() = default;
    virtual void connectionDidReceiveResponse(URLConnection&, const URLResponse&) {}
    virtual void connectionDidReceiveData(URLConnection&, const Data&) {}
    virtual void connectionDidFinishLoading(URLConnection&) {}
    virtual void connectionDidFailWithError(URLConnection&, const URLError&) {}
};

}  // namespace foundation
