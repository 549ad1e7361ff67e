/*
 * Collects the line strings of a KML text as named polylines while an XML parser reports its tags
 * and characters. Start tags set the reader's flags, characters gather in one buffer, and end tags
 * turn that buffer into a name or a list of points. A placemark's lines are held back until its
 * end tag, because its name may come after them in the text.
 */
#include "Frameworks/location/KMLDocument.h"

#include "Frameworks/foundation/XMLParser.h"

#include <cstdlib>
#include <sstream>

namespace location {

namespace {

// KML writes "longitude,latitude[,altitude]" tuples separated by white space;
// a tuple that is not two numbers is skipped.
std::vector<Location> kmlCoordinates(const std::string& text) {
    std::vector<Location> points;
    std::istringstream tuples(text);
    std::string tuple;
    while (tuples >> tuple) {
        const char* start = tuple.c_str();
        char* end = nullptr;
        const double longitude = std::strtod(start, &end);
        // For "8.5,47.4,400" the first number ends at a comma and the second, 47.4, at the next;
        // the altitude is left unread.
        if (end == start || *end != ',') continue;
        const char* latitudeStart = end + 1;
        const double latitude = std::strtod(latitudeStart, &end);
        if (end == latitudeStart || (*end != '\0' && *end != ',')) continue;
        // KML gives longitude first and Location latitude first, so the two swap places here.
        points.push_back({latitude, longitude});
    }
    return points;
}

}  // namespace

class KMLDocument::Reader final : public foundation::XMLParserDelegate {
public:
    explicit Reader(KMLDocument& document) : document_(document) {}

    void parserDidStartElementNamespaceURIQualifiedNameAttributes(foundation::XMLParser&, const std::string& element,
                                                                  const std::string&, const std::string&,
                                                                  const foundation::Dictionary&) override {
        if (element == "Placemark") {
            insidePlacemark_ = true;
            name_.clear();
            lines_.clear();
        } else if (element == "LineString" && insidePlacemark_) {
            insideLineString_ = true;
        }
        // Each tag starts the buffer afresh, so white space between tags does not end up in a
        // name.
        text_.clear();
    }

    void parserFoundCharacters(foundation::XMLParser&, const std::string& characters) override { text_ += characters; }

    void parserDidEndElementNamespaceURIQualifiedName(foundation::XMLParser&, const std::string& element,
                                                      const std::string&, const std::string&) override {
        // A name nested in the line string must not replace the placemark's own.
        if (element == "name" && insidePlacemark_ && !insideLineString_) {
            name_ = text_;
        } else if (element == "coordinates" && insideLineString_) {
            lines_.push_back(kmlCoordinates(text_));
        } else if (element == "LineString") {
            insideLineString_ = false;
        } else if (element == "Placemark") {
            insidePlacemark_ = false;
            // A placemark with several lines gives several overlays of the same name. The emptied
            // lists stay in lines_ until the next placemark clears it.
            for (std::vector<Location>& points : lines_) document_.overlays_.push_back({name_, std::move(points)});
        }
        text_.clear();
    }

private:
    KMLDocument& document_;
    bool insidePlacemark_ = false;
    bool insideLineString_ = false;
    std::string name_;
    std::string text_;
    std::vector<std::vector<Location>> lines_;
};

std::optional<KMLDocument> KMLDocument::parse(const foundation::Data& data) {
    KMLDocument document;
    Reader reader(document);
    foundation::XMLParser parser(data);
    parser.setDelegate(&reader);
    // A failure part-way also discards the overlays gathered up to then.
    if (!parser.parse()) return std::nullopt;
    return document;
}

}  // namespace location
