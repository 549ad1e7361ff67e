#pragma once
// What the social network's client reports: to the one that asked for a login
// and to the one that sent a graph request. Reports arrive on the main run
// loop, never from inside the call that started the work.

#include "Frameworks/foundation/Value.h"

#include <string>

namespace social {

class SessionDelegate {
public:
    virtual ~SessionDelegate() = default;
    virtual void didLogin() = 0;
    // cancelled: the user refused the login dialog (rather than it failing).
    virtual void didNotLogin(bool cancelled) = 0;
    virtual void didLogout() {}
};

struct GraphError {
    std::string description;
    // The network refused the access token: the session is over.
    bool authenticationFailed = false;
};

class RequestDelegate {
public:
    virtual ~RequestDelegate() = default;
    // result: the parsed JSON reply.
    virtual void requestDidLoad(const foundation::Value& result) = 0;
    virtual void requestDidFailWithError(const GraphError& error) = 0;
};

}  // namespace social
