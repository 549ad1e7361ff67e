#pragma once
// Tells what kind of question a text is, from keyword lists in the bundle:
// a place search, movie showtimes, small talk for the chat service, or a
// knowledge question; and whether a text is a plain look-up phrase that suits
// the encyclopedia. The lists are read afresh on every call.
//
// Question types: 0 knowledge, 1 encyclopedia, 2 chat, 3 places, 4 movies.
// questionType never answers 1: questions reach the encyclopedia only as the
// fallback of a knowledge question.

#include <string>

namespace quorva {

class QuestionInterpreter {
public:
    static constexpr int knowledgeQuestion = 0;
    static constexpr int encyclopediaQuestion = 1;
    static constexpr int chatQuestion = 2;
    static constexpr int placeQuestion = 3;
    static constexpr int movieQuestion = 4;

    // Whether the first occurrence of keyword (case ignored) stands alone,
    // with a blank or the end of the text on each side. Only the blank
    // separates: "bar," holds no "bar".
    bool isStringSubStringOfString(const std::string& keyword, const std::string& text) const;
    bool wikipediaCompatible(const std::string& text) const;
    int questionType(const std::string& text) const;

private:
    bool holdsListedKeyword(const char* listName, const std::string& text) const;
    bool holdsChatPhrase(const std::string& phrase, const std::string& text) const;
};

}  // namespace quorva
