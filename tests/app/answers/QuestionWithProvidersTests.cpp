// A question carried through the real providers on the fake transport: the
// direct-answer service, the encyclopedia as its backup and the app's chat
// service held in reserve. The providers and the question are tested alone
// elsewhere; here the channels and codes they agree on must meet.

#include "app/answers/APIFactory.h"
#include "app/answers/EncyclopediaAndChatProviders.h"
#include "app/answers/KnowledgeProviders.h"
#include "app/answers/Question.h"
#include "app/answers/ZandrelBot.h"
#include "app/dialog/IPondraQuestionDelegate.h"
#include "tests/app/answers/EncyclopediaAndChatTestEnvironment.h"
#include "Frameworks/foundation/Bundle.h"
#include "Frameworks/foundation/StringUtils.h"

#include <ostream>

namespace quorva::test {
namespace {

using foundation::FakeURLTransport;
using foundation::URLError;

// Text and code as the owner hears them. The Answer object is left out, since the real providers
// build their own and a test has no pointer to compare.
struct DeliveredAnswer {
    std::optional<std::string> text;
    int api;
    bool operator==(const DeliveredAnswer&) const = default;
};

// GoogleTest finds this function through the namespace of its argument, so it must stay beside the
// type. Without it a failed comparison would print raw bytes.
void PrintTo(const DeliveredAnswer& delivered, std::ostream* out)
{
    *out << '"' << delivered.text.value_or("(nil)") << "\" code " << delivered.api;
}

struct AnswerCollector final : IPondraQuestionDelegate {
    void didFindAnswerFromAPI(const std::optional<std::string>& answer, int api) override
    {
        delivered.push_back({answer, api});
    }
    std::vector<DeliveredAnswer> delivered;
};

// Registers the real provider factories in place of fakes, so only the transport is simulated. A
// reply is found by its full address, which means that the helpers below also pin down how each
// provider builds its request.
class QuestionWithProvidersTests : public EncyclopediaAndChatTestEnvironment {
protected:
    void SetUp() override
    {
        EncyclopediaAndChatTestEnvironment::SetUp();
        // With this value false the direct-answer service is the primary one for look-up
        // questions, and it is the service the replies below are prepared for.
        bundle.writePlist("Info", foundation::Dictionary{{"WolframVersion", false}});
        foundation::Bundle::setMainBundlePath(bundle.path());  // the Info values are read once per folder
        registerKnowledgeProviders();
        registerEncyclopediaAndChatProviders();
    }

    void TearDown() override
    {
        // The registry is static, so these factories would otherwise serve the questions of later
        // tests.
        for (const APIFactory::Provider provider :
             {APIFactory::Provider::QuestionParser, APIFactory::Provider::TrueKnowledgeParser,
              APIFactory::Provider::WikipediaParser, APIFactory::Provider::ZandrelBot})
            APIFactory::registerProvider(provider, nullptr);
        EncyclopediaAndChatTestEnvironment::TearDown();
    }

    // What the owner of a question asked text hears once every reply is in.
    std::vector<DeliveredAnswer> answersTo(const std::string& text)
    {
        // The question keeps a plain pointer to its owner. Declared first, the owner is destroyed
        // last, and settle() lets the replies arrive while both still exist.
        AnswerCollector owner;
        const auto question = std::make_shared<Question>(&owner);
        question->setQuestionString(text);
        question->findSolution();
        settle();
        return owner.delivered;
    }

    // The question goes into the address as given, so the caller must pass it already escaped, as
    // in "who+is+Ada+Lovelace".
    void replyToDirectAnswer(const std::string& question, const FakeURLTransport::Reply& reply)
    {
        transport->addReply("https://answers.test/direct_answer?object_metadata=imageprofile,image150,image128,"
                            "image64,wikipedia,official&question=" + question +
                                "&api_account_id=account_name1&api_password=secretpassword12",
                            reply);
    }

    // Takes only the subject that remains after the look-up phrase, with blanks as %20: "who is
    // Ada Lovelace" is searched as "Ada%20Lovelace".
    void replyToEncyclopedia(const std::string& search, const FakeURLTransport::Reply& reply)
    {
        transport->addReply("http://encyclopedia.test/w/api.php?action=opensearch&search=" + search +
                                "&limit=1&namespace=0&format=xml",
                            reply);
    }

    void replyToChat(const std::string& chat, const FakeURLTransport::Reply& reply)
    {
        // The key is taken from a bot built on the spot, so the expected address follows whatever
        // key the provider sends.
        transport->addReply("https://chat.test/chatterbot/chatapi.php?chat=" + chat +
                                "&iphone_key=" + ZandrelBot().botUniqueKey(),
                            reply);
    }
};

using Delivered = std::vector<DeliveredAnswer>;

// Runs the hand-over between services with real parsing and real codes: 2 from the direct answer,
// 1 from the encyclopedia, 6 from chat. The last number of a reply sets when it arrives. In the
// first case chat has 1 and the direct answer 2, so chat comes first, is held and then loses.
TEST_F(QuestionWithProvidersTests, EachServiceThatAnswersIsHeardOnceWithItsCode)
{
    struct Case {
        const char* what;
        const char* question;
        // An empty reply means that none is prepared, which fits the cases where the question has
        // no reason to ask that service.
        std::optional<FakeURLTransport::Reply> directAnswer;
        std::optional<FakeURLTransport::Reply> encyclopedia;
        FakeURLTransport::Reply chat;
        DeliveredAnswer expected;
    };
    const std::string answered =
        "<tk:response answered=\"true\"><tk:text_result>A mathematician.</tk:text_result></tk:response>";
    // The last case differs from a question whose fake providers all report nothing: the real chat
    // provider turns its own timeout into a phrase, so the owner hears that text with code 6
    // instead of an empty report.
    const Case cases[] = {
        {"the direct answer wins over a chat answer that came first", "who is Ada Lovelace",
         FakeURLTransport::Reply::body(answered, 200, 2), std::nullopt,
         FakeURLTransport::Reply::body("Chatty.", 200, 1), {"A mathematician.", 2}},
        {"the encyclopedia answers when the direct answer cannot", "who is Ada Lovelace",
         FakeURLTransport::Reply::error(URLError::CannotConnectToHost, 1),
         FakeURLTransport::Reply::body(readFixture("encyclopedia-article.xml"), 200, 1),
         FakeURLTransport::Reply::body("Chatty.", 200, 5),
         {"Augusta Ada King, Countess of Lovelace  was an English mathematician & writer, known for her work on "
          "the Analytical Engine.",
          1}},
        {"the chat answer held while both knowledge services find nothing", "who is Ada Lovelace",
         FakeURLTransport::Reply::body("busy", 503, 2),
         FakeURLTransport::Reply::body(readFixture("encyclopedia-disambiguation.xml"), 200, 1),
         FakeURLTransport::Reply::body("Ada? Nice name.", 200, 1), {"Ada? Nice name.", 6}},
        {"without a look-up phrase the chat answer is awaited", "bees eat what",
         FakeURLTransport::Reply::body("<tk:response answered=\"false\"/>", 200, 1), std::nullopt,
         FakeURLTransport::Reply::body("Honey, mostly.", 200, 4), {"Honey, mostly.", 6}},
        {"every service down still ends with the chat failure phrase", "who is Ada Lovelace",
         FakeURLTransport::Reply::body("not xml", 200, 1), FakeURLTransport::Reply::body("", 500, 1),
         FakeURLTransport::Reply::error(URLError::TimedOut, 3), {kChatFailurePhrase, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Four of the cases ask the same question and so share addresses, with different replies
        // behind them; each needs a fresh start.
        startCase();
        // The direct-answer and chat addresses both write a blank as a plus sign, so one escaped
        // form serves the two.
        const std::string asked = foundation::replacingOccurrences(c.question, " ", "+");
        if (c.directAnswer)
            replyToDirectAnswer(asked, *c.directAnswer);
        // The subject can be fixed because each case with an encyclopedia reply asks about the
        // same person.
        if (c.encyclopedia)
            replyToEncyclopedia("Ada%20Lovelace", *c.encyclopedia);
        replyToChat(asked, c.chat);
        // Comparing the whole list also proves that nothing was delivered twice, for instance by a
        // chat reply that came in late.
        EXPECT_EQ(answersTo(c.question), Delivered{c.expected});
    }
}

}  // namespace
}  // namespace quorva::test
