#pragma once
// Answers a movie question with the movies playing in the device's town:
// the geocoder names the town as soon as the provider is made, and the movie
// request goes out once both the question and the town are known, whichever
// comes last. The one report is a MovieAnswer with code 8, or nothing with
// code 8 when the town or the movies could not be fetched.
//
// Make it with std::make_shared: it keeps itself alive while it reports.

#include "app/answers/IDataProviderDelegate.h"
#include "app/answers/ZandrelGeocoder.h"

#include <memory>
#include <optional>
#include <string>

namespace quorva {

class Answer;

class GoogleNearestMovieParser final : public IDataProviderDelegate,
                                       public ZandrelGeocoderDelegate,
                                       public foundation::XMLParserDelegate,
                                       public std::enable_shared_from_this<GoogleNearestMovieParser> {
public:
    explicit GoogleNearestMovieParser(const std::optional<location::Location>& location);
    GoogleNearestMovieParser(const GoogleNearestMovieParser&) = delete;
    GoogleNearestMovieParser& operator=(const GoogleNearestMovieParser&) = delete;

    void askQuestion(const std::string& question) override;
    IQuestionParserDelegate* delegate() const override { return delegate_; }
    void setDelegate(IQuestionParserDelegate* delegate) override { delegate_ = delegate; }
    bool desperateAnswer() const override { return desperateAnswer_; }
    void setDesperateAnswer(bool desperate) override { desperateAnswer_ = desperate; }

    void didFindLocation(const std::optional<std::string>& address) override;
    // The town, escaped for the movie request; nothing until the geocoder
    // has answered, and after it failed.
    const std::optional<std::string>& locationString() const { return locationString_; }

    void parserDidStartElementNamespaceURIQualifiedNameAttributes(foundation::XMLParser& parser,
                                                                  const std::string& elementName,
                                                                  const std::string& namespaceURI,
                                                                  const std::string& qualifiedName,
                                                                  const foundation::Dictionary& attributes) override;
    void parserDidEndElementNamespaceURIQualifiedName(foundation::XMLParser& parser, const std::string& elementName,
                                                      const std::string& namespaceURI,
                                                      const std::string& qualifiedName) override;

private:
    void initiateRequest();
    void connectionDidFinish(const std::optional<foundation::Data>& body);
    void report(const std::shared_ptr<Answer>& answer);

    IQuestionParserDelegate* delegate_ = nullptr;
    bool desperateAnswer_ = false;
    std::optional<std::string> locationString_;
    std::optional<std::string> queryString_;
    std::unique_ptr<foundation::WebServiceRequest> connection_;
    foundation::Array movies_;
    foundation::Dictionary holdingDict_;
    bool insideMovie_ = false;
    // Made last: its request may only answer once everything else exists.
    std::unique_ptr<ZandrelGeocoder> geocoder_;
};

}  // namespace quorva
