/*
 * Maps the URL paths of a local httplib server to functions that build canned replies, and runs
 * that server on a background thread. The constructor installs the routes once, before a port is
 * known; start() binds, launches the accept loop and returns when it is running; stop() ends the
 * loop and joins the thread. A request passes the recording hook, then its route's handler, which
 * picks out parameters and hands the resulting FakeReply to send(). Handlers run on server
 * threads, so the request list sits behind a mutex and the login switch is atomic.
 */
#include "tools/fakeservices/FakeServices.h"

#include "tools/fakeservices/FakeActionReplies.h"
#include "tools/fakeservices/FakePictures.h"
#include "tools/fakeservices/FakePlaceReplies.h"
#include "tools/fakeservices/FakeServiceReplies.h"
#include "tools/fakeservices/FakeSpeechReplies.h"

#include <httplib.h>

namespace quorva::fakeservices {

namespace {

// Copies the reply into httplib's response, so the FakeReply may be a temporary, as it is in the
// handlers below.
void send(httplib::Response& response, const FakeReply& reply)
{
    response.status = reply.status;
    response.set_content(reply.body, reply.contentType.c_str());
}

}  // namespace

FakeServices::FakeServices() : server_(std::make_unique<httplib::Server>())
{
    // The routes can go in before the port is chosen because handlers that need the address call
    // baseURL() per request rather than keeping a copy.
    installRoutes();
}

FakeServices::~FakeServices()
{
    // A std::thread destroyed while joinable ends the process, and the handlers use this object's
    // members, so the listener must be joined before they go.
    stop();
}

bool FakeServices::start(int port)
{
    // When already listening, the call succeeds and the argument is ignored: start(8080) on a
    // server bound to 9000 leaves it on 9000.
    if (listener_.joinable())
        return true;
    // bind_to_port gives only a bool, so it is turned into the form bind_to_any_port uses: asking
    // for 8080 yields 8080 or -1. port_ is set before the thread exists, so handlers read a
    // settled value.
    port_ = port == 0 ? server_->bind_to_any_port("127.0.0.1") : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
    if (port_ <= 0) {
        port_ = 0;
        return false;
    }
    // The socket listens from here on: connections wait in its backlog until
    // the accept loop runs.
    listenerEnded_ = false;
    // The flag is cleared before the thread begins; clearing it afterwards could wipe out the mark
    // of a loop that had already ended, and the wait below would not finish.
    listener_ = std::thread([this] {
        server_->listen_after_bind();
        listenerEnded_ = true;
    });
    // stop() only reaches a server whose accept loop has begun.
    while (!server_->is_running()) {
        if (listenerEnded_) {
            // Left unjoined, the dead thread would stay joinable and the next start() would report
            // success without listening.
            listener_.join();
            port_ = 0;
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

// Does nothing when there is no listener, so an explicit call and the destructor's can both
// happen. port_ keeps its value, so baseURL() goes on naming the last port.
void FakeServices::stop()
{
    if (!listener_.joinable())
        return;
    // This makes listen_after_bind() return; joining first would wait on a loop that had not been
    // told to end.
    server_->stop();
    listener_.join();
}

// Until a start() has succeeded port_ is 0 and the URL ends in ":0", so ask for it afterwards.
std::string FakeServices::baseURL() const
{
    return "http://127.0.0.1:" + std::to_string(port_);
}

// Returns a copy made under the lock, so the caller can walk it while server threads add more.
std::vector<std::string> FakeServices::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

void FakeServices::record(const std::string& target)
{
    std::lock_guard lock(mutex_);
    requests_.push_back(target);
}

void FakeServices::installRoutes()
{
    // Every request is recorded as sent, before it is answered.
    server_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
        record(request.target);
        // Unhandled passes the request on to route matching; Handled would end it here without any
        // route's reply.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // An absent parameter reads as an empty string, so the reply functions cannot tell a missing
    // input from a blank one.
    server_->Get("/v2/query", [this](const httplib::Request& request, httplib::Response& response) {
        send(response, knowledgeReply(request.get_param_value("input"), baseURL()));
    });
    server_->Get("/ajax/services/search/images", [this](const httplib::Request&, httplib::Response& response) {
        send(response, imageSearchReply(baseURL()));
    });
    server_->Get("/pictures/caption.png", [](const httplib::Request& request, httplib::Response& response) {
        send(response, captionPictureReply(request.get_param_value("text")));
    });
    server_->Get("/direct_answer", [](const httplib::Request& request, httplib::Response& response) {
        send(response, directAnswerReply(request.get_param_value("question")));
    });
    server_->Get("/w/api.php", [](const httplib::Request& request, httplib::Response& response) {
        send(response, encyclopediaReply(request.get_param_value("search")));
    });
    server_->Get("/chatterbot/chatapi.php", [](const httplib::Request& request, httplib::Response& response) {
        // Only the presence of a key counts: an absent and an empty iphone_key both give false.
        send(response, chatReply(request.get_param_value("chat"), !request.get_param_value("iphone_key").empty()));
    });
    installActionRoutes();
    installSpeechRoutes();
    installPlaceRoutes();
}

// httplib matches a pattern against the whole path, so "/maps" below does not take
// "/maps/api/geocode/xml", whichever is installed first.
void FakeServices::installPlaceRoutes()
{
    server_->Get("/maps/api/place/search/json", [this](const httplib::Request& request, httplib::Response& response) {
        send(response, placeSearchReply(request.get_param_value("location"), !request.get_param_value("key").empty(),
                                        baseURL()));
    });
    server_->Get("/maps/api/place/details/json", [this](const httplib::Request& request, httplib::Response& response) {
        send(response, placeDetailReply(request.get_param_value("reference"), !request.get_param_value("key").empty(),
                                        baseURL()));
    });
    // matches[1] is the text caught by the parentheses: one path segment, possibly empty, since
    // [^/]* stops at a slash.
    server_->Get("/api/mobex/1.1/map/([^/]*)", [this](const httplib::Request& request, httplib::Response& response) {
        send(response, travelGuideReply(request.matches[1], !request.get_param_value("key").empty(), baseURL()));
    });
    server_->Get("/api/mobex/1.1/location/([^/]*)",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     send(response, travelGuideDetailReply(request.matches[1], !request.get_param_value("key").empty(),
                                                           baseURL()));
                 });
    server_->Get("/v2/search", [this](const httplib::Request& request, httplib::Response& response) {
        // The Authorization header is passed whole, where the routes above pass only whether a key
        // was given.
        send(response, localSearchReply(request.get_param_value("ll"), request.get_header_value("Authorization"),
                                        baseURL()));
    });
    server_->Get("/maps/api/geocode/xml",
                 [](const httplib::Request&, httplib::Response& response) { send(response, geocodingReply()); });
    server_->Get("/ig/api",
                 [](const httplib::Request&, httplib::Response& response) { send(response, movieShowtimesReply()); });
    server_->Get("/maps", [](const httplib::Request& request, httplib::Response& response) {
        send(response, directionsReply(request.get_param_value("saddr"), request.get_param_value("daddr")));
    });
    server_->Get("/pictures/places/([a-z-]+)\\.png", [](const httplib::Request& request, httplib::Response& response) {
        send(response, placePictureReply(request.matches[1], 90));
    });
    // [lt] sits outside the parentheses, so matches[1] is the picture's name and both prefixes
    // give the same reply for it.
    server_->Get("/pictures/photo-[lt]/([a-z-]+)\\.png",
                 [](const httplib::Request& request, httplib::Response& response) {
                     send(response, placePictureReply(request.matches[1], 150));
                 });
    server_->Get("/pictures/rating/([0-9])\\.png", [](const httplib::Request& request, httplib::Response& response) {
        // The pattern admits exactly one digit, so std::stoi has a number to read and cannot
        // overflow.
        send(response, ratingPictureReply(std::stoi(request.matches[1])));
    });
}

void FakeServices::installActionRoutes()
{
    server_->Get("/search", [](const httplib::Request& request, httplib::Response& response) {
        send(response, webSearchPage(request.get_param_value("q")));
    });
    // Unlike [^/]*, .* also takes slashes, so a title containing one arrives whole.
    server_->Get("/wiki/(.*)", [](const httplib::Request& request, httplib::Response& response) {
        send(response, articlePage(request.matches[1]));
    });
    server_->Get("/results", [](const httplib::Request& request, httplib::Response& response) {
        send(response, videoResultsPage(request.get_param_value("search_query")));
    });
    server_->Get("/", [](const httplib::Request&, httplib::Response& response) { send(response, storePage()); });
    server_->Get("/feeds/api/videos", [this](const httplib::Request& request, httplib::Response& response) {
        send(response, videoFeedReply(request.get_param_value("q"), baseURL()));
    });
    server_->Get("/dialog/oauth", [this](const httplib::Request&, httplib::Response& response) {
        // The flag is read on each request, so setLoginApproved() takes effect on a running
        // server.
        send(response, loginReply(loginApproved_));
    });
    // httplib puts the fields of a URL-encoded form body among the parameters, so message can be
    // read like a query parameter.
    server_->Post("/me/feed", [](const httplib::Request& request, httplib::Response& response) {
        send(response, wallPostReply(request.get_header_value("Authorization"), request.get_param_value("message")));
    });
    server_->Get("/language/translate/v2", [](const httplib::Request& request, httplib::Response& response) {
        send(response, translationReply(request.get_param_value("q"), request.get_param_value("target"),
                                        !request.get_param_value("key").empty()));
    });
}

void FakeServices::installSpeechRoutes()
{
    server_->Post("/speech-api/v2/recognize", [](const httplib::Request& request, httplib::Response& response) {
        // The body is the raw Speex upload. The key's text is passed on and the refusal left to
        // the reply function; version 1 below takes no key.
        send(response, recognitionReplyV2(request.body, request.get_param_value("key")));
    });
    server_->Post("/speech-api/v1/recognize", [](const httplib::Request& request, httplib::Response& response) {
        send(response, recognitionReplyV1(request.body));
    });
    server_->Get("/speech/", [](const httplib::Request&, httplib::Response& response) { send(response, speechKeyReply()); });
    server_->Get("/translate_tts", [](const httplib::Request& request, httplib::Response& response) {
        send(response, textToSpeechReply(request.get_param_value("q"), request.get_param_value("tl")));
    });
    // Both voices end in the same function and differ in their parameter names: q and tl above,
    // text and language here.
    server_->Get("/V2/Http.svc/Speak", [](const httplib::Request& request, httplib::Response& response) {
        send(response, textToSpeechReply(request.get_param_value("text"), request.get_param_value("language")));
    });
}

}  // namespace quorva::fakeservices
