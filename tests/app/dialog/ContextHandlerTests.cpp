/*
 * Feeds input to a ContextHandler and checks the exact order of events that follows. Input either
 * starts a request, which puts a main context and its follow-up on the context stack, or goes to
 * the follow-up already waiting there. The events land in one shared log, so the order between
 * contexts and screen notices is checked as well. Tests that begin with a pending request clear
 * the log first and see just what their own input causes.
 */
#include "app/dialog/ContextHandler.h"

#include "app/dialog/ConfirmationContext.h"
#include "tests/app/dialog/TemporaryBundle.h"
#include "tests/app/dialog/TestContexts.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

using Events = std::vector<std::string>;

// Three classes are listed: AskingContext and MusicContext answer to keywords, and QueryContext
// has no keyword list here. AskingContext always brings a follow-up, which most tests need as
// their starting point.
class ContextHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::registerTestContexts();
        bundle.writeList("Contexts", {"AskingContext", "MusicContext", "QueryContext"});
        bundle.writeList("AskingContext", {"ask me"});
        bundle.writeList("MusicContext", {"music"});
        // The delegate is passed by address and stays owned by the fixture.
        handler->setDelegate(&delegate);
        test::events().clear();
    }

    // Starts a request whose follow-up now waits for the user.
    void startAskingRequest()
    {
        handler->provideInput("ask me something");
        // The two entries are the main context and its follow-up. A failed ASSERT leaves this
        // helper only; the calling test still runs on.
        ASSERT_EQ(handler->contextStack()->count(), 2u);
        test::events().clear();
    }

    test::TemporaryBundle bundle;
    // Held by shared_ptr because contexts hand the handler back through contextHandler(), which a
    // test compares with this pointer.
    std::shared_ptr<ContextHandler> handler = std::make_shared<ContextHandler>();
    test::RecordingDelegate delegate;
};

TEST_F(ContextHandlerTest, NewRequestIsChosenPushedAndAsksItsFollowUp)
{
    // The keyword is cut out whatever its case, and the spaces on both sides remain, hence the
    // double space in the expected instruction. The instruction is set before the screen hears of
    // the main context, and the question comes last.
    handler->provideInput("please ASK ME something");
    EXPECT_EQ(test::events(), (Events{
                                  "AskingContext instruction 'please  something'",
                                  "main context AskingContext",
                                  "follow-up AnswerFollowUp asks 'Which answer?' and needs input",
                              }));
    EXPECT_EQ(handler->currentSubContext()->myClass().name(), "AnswerFollowUp");
    EXPECT_EQ(delegate.mainContext->contextHandler(), handler);
}

TEST_F(ContextHandlerTest, AnswerToTheFollowUpCompletesTheRequest)
{
    startAskingRequest();
    handler->provideInput("answer 42");
    // AskingContext is cancelled on success too, so that event does not show that the user gave
    // up. The last line does: "finished" here, "ended unfinished" after a cancel word.
    EXPECT_EQ(test::events(), (Events{
                                  "AnswerFollowUp executes answer 42",
                                  "AskingContext cancelled",
                                  "finished 'Done with answer 42' spoken",
                              }));
    EXPECT_EQ(handler->contextStack()->count(), 0u);
}

TEST_F(ContextHandlerTest, CancelWordsEndThePendingRequest)
{
    // Cancel words are found in any case and inside longer text: "quite good" ends the request
    // because it contains "quit".
    for (const char* words : {"Cancel", "please STOP", "quite good"}) {
        SCOPED_TRACE(words);
        startAskingRequest();
        handler->provideInput(words);
        // The follow-up never executes the words, so the cancel check comes before the answer is
        // handed over.
        EXPECT_EQ(test::events(), (Events{
                                      "AskingContext cancelled",
                                      "AnswerFollowUp cancelled",
                                      "ended unfinished 'Action cancelled.' spoken",
                                  }));
        // The stack must be empty again, or the next round would not find exactly two entries
        // after starting its request.
        EXPECT_EQ(handler->contextStack()->count(), 0u);
    }
}

TEST_F(ContextHandlerTest, CancelWordsOnAnIdleHandlerAreAnOrdinaryRequest)
{
    // With no request pending there is nothing to cancel, so "music" picks the context as usual.
    handler->provideInput("stop the music");
    // front() on an empty vector is undefined, so the test has to stop here if nothing was logged.
    ASSERT_FALSE(test::events().empty());
    EXPECT_EQ(test::events().front(), "main context MusicContext");
}

TEST_F(ContextHandlerTest, PickedObjectsGoToTheFollowUpWithoutACancelCheck)
{
    startAskingRequest();
    handler->provideInput(foundation::Date::withTimeIntervalSince1970(0));
    EXPECT_EQ(test::events(), (Events{
                                  "AnswerFollowUp executes a date",
                                  "AskingContext cancelled",
                                  "finished 'Done with a date' spoken",
                              }));

    // The first request is complete and off the stack, so a second can start on the same handler.
    startAskingRequest();
    handler->provideInput(std::make_shared<test::PickedContact>());
    EXPECT_EQ(test::events().front(), "AnswerFollowUp executes an object");
}

TEST_F(ContextHandlerTest, RefusedInputStartsANewRequestAfterTellingTheScreen)
{
    startAskingRequest();
    // The same words are used twice: first as an answer, which the follow-up refuses, then as a
    // new request, in which "music" is the keyword. The old request is cancelled and the screen
    // told before the new one starts.
    handler->provideInput("some music");
    EXPECT_EQ(test::events(), (Events{
                                  "AnswerFollowUp executes some music",
                                  "AskingContext cancelled",
                                  "out of context 'some music'",
                                  "main context MusicContext",
                                  "follow-up TrackContext asks 'Please give the song or artist name or album "
                                  "title.' and needs input",
                              }));
}

TEST_F(ContextHandlerTest, OutOfContextNoticeGoesOnlyToDelegatesThatHearIt)
{
    // Built with false, this delegate does not take the out-of-context notice; everything else it
    // records as usual.
    test::RecordingDelegate deaf(false);
    handler->setDelegate(&deaf);
    startAskingRequest();
    handler->provideInput("some music");
    for (const std::string& event : test::events())
        EXPECT_EQ(event.find("out of context"), std::string::npos) << event;
    // Index 2 follows the refused answer and the cancel. With the notice in between, the new main
    // context would sit at index 3.
    EXPECT_EQ(test::events().at(2), "main context MusicContext");
}

TEST_F(ContextHandlerTest, FollowUpWithCandidatesIsAskedAgainInsteadOfRefusing)
{
    startAskingRequest();
    // The cast is unchecked and relies on startAskingRequest() having left an AnswerFollowUp
    // waiting. With candidates to choose from, a refused answer repeats the question and both
    // contexts stay on the stack.
    std::static_pointer_cast<test::AnswerFollowUp>(handler->currentSubContext())->hasCandidates = true;
    handler->provideInput("something else");
    EXPECT_EQ(test::events(), (Events{
                                  "AnswerFollowUp executes something else",
                                  "follow-up AnswerFollowUp asks 'Which answer?' and needs input",
                              }));
    EXPECT_EQ(handler->contextStack()->count(), 2u);
}

TEST_F(ContextHandlerTest, ConfirmationHandsItsAnswerToTheParent)
{
    startAskingRequest();
    // Takes the pending follow-up off, so that the confirmation can be handed to the parent
    // directly, without the handler.
    handler->contextStack()->pop();
    // This local pointer keeps the parent alive, as its status is read after it has finished.
    const std::shared_ptr<Context> parent = delegate.mainContext;
    auto confirmation = std::make_shared<ConfirmationContext>();
    confirmation->setParentContext(parent);
    confirmation->setConfirmed(true);
    confirmation->setStatus(1);

    // The parent must accept the confirmation, take over its status of 1 and finish.
    EXPECT_TRUE(parent->subContextDidReceiveData(confirmation));
    EXPECT_EQ(parent->status(), 1);
    EXPECT_EQ(test::events(), (Events{"AskingContext cancelled", "finished 'Confirmed' spoken"}));
}

TEST_F(ContextHandlerTest, CurrentSubContextIsOnlyEverTheFollowUp)
{
    // A single entry is the main context, so there is no sub context yet. The second push makes
    // one.
    handler->contextStack()->push(std::make_shared<test::AskingContext>());
    EXPECT_EQ(handler->currentSubContext(), nullptr);
    auto followUp = std::make_shared<test::AnswerFollowUp>();
    handler->contextStack()->push(followUp);
    EXPECT_EQ(handler->currentSubContext(), followUp);
}

TEST_F(ContextHandlerTest, ResolvedWordsTravelUpToTheScreen)
{
    startAskingRequest();
    // The call is made on the follow-up, yet the notice reaches the handler's delegate.
    handler->currentSubContext()->inputResolvedToString("Mom");
    EXPECT_EQ(test::events(), (Events{"resolved 'Mom'"}));
}

TEST_F(ContextHandlerTest, ObjectsWithNoRequestPendingAreDropped)
{
    // Words could start a request here, but a date has no keywords to look for, so it leaves
    // neither an event nor a stack entry.
    handler->provideInput(foundation::Date::withTimeIntervalSince1970(0));
    EXPECT_TRUE(test::events().empty());
    EXPECT_EQ(handler->contextStack()->count(), 0u);
}

}  // namespace
}  // namespace quorva
