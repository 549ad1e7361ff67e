/*
 * Checks which view controller a context offers for its row on the screen. A table of contexts in
 * different states is run through viewControler(): date and time questions offer their picker,
 * questions with several candidates a selection list, and the others the generic actions. Call and
 * text requests are then tested with real lookups in a temporary address book, where the number of
 * matching contacts decides between list and generic actions.
 */
#include "app/dialog/CallContext.h"
#include "app/dialog/DateContext.h"
#include "app/dialog/RecepientContext.h"
#include "app/dialog/TextContext.h"
#include "app/dialog/TimeContext.h"
#include "app/dialog/TrackContext.h"

#include "tests/app/dialog/TemporaryAddressBook.h"
#include "tests/app/dialog/TestContexts.h"

#include <gtest/gtest.h>

#include <functional>

namespace quorva {
namespace {

// The least a media item needs to be listed. Every instance has the same title, so no test here
// may depend on titles to tell songs apart.
struct ListedSong final : IMediaItemCollection {
    std::optional<std::string> representativeItemTitle() const override { return "a song"; }
};

// A row offers a picker or a list only while the answer it asks for is missing.
TEST(ContextView, PickersAndListsOnlyWhileTheChoiceIsMissing)
{
    // Two people share a first name, so " anna" fits both while " anna lind" fits one. The book
    // lives for the whole test, since the requests at the end search it.
    const test::TemporaryAddressBook book{{{"Anna", "Berg", {"1"}}, {"Anna", "Lind", {"2"}}}};
    // These wrappers hold no person, which is enough because they only have to turn up in the
    // expected list.
    const auto anna = std::make_shared<ContactWrapper>(ContactWrapper::kPhoneNumbers);
    const auto otherAnna = std::make_shared<ContactWrapper>(ContactWrapper::kPhoneNumbers);
    const auto song = std::make_shared<ListedSong>();
    const auto otherSong = std::make_shared<ListedSong>();
    const ViewControllerChoice generic = ViewControllerChoice::genericActions();
    const ViewControllerChoice contactList = ViewControllerChoice::selectionList(ContactWrappers{anna, otherAnna},
                                                                                 ViewControllerChoice::kContactList);
    const ViewControllerChoice songList = ViewControllerChoice::selectionList(MediaItemCollections{song, otherSong},
                                                                              ViewControllerChoice::kMusicList);

    struct Case {
        const char* what;
        // A function and not a finished context, so each one is built when its case runs. The
        // lambdas capture the songs and contacts above by reference, and those outlive the table.
        std::function<std::shared_ptr<Context>()> make;
        ViewControllerChoice expected;
    };
    const Case cases[] = {
        {"a plain request", [] { return std::make_shared<test::AskingContext>(); }, generic},
        {"a date question", [] { return std::make_shared<DateContext>(); },
         {"DateContextViewController", "DateContextViewController"}},
        {"a date answered",
         [] {
             auto question = std::make_shared<DateContext>();
             // Which date is set does not matter; having one is what removes the picker.
             question->setDate(foundation::Date());
             return question;
         },
         generic},
        {"a time question", [] { return std::make_shared<TimeContext>(); },
         {"TimeContextViewController", "TimeContextViewController"}},
        {"songs to pick from",
         [&] {
             auto question = std::make_shared<TrackContext>();
             question->setSongsArray({song, otherSong});
             return question;
         },
         songList},
        {"one song found",
         [&] {
             auto question = std::make_shared<TrackContext>();
             // With a single song there is nothing to choose, so no list is offered even though no
             // song has been picked.
             question->setSongsArray({song});
             return question;
         },
         generic},
        {"a song picked",
         [&] {
             auto question = std::make_shared<TrackContext>();
             question->setSongsArray({song, otherSong});
             // Both candidates are still stored. The picked song alone turns the list off, so code
             // that sets it need not empty the array.
             question->setSongItem(song);
             return question;
         },
         generic},
        {"contacts to pick from",
         [&] {
             // Two candidates and no recipient yet give the contact list. The last case of the
             // table has no candidates and must show generic actions, not an empty list.
             auto question = std::make_shared<RecepientContext>(RecepientContext::kCall);
             question->setRecepientArray({anna, otherAnna});
             return question;
         },
         contactList},
        {"a contact picked",
         [&] {
             auto question = std::make_shared<RecepientContext>(RecepientContext::kCall);
             question->setRecepientArray({anna, otherAnna});
             question->setRecepient(anna);
             return question;
         },
         generic},
        {"nobody found to pick from", [] { return std::make_shared<RecepientContext>(RecepientContext::kText); },
         generic},
    };
    for (const Case& c : cases) {
        const ViewControllerChoice shown = c.make()->viewControler();
        // Compared on its own first, so that a failure prints a readable class name; the next
        // check covers the whole choice, including its data.
        EXPECT_EQ(shown.controllerClass, c.expected.controllerClass) << c.what;
        EXPECT_EQ(shown, c.expected) << c.what;
    }

    // A call or text request lists the contacts its words fit until one is chosen.
    for (const std::shared_ptr<Context>& request :
         {std::shared_ptr<Context>(std::make_shared<CallContext>()), std::shared_ptr<Context>(std::make_shared<TextContext>())}) {
        // The leading space is what remains in front of the name once a keyword has been cut from
        // the start of an utterance.
        request->initWithInstruction(" anna");
        const ViewControllerChoice shown = request->viewControler();
        EXPECT_EQ(shown.controllerClass, "SelectionListViewController") << request->myClass().name();
        EXPECT_EQ(shown.dataSourceArray.size(), 2u) << request->myClass().name();
        // The same request is initialised a second time, so the two earlier candidates must give
        // way to the single new match, which leaves nothing to list.
        request->initWithInstruction(" anna lind");
        EXPECT_EQ(request->viewControler(), generic) << request->myClass().name();
    }
}

}  // namespace
}  // namespace quorva
