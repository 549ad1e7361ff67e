/*
 * Feeds small KML texts to the parser and checks which map lines come out. A document is produced
 * for well-formed XML even if it holds no line, and nullopt stands for input that cannot be
 * parsed.
 */
#include "Frameworks/location/KMLDocument.h"

#include <gtest/gtest.h>

namespace location {
namespace {

foundation::Data kmlBytes(const std::string& text) { return foundation::Data(text.begin(), text.end()); }

// KML writes longitude first and an optional altitude last, while the expected points are latitude
// first: "-122.08,37.42,0" becomes {37.42, -122.08}. The word "bad" is skipped without ending the
// line, so four entries give three points. A LineString is found inside a GeometryCollection too,
// takes its placemark's name or an empty one, and is kept even with a single point.
TEST(KMLDocumentTests, EveryPlacemarkLineBecomesAnOverlayInOrder) {
    const std::optional<KMLDocument> document = KMLDocument::parse(kmlBytes(R"(<?xml version="1.0"?>
        <kml xmlns="http://earth.google.com/kml/2.0"><Document>
          <Placemark><name>Start</name><Point><coordinates>-122.08,37.42,0</coordinates></Point></Placemark>
          <Placemark><name>Route</name><GeometryCollection><LineString><coordinates>
            -122.08,37.42,0 -122.05,37.40
            bad -122.03,37.39,0
          </coordinates></LineString></GeometryCollection></Placemark>
          <Placemark><LineString><coordinates>1,2</coordinates></LineString></Placemark>
        </Document></kml>)"));
    ASSERT_TRUE(document);
    const std::vector<MapPolyline> expected{
        {"Route", {{37.42, -122.08}, {37.40, -122.05}, {37.39, -122.03}}},
        {"", {{2, 1}}},
    };
    EXPECT_EQ(document->overlays(), expected);
}

TEST(KMLDocumentTests, NoLineGivesNoOverlayAndBrokenXmlNoDocument) {
    const std::optional<KMLDocument> points = KMLDocument::parse(
        kmlBytes("<kml><Placemark><Point><coordinates>1,2</coordinates></Point></Placemark></kml>"));
    ASSERT_TRUE(points);
    EXPECT_TRUE(points->overlays().empty());
    EXPECT_FALSE(KMLDocument::parse(kmlBytes("<kml><Placemark>")));
    EXPECT_FALSE(KMLDocument::parse(kmlBytes("")));
}

}  // namespace
}  // namespace location
