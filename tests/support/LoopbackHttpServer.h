#pragma once
// A small HTTP server on 127.0.0.1 with a port the system picks, for tests
// that need a real socket. The test registers replies by method and path;
// everything else gets 404. Requests are recorded.
//
// A reply can be plain, sent in chunks (chunked transfer encoding, or under
// a Content-Length, each chunk written on its own), held back for a while to
// make the client time out (stop() cuts such waits short, so a test never
// waits for them), or kept behind Basic credentials.
//
// With Security::SelfSignedTLS the server speaks https with a certificate no
// client trusts, for tests that show certificates are verified.

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace quorva::testing {

class SelfSignedCertificate;

class LoopbackHttpServer {
public:
    enum class Security { Plain, SelfSignedTLS };

    struct Reply {
        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        std::vector<std::string> chunks;  // when set, sent chunked instead of body
        bool chunksWithLength = false;    // the chunks sent one by one under a Content-Length instead
        // "user:password": until a request carries them as Basic credentials
        // it gets 401 with a Basic challenge (realm "quorva") and "unauthorized".
        std::string basicCredentials;
        double delaySeconds = 0;          // held back this long before anything is sent
        std::string contentType = "text/plain";

        static Reply withBody(std::string body, int status = 200, double delaySeconds = 0);
    };

    // A part of a multipart form body, as the server's own parser reads it.
    struct FormPart {
        std::string name;
        std::string filename;
        std::string contentType;
        std::string content;
    };

    struct RecordedRequest {
        std::string method;
        std::string target;  // path and query as sent
        std::multimap<std::string, std::string> headers;
        std::string body;
        std::vector<FormPart> formParts;  // in the order of their names
    };

    explicit LoopbackHttpServer(Security security = Security::Plain);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void route(const std::string& method, const std::string& path, Reply reply);

    // Listening once start() returns.
    void start();
    void stop();

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" (https with TLS) followed by pathAndQuery.
    std::string url(const std::string& pathAndQuery) const;
    std::vector<RecordedRequest> requests() const;

private:
    void answer(const httplib::Request& request, httplib::Response& response);
    bool holdBack(double seconds);

    std::unique_ptr<SelfSignedCertificate> certificate_;
    std::unique_ptr<httplib::Server> server_;
    std::thread listener_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable stopping_;
    bool stopRequested_ = false;
    std::map<std::pair<std::string, std::string>, Reply> routes_;
    std::vector<RecordedRequest> requests_;
};

}  // namespace quorva::testing
