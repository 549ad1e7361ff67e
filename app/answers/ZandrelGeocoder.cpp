/*
 * Looks up the address of one position and collects the XML reply through the parser's callbacks.
 * The constructor starts the request; connectionDidFinish parses the body with this object as
 * delegate, and status_ then decides between informDelegate and an empty report. Flags opened by
 * start tags route the characters into buffers, and end tags move finished types and addresses
 * into typeArray_ and resultDict_. An object serves a single request, since status_ and
 * resultDict_ are not reset.
 */
#include "app/answers/ZandrelGeocoder.h"

#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/XMLParser.h"

#include <algorithm>

namespace quorva {

ZandrelGeocoder::ZandrelGeocoder(ZandrelGeocoderDelegate* delegate, const std::optional<location::Location>& location)
    : delegate_(delegate) {
    const location::Location position = location.value_or(location::Location{});
    // Coordinates are written with six decimals: latitude 51.5 and longitude -0.12 give
    // "latlng=51.500000,-0.120000".
    connection_ = foundation::WebServiceRequest::start(
        foundation::DeploymentSettings::current()->serviceURL(
            foundation::DeploymentSettings::kGeocoding,
            foundation::formatString("/maps/api/geocode/xml?latlng=%f,%f&sensor=true", position.latitude,
                                     position.longitude)),
        [this](std::optional<foundation::Data> body) { connectionDidFinish(body); });
}

void ZandrelGeocoder::connectionDidFinish(const std::optional<foundation::Data>& body) {
    // Without a body status_ stays empty, so the test below fails and the delegate is told nothing
    // was found.
    if (body) {
        foundation::XMLParser parser(*body);
        parser.setDelegate(this);
        parser.parse();
    }
    if (status_ == "OK") {
        informDelegate();
    } else if (delegate_) {
        delegate_->didFindLocation(std::nullopt);
    }
}

void ZandrelGeocoder::informDelegate() {
    std::optional<std::string> locality;
    std::optional<std::string> country;
    // The whole dictionary is walked, and a later match overwrites an earlier one. Given the keys
    // "locality,political" and "country,political", the first one's address is reported; the
    // country only counts when no locality was met.
    for (const auto& [types, address] : resultDict_) {
        if (types.find("locality") != std::string::npos) locality = address.stringOr();
        if (types.find("country") != std::string::npos) country = address.stringOr();
    }
    if (delegate_) delegate_->didFindLocation(locality ? locality : country);
}

std::string ZandrelGeocoder::combineTypes() const {
    std::string joined;
    for (const std::string& type : typeArray_) joined += (joined.empty() ? "" : ",") + type;
    return joined;
}

// Compares whole entries, unlike informDelegate, which searches for text within the joined key.
bool ZandrelGeocoder::doesTypeArrayHasString(const std::string& type) const {
    return std::find(typeArray_.begin(), typeArray_.end(), type) != typeArray_.end();
}

void ZandrelGeocoder::parserDidStartElementNamespaceURIQualifiedNameAttributes(foundation::XMLParser&,
                                                                               const std::string& elementName,
                                                                               const std::string&, const std::string&,
                                                                               const foundation::Dictionary&) {
    if (elementName == "status") {
        insideStatus_ = true;
    } else if (elementName == "result") {
        // Without this, the types of the previous result would end up in the key of the next one.
        typeArray_.clear();
    } else if (elementName == "type") {
        insideType_ = true;
        type_.clear();
    } else if (elementName == "formatted_address") {
        insideFA_ = true;
        fADDR_.clear();
    }
}

// The parser may deliver one element's text in several pieces, so they are appended. Text outside
// the three elements meets no open flag and is dropped.
void ZandrelGeocoder::parserFoundCharacters(foundation::XMLParser&, const std::string& characters) {
    if (insideStatus_) status_ += characters;
    if (insideType_) type_ += characters;
    if (insideFA_) fADDR_ += characters;
}

void ZandrelGeocoder::parserDidEndElementNamespaceURIQualifiedName(foundation::XMLParser&,
                                                                   const std::string& elementName, const std::string&,
                                                                   const std::string&) {
    if (elementName == "status") {
        insideStatus_ = false;
    } else if (elementName == "type") {
        insideType_ = false;
        typeArray_.push_back(type_);
    } else if (elementName == "formatted_address") {
        insideFA_ = false;
        // The key is built from the types read so far, so those that follow the address within a
        // result do not count. Results with the same types share a key, which keeps the later
        // address.
        resultDict_.set(combineTypes(), fADDR_);
    }
}

}  // namespace quorva
