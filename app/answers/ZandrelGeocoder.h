#pragma once
// Turns a position into the formatted address of the town it lies in: asks
// the geocoding service at once, then reports the address of the last
// result whose types include "locality", else of the last one whose types
// include "country", else nothing. A failed connection, a status other than
// "OK" or a reply that is no XML (unless its status was already read as
// "OK") reports nothing as well: the delegate always hears once.
//
// Dropping the geocoder cancels the request.

#include "Frameworks/foundation/Value.h"
#include "Frameworks/foundation/WebServiceRequest.h"
#include "Frameworks/foundation/XMLParserDelegate.h"
#include "Frameworks/location/Location.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorva {

class ZandrelGeocoderDelegate {
public:
    virtual ~ZandrelGeocoderDelegate() = default;
    virtual void didFindLocation(const std::optional<std::string>& address) = 0;
};

class ZandrelGeocoder final : public foundation::XMLParserDelegate {
public:
    // Sends the request for location (0,0 without one). delegate is not retained.
    ZandrelGeocoder(ZandrelGeocoderDelegate* delegate, const std::optional<location::Location>& location);

    ZandrelGeocoderDelegate* delegate() const { return delegate_; }
    // The types of the result being read, joined with ",".
    std::string combineTypes() const;
    bool doesTypeArrayHasString(const std::string& type) const;
    const foundation::Dictionary& resultDict() const { return resultDict_; }

    void parserDidStartElementNamespaceURIQualifiedNameAttributes(foundation::XMLParser& parser,
                                                                  const std::string& elementName,
                                                                  const std::string& namespaceURI,
                                                                  const std::string& qualifiedName,
                                                                  const foundation::Dictionary& attributes) override;
    void parserDidEndElementNamespaceURIQualifiedName(foundation::XMLParser& parser, const std::string& elementName,
                                                      const std::string& namespaceURI,
                                                      const std::string& qualifiedName) override;
    void parserFoundCharacters(foundation::XMLParser& parser, const std::string& characters) override;

private:
    void connectionDidFinish(const std::optional<foundation::Data>& body);
    void informDelegate();

    ZandrelGeocoderDelegate* delegate_;
    std::unique_ptr<foundation::WebServiceRequest> connection_;
    std::string status_;
    std::string type_;
    std::string fADDR_;
    std::vector<std::string> typeArray_;
    foundation::Dictionary resultDict_;
    bool insideStatus_ = false;
    bool insideType_ = false;
    bool insideFA_ = false;
};

}  // namespace quorva
