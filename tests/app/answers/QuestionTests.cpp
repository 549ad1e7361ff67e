/*
 * Follows a question from its text to the report its owner hears, with fake providers that answer
 * only when a test tells them to. SetUp registers factories that store each new fake in the
 * fixture, so asking a question leaves behind the providers it chose. A test then plays their
 * replies in the order it wants and compares the reports the delegate collected. The provider
 * registry, the alert presenter, the notification center and the current location are shared by
 * the whole process, so TearDown puts them back after each test.
 */
#include "app/answers/Question.h"

#include "app/answers/APIFactory.h"
#include "app/answers/Answer.h"
#include "app/answers/AnswerServices.h"
#include "app/answers/IDataProviderDelegate.h"
#include "app/answers/Image.h"
#include "app/dialog/Constants.h"
#include "app/dialog/ContextFactory.h"
#include "app/dialog/ContextHandler.h"
#include "app/dialog/IPondraQuestionDelegate.h"
#include "app/dialog/QueryContext.h"
#include "tests/app/dialog/TemporaryBundle.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "Frameworks/foundation/Bundle.h"
#include "Frameworks/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

// askQuestion only records the text, so a question stays pending until the test calls report().
// That makes the order of replies, on which most of the outcomes below depend, the test's own
// choice.
class FakeProvider final : public IDataProviderDelegate {
public:
    FakeProvider(std::string name, bool chat) : name(std::move(name)), chat_(chat) {}

    void askQuestion(const std::string& question) override { asked.push_back(question); }
    IQuestionParserDelegate* delegate() const override { return delegate_; }
    void setDelegate(IQuestionParserDelegate* delegate) override { delegate_ = delegate; }
    void cancelAllOperations() override { cancelled = true; }
    bool desperateAnswer() const override { return desperate_; }
    void setDesperateAnswer(bool desperate) override { desperate_ = desperate; }
    bool isChatBot() const override { return chat_; }

    // Reports as a real provider does, through the channel its flag picks.
    void report(const std::shared_ptr<Answer>& answer, int api)
    {
        // Cancelling a question clears this pointer, and a reply played after that goes nowhere.
        if (!delegate_)
            return;
        // The flag is set from outside. The tests below find it true on a chat provider held in
        // reserve and false on the one a chat question asks as its own.
        if (desperate_)
            delegate_->didParseDesperateAnswerResponseFromAPI(answer, api);
        else
            delegate_->didParseResponseFromAPI(answer, api);
    }

    const std::string name;
    std::vector<std::string> asked;
    bool cancelled = false;
    // Filled in by the movie factory alone; it stays empty on the other fakes.
    std::optional<Location> location;

private:
    bool chat_;
    bool desperate_ = false;
    IQuestionParserDelegate* delegate_ = nullptr;
};

std::shared_ptr<Answer> answerWith(const std::string& text, int api)
{
    auto answer = std::make_shared<Answer>();
    answer->setAnswerString(text);
    answer->setSourceAPI(api);
    return answer;
}

// One call to the owner. The record is compared as a shared pointer, so two reports are equal only
// if they hold the very same Answer object, not one with equal contents.
struct Report {
    std::optional<std::string> text;
    int api;
    std::shared_ptr<Answer> record;
    bool operator==(const Report&) const = default;
};

class RecordingQuestionDelegate final : public IPondraQuestionDelegate {
public:
    void didFindAnswerFromAPI(const std::optional<std::string>& answer, int api) override
    {
        // The record is read during the call, which shows that the question has already stored its
        // answer by the time it tells its owner.
        reports.push_back(Report{answer, api, question ? question->answerRecord() : nullptr});
    }
    void playSoundForSearching() override { ++searchingSounds; }
    // Stands for an owner that may or may not offer the optional sound method; a test switches it
    // with playsSearchingSound.
    bool respondsToSelector(std::string_view selector) const override
    {
        return playsSearchingSound && selector == "playSoundForSearching";
    }

    // Also keeps the latest question alive when a test drops the result of ask() and plays the
    // replies afterwards.
    std::shared_ptr<Question> question;
    std::vector<Report> reports;
    bool playsSearchingSound = false;
    int searchingSounds = 0;
};

constexpr APIFactory::Provider allProviders[] = {
    APIFactory::Provider::QuestionParser, APIFactory::Provider::TrueKnowledgeParser,
    APIFactory::Provider::WikipediaParser, APIFactory::Provider::ZandrelBot,
    APIFactory::Provider::PlaceServiceHandler,
};

// Sets up the phrase lists, factories and observers that a question relies on, and keeps what it
// produces. The fakes stay in made even after the question lets go of them, so a test can still
// inspect them.
class QuestionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These lists decide the type of the questions below. "who is Ada Lovelace" meets a
        // look-up phrase and so may go to the encyclopedia, while "what do bees eat" meets no list
        // at all.
        bundle.writeList("WikipediaSearchPhrases", {"who is"});
        bundle.writeList("ChatStrings", {"hello"});
        bundle.writeList("PlaceStrings", {"restaurant"});
        bundle.writeList("MoviesContext", {"movies"});
        bundle.writePlist("Info", foundation::Dictionary{{"WolframVersion", true}});
        bundle.writePlist("BotAnswersList", foundation::Dictionary{{"What is your name", "I am Arvie."},
                                                                   {"How old are you?", "Young."}});
        // Paired by index with allProviders, so both arrays must keep the same order and length:
        // entry 3 is "chat" because allProviders[3] is ZandrelBot.
        const char* names[] = {"knowledge", "direct answer", "encyclopedia", "chat", "places"};
        for (std::size_t i = 0; i < std::size(allProviders); ++i) {
            const bool chat = allProviders[i] == APIFactory::Provider::ZandrelBot;
            // The name and the chat flag are captured by value because both change with each turn
            // of the loop, while the factory runs later, when a question needs a provider.
            APIFactory::registerProvider(allProviders[i], [this, name = std::string(names[i]), chat] {
                return remember(std::make_shared<FakeProvider>(name, chat));
            });
        }
        // Movies have a registration of their own because their factory also takes the location,
        // which is noted on the fake for the test to check.
        APIFactory::registerMovieProvider([this](const std::optional<Location>& location) {
            auto provider = remember(std::make_shared<FakeProvider>("movies", false));
            provider->location = location;
            return provider;
        });
        Constants::setAlertPresenter([this](const std::string& title, const std::string& message) {
            alerts.push_back(title + ": " + message);
        });
        noNetworkObserver = foundation::NotificationCenter::defaultCenter().addObserver(
            "NO_NETWORK_AVAILABLE_NOTIFICATION", nullptr, [this](const foundation::Notification&) { ++noNetworkPosts; });
    }

    void TearDown() override
    {
        // The factories and the alert presenter capture this fixture. Left registered, they would
        // write into a destroyed object when a later test asks a question.
        for (const APIFactory::Provider provider : allProviders)
            APIFactory::registerProvider(provider, nullptr);
        APIFactory::registerMovieProvider(nullptr);
        Constants::setAlertPresenter(nullptr);
        foundation::NotificationCenter::defaultCenter().removeObserver(noNetworkObserver);
        // Only one test sets a location; clearing it here keeps that place out of the next test.
        AppController::shared().setCurrentLocation(std::nullopt);
    }

    std::shared_ptr<FakeProvider> remember(std::shared_ptr<FakeProvider> provider)
    {
        made.push_back(provider);
        return provider;
    }

    std::shared_ptr<Question> ask(const std::optional<std::string>& text)
    {
        auto question = std::make_shared<Question>(&delegate);
        // Set before findSolution, because a canned, offline or empty question reports within that
        // call and the delegate reads the record from this pointer.
        delegate.question = question;
        question->setQuestionString(text);
        question->findSolution();
        return question;
    }

    // The provider made last under this name, or nullptr.
    std::shared_ptr<FakeProvider> provider(const std::string& name) const
    {
        // Newest first, because made grows with every ask: after two questions in one test, "chat"
        // means the second question's provider.
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            if ((*it)->name == name)
                return *it;
        }
        return nullptr;
    }

    // Names in the order of creation, which puts the primary provider before the chat provider in
    // reserve, as in {"knowledge", "chat"}.
    std::vector<std::string> madeNames() const
    {
        std::vector<std::string> names;
        for (const auto& provider : made)
            names.push_back(provider->name);
        return names;
    }

    test::TemporaryBundle bundle;
    test::TemporaryModel model;
    RecordingQuestionDelegate delegate;
    std::vector<std::shared_ptr<FakeProvider>> made;
    std::vector<std::string> alerts;
    int noNetworkPosts = 0;
    foundation::NotificationCenter::ObserverToken noNetworkObserver;
};

using Names = std::vector<std::string>;
using Reports = std::vector<Report>;

// Question and key are compared without blanks and case, so "What is, your; name:" and the key
// "What is your name" both come to "whatisyourname". Punctuation is dropped from the question
// only, which is why a key with a question mark in it is out of reach for any wording.
TEST_F(QuestionTest, CannedAnswersIgnoreBlanksCaseAndTheQuestionsPunctuation)
{
    const std::pair<const char*, bool> cases[] = {
        {"what is your name", true},
        {"  WHAT IS YOUR NAME?!", true},
        {"What is, your; name:", true},
        {"whatisyourname", true},
        {"what is your name again", false},
        {"How old are you?", false},  // the key holds a question mark
        {"How old are you", false},
    };
    for (const auto& [text, canned] : cases) {
        SCOPED_TRACE(text);
        // The cases share one fixture, so reports and providers of the previous case must go
        // before they are counted again.
        delegate.reports.clear();
        made.clear();
        const std::shared_ptr<Question> question = ask(std::string(text));
        if (!canned) {
            // Making the knowledge provider shows that the question found no canned answer and
            // went on to a service.
            EXPECT_NE(provider("knowledge"), nullptr);
            continue;
        }
        // A canned answer needs no service: the report has already arrived when ask() returns, and
        // no provider was made.
        EXPECT_TRUE(made.empty());
        ASSERT_EQ(delegate.reports.size(), 1u);
        EXPECT_EQ(delegate.reports[0].text, "I am Arvie.");
        EXPECT_EQ(delegate.reports[0].api, 6);
        EXPECT_EQ(question->questionType(), 2);
        const std::shared_ptr<Answer> record = question->answerRecord();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->sourceAPI(), 6);
        ASSERT_EQ(record->images().size(), 1u);
        EXPECT_EQ(record->images()[0]->resolution(), Image::chatBotPictureKind);
    }
}

// All four quotes go, the inner pair as well as the outer one, and the provider is asked the
// cleaned text rather than the original.
TEST_F(QuestionTest, QuotesAreRemovedBeforeAsking)
{
    const auto question = ask(std::string("\"who is \"Ada\" Lovelace\""));
    EXPECT_EQ(question->questionString(), "who is Ada Lovelace");
    EXPECT_EQ(provider("knowledge")->asked, Names{"who is Ada Lovelace"});
}

// Being offline stops the question before it makes a provider, yet its owner still gets the
// closing report without text, so it is not left waiting. In this file each report without text
// carries code 7.
TEST_F(QuestionTest, OfflineAlertsOnceNotifiesOnceAndStillEnds)
{
    model->setConnectedToInternet(false);
    const auto question = ask(std::string("who is Ada Lovelace"));
    EXPECT_EQ(alerts, Names{"Sorry: No Internet connection"});
    EXPECT_EQ(noNetworkPosts, 1);
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(delegate.reports, (Reports{{std::nullopt, 7, nullptr}}));
}

TEST_F(QuestionTest, AQuestionWithoutTextEndsWithoutAnAnswer)
{
    ask(std::nullopt);
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(delegate.reports, (Reports{{std::nullopt, 7, nullptr}}));
}

// The first name in each row is the provider chosen by the question's type, the second the chat
// provider in reserve. "hello there" gives a single name, since chat is already its primary and
// needs no second one.
TEST_F(QuestionTest, ThePrimaryProviderFollowsTheQuestionType)
{
    // Must be in place before the movie question is asked, because the factory is handed the
    // location when the provider is made.
    AppController::shared().setCurrentLocation(Location{48.85, 2.35});
    const std::pair<const char*, Names> cases[] = {
        {"who is Ada Lovelace", {"knowledge", "chat"}},
        {"a restaurant nearby", {"places", "chat"}},
        {"movies tonight", {"movies", "chat"}},
        {"hello there", {"chat"}},
    };
    for (const auto& [text, names] : cases) {
        SCOPED_TRACE(text);
        made.clear();
        ask(std::string(text));
        EXPECT_EQ(madeNames(), names);
    }
    EXPECT_FALSE(provider("chat")->desperateAnswer());  // a chat question's own provider
    ask(std::string("movies tonight"));
    ASSERT_TRUE(provider("movies")->location);
    EXPECT_EQ(provider("movies")->location->latitude, 48.85);

    // This value alone moves a look-up question from the "knowledge" provider to the "direct
    // answer" one.
    bundle.writePlist("Info", foundation::Dictionary{{"WolframVersion", false}});
    foundation::Bundle::setMainBundlePath(bundle.path());  // the Info values are read once per folder
    made.clear();
    ask(std::string("who is Ada Lovelace"));
    EXPECT_EQ(madeNames(), (Names{"direct answer", "chat"}));
    // Here chat is the reserve, so its flag is set, unlike the provider of "hello there" above.
    EXPECT_TRUE(provider("chat")->desperateAnswer());
}

// With this setting no chat provider is made, and a chat question has no other service to turn to,
// so it ends inside ask().
TEST_F(QuestionTest, AChatQuestionWithoutAChatServiceEndsAtOnce)
{
    model->settings()->setChatBotAPI(2);
    ask(std::string("hello there"));
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(delegate.reports, (Reports{{std::nullopt, 7, nullptr}}));
}

// Both knowledge services must come back empty before the held chat answer is let out. The chat
// fake reports it with code 3 but the owner hears 6, so the code that came with a held answer is
// not the one passed on.
TEST_F(QuestionTest, NothingFromKnowledgeNorEncyclopediaDeliversTheHeldChatAnswerAsChat)
{
    ask(std::string("who is Ada Lovelace"));
    const auto chatAnswer = answerWith("Ada? Nice name.", 6);
    provider("chat")->report(chatAnswer, 3);  // held: the knowledge engine is still working
    EXPECT_TRUE(delegate.reports.empty());

    provider("knowledge")->report(nullptr, 0);
    // The encyclopedia is made only now, after the knowledge engine found nothing, and it is asked
    // the same full text.
    ASSERT_NE(provider("encyclopedia"), nullptr);
    EXPECT_EQ(provider("encyclopedia")->asked, Names{"who is Ada Lovelace"});
    EXPECT_TRUE(delegate.reports.empty());

    provider("encyclopedia")->report(nullptr, 1);
    EXPECT_EQ(delegate.reports, (Reports{{"Ada? Nice name.", 6, chatAnswer}}));
}

// No look-up phrase matches, so the encyclopedia is skipped and the question waits for chat. An
// answer that arrives while awaited keeps the code it was reported with, here 5.
TEST_F(QuestionTest, WithoutEncyclopediaTheChatAnswerIsDeliveredWhenItArrivesWithItsOwnCode)
{
    ask(std::string("what do bees eat"));
    provider("knowledge")->report(nullptr, 2);
    EXPECT_EQ(provider("encyclopedia"), nullptr);
    EXPECT_TRUE(delegate.reports.empty());

    const auto chatAnswer = answerWith("Honey, mostly.", 5);
    provider("chat")->report(chatAnswer, 5);
    EXPECT_EQ(delegate.reports, (Reports{{"Honey, mostly.", 5, chatAnswer}}));
}

// The chat answer is held when it comes, then dropped: the owner hears the knowledge answer and
// nothing else.
TEST_F(QuestionTest, AKnowledgeAnswerWinsOverAChatAnswerThatCameFirst)
{
    ask(std::string("who is Ada Lovelace"));
    provider("chat")->report(answerWith("Chatty.", 6), 6);
    const auto knowledge = answerWith("A mathematician.", 0);
    provider("knowledge")->report(knowledge, 0);
    EXPECT_EQ(delegate.reports, (Reports{{"A mathematician.", 0, knowledge}}));
}

// Whichever service is the last to fail, the owner must hear one closing report: none would leave
// it waiting, two would end the question twice. The two "what do bees eat" rows play the same two
// failures in both orders.
TEST_F(QuestionTest, EveryDeadEndReportsNoAnswerExactlyOnce)
{
    // Every listed provider reports nothing, in this order, with its code.
    using Replies = std::vector<std::pair<const char*, int>>;
    struct Case {
        const char* name;
        const char* question;
        std::int64_t chatService;
        Replies replies;
    };
    const Case cases[] = {
        {"places find nothing", "a restaurant nearby", 6, {{"places", 8}}},
        {"the chat question's own provider finds nothing", "hello there", 6, {{"chat", 6}}},
        {"the held chat answer is empty", "what do bees eat", 6, {{"chat", 6}, {"knowledge", 0}}},
        {"the awaited chat answer is empty", "what do bees eat", 6, {{"knowledge", 0}, {"chat", 6}}},
        {"no chat service, nothing from knowledge nor encyclopedia", "who is Ada Lovelace", 2,
         {{"knowledge", 0}, {"encyclopedia", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        made.clear();
        delegate.reports.clear();
        // The setting outlives a case, so each one writes its own value, and does so before
        // asking, when the providers are chosen.
        model->settings()->setChatBotAPI(c.chatService);
        ask(std::string(c.question));
        // Each provider is looked up just before it replies, because the encyclopedia does not
        // exist until the knowledge reply has come back empty.
        for (const auto& [name, api] : c.replies)
            provider(name)->report(nullptr, api);
        EXPECT_EQ(delegate.reports, (Reports{{std::nullopt, 7, nullptr}}));
    }
}

// With no chat in reserve the question stays open until its primary replies. Once it has
// delivered, a second reply from the same provider is ignored.
TEST_F(QuestionTest, WithoutAChatServiceTheQuestionWaitsForItsPrimary)
{
    model->settings()->setChatBotAPI(2);
    ask(std::string("what do bees eat"));
    EXPECT_EQ(madeNames(), Names{"knowledge"});
    EXPECT_TRUE(delegate.reports.empty());

    const auto knowledge = answerWith("Nectar.", 0);
    provider("knowledge")->report(knowledge, 0);
    provider("knowledge")->report(answerWith("Again.", 0), 0);
    EXPECT_EQ(delegate.reports, (Reports{{"Nectar.", 0, knowledge}}));
}

// The counter runs on through the three questions: 0 while chat is on, 1 once it is off, and still
// 1 when the delegate no longer claims to have the method.
TEST_F(QuestionTest, TheSearchingSoundPlaysOnlyWhenChatIsOffAndTheDelegateWantsIt)
{
    delegate.playsSearchingSound = true;
    ask(std::string("who is Ada Lovelace"));
    EXPECT_EQ(delegate.searchingSounds, 0);
    model->settings()->setChatEnabled(false);
    ask(std::string("who is Ada Lovelace"));
    EXPECT_EQ(delegate.searchingSounds, 1);
    delegate.playsSearchingSound = false;
    ask(std::string("who is Ada Lovelace"));
    EXPECT_EQ(delegate.searchingSounds, 1);
}

TEST_F(QuestionTest, CancellingStopsBothProvidersAndSilencesTheQuestion)
{
    const auto question = ask(std::string("who is Ada Lovelace"));
    // Fetched before cancelling, so the checks that follow do not depend on what the question
    // still holds.
    const auto knowledge = provider("knowledge");
    const auto chat = provider("chat");
    question->cancelAllRequests();
    EXPECT_TRUE(knowledge->cancelled);
    EXPECT_TRUE(chat->cancelled);
    EXPECT_EQ(knowledge->delegate(), nullptr);
    EXPECT_EQ(chat->delegate(), nullptr);
    // Called on the question itself, because the fakes have lost their delegate and report() would
    // return early. The question must also stay silent by its own means.
    question->didParseResponseFromAPI(answerWith("Late.", 0), 0);
    EXPECT_TRUE(delegate.reports.empty());
}

// Here the question is started by a dialog context instead of ask(), so the answer has to travel
// back through the context, which leaves the stack once it has heard it.
TEST_F(QuestionTest, AQueryContextHearsTheAnswerAndStoresItsSource)
{
    installAnswerServices();
    auto handler = std::make_shared<ContextHandler>();
    bundle.writeList("Contexts", {"QueryContext"});
    handler->provideInput(foundation::Value("who is Ada Lovelace"));
    const auto context = std::dynamic_pointer_cast<QueryContext>(handler->contextStack()->topElement());
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->myClass().name(), "WolframContext");

    // The answer starts with source 99 while the provider reports code 0, so the check below can
    // only pass if the reported code was written onto the answer.
    const auto knowledge = answerWith("A mathematician.", 99);
    provider("knowledge")->report(knowledge, 0);
    EXPECT_EQ(knowledge->sourceAPI(), 0);
    EXPECT_EQ(handler->contextStack()->count(), 0u);
    // Both hooks are static and would stay set for the tests that follow.
    QueryContext::setQuestionMaker(nullptr);
    ContextFactory::setQuestionClassifier(nullptr);
}

}  // namespace
}  // namespace quorva
