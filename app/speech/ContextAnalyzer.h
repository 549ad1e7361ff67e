#pragma once
// Finds the topic of an answered question by counting topic keywords. The
// bundle's "Contexts.txt" lists the topic names, comma-separated, in the
// order that settles ties; "<topic>.txt" lists each topic's keywords. Names
// and keywords are taken exactly as they stand between the commas.
//
// Topic codes: 1 weather, 2 financial, 3 mathematical, 4 agreeing,
// 5 disagreeing, 6 local information, 7 artistic, 9 laughing,
// 10 astrophysics, 11 love; 0 no topic.
//
// One analyzer serves one analysis: its counts only ever grow.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorva {

class Question;
class QuestionContext;

class ContextAnalyzer {
public:
    static constexpr int noTopic = 0;
    static constexpr int laughingTopic = 9;

    // The question's own topic decides; the answer can only turn it into
    // laughter, and decides alone for a chat reply. The knowledge engine's
    // reading of the question, when there is one, is all that is counted.
    int findContextOfQuestion(const Question& question);
    // Adds the keyword hits of the text to the counts.
    void findContextOfString(const std::optional<std::string>& text);
    // The topic with the most hits so far; ties go to the earlier topic of
    // "Contexts.txt".
    int returnContextFromArray() const;
    void addContextRankToArray(const std::string& topic);

    // The whole-word test, also with the keyword followed by "." or ",", or
    // enclosed in "()" or "{}".
    bool isStringSubStringOfString(const std::string& keyword, const std::optional<std::string>& text) const;
    // Whether the first occurrence of word stands alone between blanks or
    // the ends of the text.
    bool isThisStringSubStringOfThisString(const std::string& word, const std::optional<std::string>& text) const;
    int stringToContextType(const std::string& topic) const;

    const std::vector<std::shared_ptr<QuestionContext>>& rankArray() const { return rankArray_; }

private:
    struct TopicKeywords {
        std::string topic;
        std::vector<std::string> keywords;
    };
    // The topic lists, in the order of "Contexts.txt", read from the bundle
    // once per analysis rather than once per text counted.
    const std::vector<TopicKeywords>& topicKeywords() const;

    std::vector<std::shared_ptr<QuestionContext>> rankArray_;
    mutable std::optional<std::vector<TopicKeywords>> topicKeywords_;
};

}  // namespace quorva
