/*
 * Scores topics by counting how many of their keywords occur in a question and its answer, then
 * turns the leading topic's name into a numeric code. Text passes from findContextOfString through
 * the whole-word tests to addContextRankToArray, which builds up rankArray_;
 * returnContextFromArray only reads those ranks. The ranks are not cleared between texts, so
 * findContextOfQuestion takes one result after the question's text and a second, covering both,
 * after the answer's.
 */
#include "app/speech/ContextAnalyzer.h"

#include "app/answers/Answer.h"
#include "app/answers/Question.h"
#include "app/answers/QuestionInterpreter.h"
#include "app/speech/QuestionContext.h"
#include "Frameworks/foundation/Bundle.h"
#include "Frameworks/foundation/StringUtils.h"

#include <algorithm>
#include <utility>

namespace quorva {

namespace {

// The comma-separated entries of the bundle's "<name>.txt"; none when the
// file is missing. An empty entry (a doubled or trailing comma) names nothing.
std::vector<std::string> commaSeparatedList(const std::string& name)
{
    const std::optional<std::string> text = foundation::Bundle::main().textForResource(name, "txt");
    if (!text)
        return {};
    std::vector<std::string> entries = foundation::componentsSeparatedByString(*text, ",");
    std::erase(entries, std::string());
    return entries;
}

}  // namespace

const std::vector<ContextAnalyzer::TopicKeywords>& ContextAnalyzer::topicKeywords() const
{
    if (!topicKeywords_) {
        topicKeywords_.emplace();
        for (std::string& topic : commaSeparatedList("Contexts")) {
            std::vector<std::string> keywords = commaSeparatedList(topic);
            topicKeywords_->push_back({std::move(topic), std::move(keywords)});
        }
    }
    return *topicKeywords_;
}

int ContextAnalyzer::findContextOfQuestion(const Question& question)
{
    const std::shared_ptr<Answer>& answer = question.answerRecord();
    if (answer && answer->inputInterpretation()) {
        findContextOfString(answer->inputInterpretation());
        return returnContextFromArray();
    }
    findContextOfString(question.questionString());
    const int questionTopic = returnContextFromArray();
    // These hits add to the question's: with Weather at 1 from the question and Laughing at 2 from
    // the answer, questionTopic is 1 and overallTopic is 9, so laughter wins. Without an answer
    // nothing is added and both topics are equal.
    findContextOfString(answer ? answer->answerString() : std::nullopt);
    const int overallTopic = returnContextFromArray();

    if (overallTopic == laughingTopic)
        return laughingTopic;
    // Thinking maps to 0, the same as noTopic, so a question led by it goes on to the chat reply
    // test.
    if (questionTopic != noTopic)
        return questionTopic;
    const bool chatReply = answer && answer->sourceAPI() == Answer::chatBotAPI;
    return chatReply ? overallTopic : noTopic;
}

void ContextAnalyzer::findContextOfString(const std::optional<std::string>& text)
{
    for (const auto& [topic, keywords] : topicKeywords()) {
        for (const std::string& keyword : keywords) {
            if (isStringSubStringOfString(keyword, text))
                addContextRankToArray(topic);
        }
    }
}

int ContextAnalyzer::returnContextFromArray() const
{
    if (rankArray_.empty())
        return noTopic;
    std::int32_t highest = 0;
    for (const std::shared_ptr<QuestionContext>& entry : rankArray_)
        highest = std::max(highest, entry->rank());
    std::vector<std::string> leaders;
    for (const std::shared_ptr<QuestionContext>& entry : rankArray_) {
        if (entry->rank() == highest)
            leaders.push_back(entry->context());
    }
    // leaders follows the order of first hits, so a tie is settled by walking the topic list
    // instead. Ranks of 2, 2 and 1 leave two leaders, and the one listed earlier is returned.
    if (leaders.size() > 1) {
        for (const TopicKeywords& entry : topicKeywords()) {
            if (std::find(leaders.begin(), leaders.end(), entry.topic) != leaders.end())
                return stringToContextType(entry.topic);
        }
    }
    // Reached with a single leader, or when no tied name is in the topic list, as can happen for
    // names added directly through addContextRankToArray.
    return stringToContextType(leaders.front());
}

void ContextAnalyzer::addContextRankToArray(const std::string& topic)
{
    for (const std::shared_ptr<QuestionContext>& entry : rankArray_) {
        if (entry->context() == topic) {
            entry->setRank(entry->rank() + 1);
            return;
        }
    }
    auto entry = std::make_shared<QuestionContext>(topic);
    entry->setRank(1);
    rankArray_.push_back(std::move(entry));
}

bool ContextAnalyzer::isStringSubStringOfString(const std::string& keyword,
                                                const std::optional<std::string>& text) const
{
    // The first variant that matches ends the test, so a keyword adds at most 1 per text: "rain"
    // found both bare and as "rain," counts once.
    for (const std::string& variant : {keyword, keyword + ".", keyword + ",", "(" + keyword + ")",
                                       "{" + keyword + "}"}) {
        if (isThisStringSubStringOfThisString(variant, text))
            return true;
    }
    return false;
}

bool ContextAnalyzer::isThisStringSubStringOfThisString(const std::string& word,
                                                        const std::optional<std::string>& text) const
{
    return text && QuestionInterpreter().isStringSubStringOfString(word, *text);
}

int ContextAnalyzer::stringToContextType(const std::string& topic) const
{
    static const std::pair<const char*, int> codes[] = {
        {"Weather", 1},      {"Financial", 2},         {"Mathematical", 3}, {"Disagreeing", 5},
        {"Agreeing", 4},     {"LocalInformation", 6},  {"Artistic", 7},     {"Thinking", 0},
        {"Laughing", 9},     {"Love", 11},             {"Astrophysics", 10},
    };
    for (const auto& [name, code] : codes) {
        if (topic == name)
            return code;
    }
    // A listed topic without an entry in the table still collects ranks and can lead, but its
    // result is then noTopic.
    return noTopic;
}

}  // namespace quorva
