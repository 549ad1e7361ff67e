/*
 * Reads a small music catalogue from JSON text or a file and checks which items queries pick from
 * it. The library is built first and handed to a query, which filters the items by its predicates
 * and answers them singly or as collections. Unusable input is skipped or gives an empty library.
 */
#include "Frameworks/media/MediaLibrary.h"
#include "Frameworks/media/MediaQuery.h"

#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

namespace media {
namespace {

// Five entries give four items, because the bare string is skipped. The second argument is the
// folder that relative file names are resolved against.
std::shared_ptr<const MediaLibrary> sampleLibrary()
{
    return MediaLibrary::createFromJSON(R"({"items": [
        {"title": "Yellow", "artist": "Coldplay", "album": "Parachutes", "file": "yellow.wav"},
        {"title": "Halo", "artist": "Beyoncé", "album": "I Am... Sasha Fierce", "file": "/music/halo.mp3"},
        "not an item",
        {"title": "Parachutes", "artist": "Coldplay", "album": "Parachutes"},
        {"artist": "Nobody"}
    ]})",
                                        "/home/me/music");
}

TEST(MediaLibrary, ReadsTheCatalogueAndResolvesFilesFromItsFolder)
{
    const auto library = sampleLibrary();
    ASSERT_EQ(library->items().size(), 4u);
    // A relative name is joined to the folder, an absolute one is kept, and an absent key leaves
    // the optional empty. The skipped string takes no index, so the third item is "Parachutes".
    EXPECT_EQ(library->items()[0].assetPath, "/home/me/music/yellow.wav");
    EXPECT_EQ(library->items()[1].assetPath, "/music/halo.mp3");
    EXPECT_EQ(library->items()[2].assetPath, std::nullopt);
    EXPECT_EQ(library->items()[3].title, std::nullopt);

    quorva::test::TemporaryDirectory folder;
    EXPECT_TRUE(MediaLibrary::createFromFile(folder.file("none.json"))->items().empty());
    std::ofstream(folder.file("broken.json")) << "[1, 2";
    EXPECT_TRUE(MediaLibrary::createFromFile(folder.file("broken.json"))->items().empty());
}

TEST(MediaQuery, ContainsIgnoresCaseAndDiacriticsOneCollectionPerItem)
{
    struct Case {
        MediaItemProperty property;
        const char* text;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {MediaItemProperty::Artist, "coldplay", {"Yellow", "Parachutes"}},
        {MediaItemProperty::Artist, "BEYONCE", {"Halo"}},
        {MediaItemProperty::AlbumTitle, "parachute", {"Yellow", "Parachutes"}},
        {MediaItemProperty::Title, "ell", {"Yellow"}},
        {MediaItemProperty::Title, "nothing like this", {}},
    };
    for (const Case& c : cases) {
        MediaQuery query(sampleLibrary());
        query.addFilterPredicate({c.text, c.property, PredicateComparison::Contains});
        std::vector<std::string> titles;
        // Both Coldplay songs share an album and still come as two collections of one item each.
        // Titles are compared in order, so matches must keep the catalogue's order.
        for (const MediaItemCollectionRef& collection : query.collections()) {
            EXPECT_EQ(collection->count(), 1u);
            titles.push_back(collection->representativeItem()->title.value_or("?"));
        }
        EXPECT_EQ(titles, c.titles) << c.text;
    }
    MediaQuery exact(sampleLibrary());
    // EqualTo ignores case as well: "yellow" finds "Yellow".
    exact.addFilterPredicate({"yellow", MediaItemProperty::Title, PredicateComparison::EqualTo});
    EXPECT_EQ(exact.items().size(), 1u);
}

}  // namespace
}  // namespace media
