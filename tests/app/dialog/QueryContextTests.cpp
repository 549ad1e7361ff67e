/*
 * Follows a query from the user's words to its answer. A classifier number picks the query class,
 * the installed maker supplies the question, and the answer comes back through the question's
 * delegate, which ends the request. The fake question never answers by itself, so a test can look
 * at the waiting state and then send the answer when it chooses. The handler's stack count shows
 * whether a request is still open, and the event log shows what the delegate was told.
 */
#include "app/dialog/QueryContext.h"

#include "app/dialog/ConfirmationContext.h"
#include "app/dialog/ContextFactory.h"
#include "app/dialog/ContextHandler.h"
#include "tests/app/dialog/TemporaryBundle.h"
#include "tests/app/dialog/TestContexts.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

using Events = std::vector<std::string>;

struct FakeAnswer final : IAnswer {
    void setSourceAPI(int api) override { sourceAPI = api; }
    bool answerIsFake() const override { return fake; }
    std::optional<std::string> answerString() const override { return text; }

    std::optional<int> sourceAPI;
    bool fake = false;
    std::optional<std::string> text;
};

// Records what the query does to its question. answer() stays null until a test sets record, which
// has to happen before an answer is delivered.
struct FakeQuestion final : IQuestion {
    std::optional<std::string> questionString() const override { return text; }
    void setQuestionString(const std::optional<std::string>& value) override { text = value; }
    void setContext(const std::weak_ptr<QueryContext>& value) override { context = value; }
    void setQuestionType(int value) override { type = value; }
    void setDelegate(IPondraQuestionDelegate* value) override { delegate = value; }
    std::shared_ptr<IAnswer> answer() const override { return record; }
    void findSolution() override { ++solutionsStarted; }
    void cancelAllRequests() override { cancelled = true; }

    std::optional<std::string> text;
    // Weak, so the question does not keep its query alive; the test that releases a query depends
    // on this.
    std::weak_ptr<QueryContext> context;
    std::optional<int> type;
    IPondraQuestionDelegate* delegate = nullptr;
    std::shared_ptr<FakeAnswer> record;
    // A count and not a flag, because one test needs to see the same question started again.
    int solutionsStarted = 0;
    bool cancelled = false;
};

class QueryContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::registerTestContexts();
        bundle.writeList("Contexts", {"AskingContext", "QueryContext"});
        bundle.writeList("AskingContext", {"ask me"});
        // The fixture keeps a share of each question it makes, so a question can still be checked
        // after its query is gone.
        QueryContext::setQuestionMaker([this](IPondraQuestionDelegate* delegate) {
            auto question = std::make_shared<FakeQuestion>();
            question->delegate = delegate;
            questions.push_back(question);
            return question;
        });
        handler->setDelegate(&delegate);
        test::events().clear();
    }
    // The maker captures this fixture and would otherwise outlive it.
    void TearDown() override { QueryContext::setQuestionMaker(nullptr); }

    test::TemporaryBundle bundle;
    std::shared_ptr<ContextHandler> handler = std::make_shared<ContextHandler>();
    test::RecordingDelegate delegate;
    std::vector<std::shared_ptr<FakeQuestion>> questions;
};

TEST_F(QueryContextTest, QuestionTypeNamesTheQueryClass)
{
    // Types 0 and 2 share one class. Numbers outside 0 to 3 and 4, here 5 and -1, give no context
    // at all.
    const std::pair<int, const char*> cases[] = {
        {0, "WolframContext"}, {1, "WikiQueryContext"}, {2, "WolframContext"}, {3, "PlacesContext"},
        {4, "MovieContext"},   {5, nullptr},            {-1, nullptr},
    };
    for (const auto& [type, className] : cases) {
        SCOPED_TRACE(type);
        ContextFactory::setQuestionClassifier([type = type](const std::string&) { return type; });
        // Emptied so that index 0 is the question made in this round.
        questions.clear();
        const std::shared_ptr<Context> context = ContextFactory::determineMainContext("movies near me");
        if (!className) {
            EXPECT_EQ(context, nullptr);
            continue;
        }
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(context->myClass().name(), className);
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0]->type, type);
        EXPECT_EQ(questions[0]->text, "movies near me");
        EXPECT_EQ(questions[0]->context.lock(), context);
        EXPECT_EQ(context->message(), "movies near me");
        EXPECT_EQ(context->displayStringForiPad(), "movies near me");
    }
}

TEST_F(QueryContextTest, QuestionStartsAndTheRequestWaitsForItsAnswer)
{
    handler->provideInput("what is love");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0]->solutionsStarted, 1);
    // Only the start is reported; a finished event at this point would mean the request did not
    // wait.
    EXPECT_EQ(test::events(), (Events{"main context WolframContext"}));
    EXPECT_EQ(handler->contextStack()->count(), 1u);
}

TEST_F(QueryContextTest, AnswerIsSpokenThenTheRequestEnds)
{
    handler->provideInput("what is love");
    FakeQuestion& question = *questions.at(0);
    // The answer object must exist before the callback, because the query writes the source
    // number, 2 here, into it.
    question.record = std::make_shared<FakeAnswer>();
    question.delegate->didFindAnswerFromAPI("Baby don't hurt me", 2);
    EXPECT_EQ(question.record->sourceAPI, 2);
    // The answer is spoken first and the request then finishes with no message of its own, so it
    // is not spoken twice.
    EXPECT_EQ(test::events(), (Events{"main context WolframContext", "speak 'Baby don't hurt me' with no audio",
                                      "finished none silent"}));
    EXPECT_EQ(handler->contextStack()->count(), 0u);
}

TEST_F(QueryContextTest, FakeAnswerIsSpokenOnlyFromItsRecording)
{
    // The file name is the answer's text plus .mp3, and its content is 9 bytes long, the number
    // expected in the first case.
    bundle.writeFile("Hello there.mp3", "ID3 audio");
    // The text of a fake answer is never spoken: it only names the recording. A missing recording
    // gives no audio, and so does a name that tries to leave the folder with "../", yet the
    // request still finishes each time.
    const std::pair<const char*, const char*> cases[] = {
        {"Hello there", "speak none with 9 bytes of audio"},
        {"Nobody recorded this", "speak none with no audio"},
        {"../Hello there", "speak none with no audio"},
    };
    for (const auto& [recording, spoken] : cases) {
        SCOPED_TRACE(recording);
        test::events().clear();
        handler->provideInput("how are you");
        // Each round's request makes a new question, so the one to answer is the last.
        FakeQuestion& question = *questions.back();
        question.record = std::make_shared<FakeAnswer>();
        question.record->fake = true;
        question.record->text = recording;
        question.delegate->didFindAnswerFromAPI(recording, 6);
        EXPECT_EQ(test::events(), (Events{"main context WolframContext", spoken, "finished none silent"}));
    }
}

TEST_F(QueryContextTest, CancelledOrReleasedQueryStopsItsQuestion)
{
    handler->provideInput("what is love");
    // Removing the contexts must both cancel the question and clear its delegate, so that a late
    // answer has nobody to call.
    handler->removeAllContexts();
    EXPECT_TRUE(questions.at(0)->cancelled);
    EXPECT_EQ(questions.at(0)->delegate, nullptr);

    auto query = std::static_pointer_cast<QueryContext>(ContextFactory::determineMainContext("what is love"));
    // This was the only owner, so the query is destroyed here without ever having been in the
    // handler; its destruction alone must cancel the question.
    query.reset();
    EXPECT_TRUE(questions.at(1)->cancelled);
}

TEST_F(QueryContextTest, NewWordsWhileAQueryWaitsAloneStartANewRequest)
{
    handler->provideInput("what is love");
    handler->provideInput("what is life");
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_TRUE(questions[0]->cancelled);
    // Still 1: the new words do not run the old question again but get a question of their own.
    EXPECT_EQ(questions[0]->solutionsStarted, 1);
    EXPECT_EQ(questions[1]->text, "what is life");
    EXPECT_EQ(questions[1]->solutionsStarted, 1);

    // These words match AskingContext's phrase, so a request of another kind can also replace a
    // waiting query.
    handler->provideInput("ask me later");
    EXPECT_TRUE(questions[1]->cancelled);
    EXPECT_EQ(test::events().back(), "follow-up AnswerFollowUp asks 'Which answer?' and needs input");
}

TEST_F(QueryContextTest, PickedObjectWhileAQueryWaitsAloneRunsTheQuestionAgain)
{
    handler->provideInput("what is love");
    // A picked date or list carries no words for a new request, so the waiting question is run
    // again.
    for (const foundation::Value& picked : {foundation::Value(foundation::Date()), foundation::Value(foundation::Array{})}) {
        handler->provideInput(picked);
        EXPECT_EQ(handler->contextStack()->count(), 1u) << "the request still waits and can be cancelled";
    }
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_FALSE(questions[0]->cancelled);
    // One start for the words and one for each of the two picked objects, all on the same
    // question.
    EXPECT_EQ(questions[0]->solutionsStarted, 3);

    // The screen hears how the request ended.
    questions[0]->record = std::make_shared<FakeAnswer>();
    questions[0]->delegate->didFindAnswerFromAPI("Baby don't hurt me", 2);
    EXPECT_EQ(test::events().back(), "finished none silent");
    EXPECT_EQ(handler->contextStack()->count(), 0u);
}

TEST_F(QueryContextTest, ItsFollowUpIsAConfirmation)
{
    auto query = ContextFactory::determineMainContext("what is love");
    const std::shared_ptr<Context> followUp = query->createNewSubContext();
    ASSERT_NE(std::dynamic_pointer_cast<ConfirmationContext>(followUp), nullptr);
    // The follow-up must know its parent, since that is where a confirmation is reported.
    EXPECT_EQ(followUp->parentContext(), query);
}

TEST_F(QueryContextTest, WithoutAQuestionMakerTheQueryStillWaits)
{
    // With no maker there is no question to hold the words, so the display text is empty, but the
    // request must still sit on the stack where it can be cancelled.
    QueryContext::setQuestionMaker(nullptr);
    handler->provideInput("what is love");
    EXPECT_EQ(handler->contextStack()->count(), 1u);
    EXPECT_EQ(handler->contextStack()->topElement()->displayStringForiPad(), "");
}

}  // namespace
}  // namespace quorva
