#pragma once
// Picks the main context for a new utterance: every class named in
// "Contexts.plist" scores the words against its keywords, the best one wins.

#include "app/dialog/Context.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quorva {

class ContextFactory {
public:
    // The question type of a text: 0 knowledge, 1 encyclopedia, 2 chat,
    // 3 places, 4 movies.
    using QuestionClassifier = std::function<int(const std::string& text)>;

    // A new main context, or nullptr when none fits.
    static std::shared_ptr<Context> determineMainContext(const std::string& utterance);

    // Until the answer services install their classifier, every question
    // counts as a knowledge question (what the classifier itself answers for
    // a text no list singles out). nullptr restores that.
    static void setQuestionClassifier(QuestionClassifier classifier);

    // Every context class the app knows, by name; nullptr for an unknown name.
    static const ContextClass* contextClassNamed(std::string_view name);
    // Makes a class defined elsewhere known by its name, as every class of
    // the program is; registering a name twice keeps the first.
    static void registerContextClass(const ContextClass& cls);
};

}  // namespace quorva
