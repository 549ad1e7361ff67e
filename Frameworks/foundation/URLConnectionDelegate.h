#pragma once
// What a URL connection tells its delegate, on the run loop it was scheduled
// on. Every message is optional.

#include "Frameworks/foundation/URLAuthenticationChallenge.h"
#include "Frameworks/foundation/URLError.h"
#include "Frameworks/foundation/URLResponse.h"
#include "Frameworks/foundation/Value.h"

namespace foundation {

class URLConnection;

class URLConnectionDelegate {
public:
    virtual ~URLConnectionDelegate() = default;
    // A delegate that answers false (the default) is not asked: the
    // connection goes on without a credential.
    virtual bool connectionCanAuthenticateAgainstProtectionSpace(URLConnection&, const URLProtectionSpace&)
    {
        return false;
    }
    // Must answer through the challenge's sender, now or later; the reply waits for it.
    virtual void connectionDidReceiveAuthenticationChallenge(URLConnection&, const URLAuthenticationChallenge& challenge)
    {
        challenge.sender().continueWithoutCredentialForAuthenticationChallenge();
    }
    virtual void connectionDidReceiveResponse(URLConnection&, const URLResponse&) {}
    virtual void connectionDidReceiveData(URLConnection&, const Data&) {}
    virtual void connectionDidFinishLoading(URLConnection&) {}
    virtual void connectionDidFailWithError(URLConnection&, const URLError&) {}
};

}  // namespace foundation
