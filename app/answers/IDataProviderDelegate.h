#pragma once
// An answer provider: one outside service asked one question.
//
// The contract every provider keeps:
// - APIFactory makes it and gives it the question as its delegate; it is
//   asked once, through askQuestion(), which starts the work and returns at
//   once.
// - Later, on the main thread, it reports exactly once to its delegate: an
//   Answer whose sourceAPI it set, or nullptr, with its own source code. With
//   its desperateAnswer flag set it reports through
//   didParseDesperateAnswerResponseFromAPI, otherwise through
//   didParseResponseFromAPI.
// - After setDelegate(nullptr) it reports nothing; after cancelAllOperations()
//   it stops its network and parsing work and reports nothing.
// - It keeps no claim on the Answer it reported.

#include <optional>
#include <string>

namespace quorva {

class IQuestionParserDelegate;

class IDataProviderDelegate {
public:
    virtual ~IDataProviderDelegate() = default;

    virtual void askQuestion(const std::string& question) = 0;
    // Not retained.
    virtual IQuestionParserDelegate* delegate() const = 0;
    virtual void setDelegate(IQuestionParserDelegate* delegate) = 0;

    // Optional messages; the defaults are those of a provider that lacks them.
    // The chat service's conversation id.
    virtual std::optional<std::string> botcustId() const { return std::nullopt; }
    virtual void cancelAllOperations() {}
    virtual bool desperateAnswer() const { return false; }
    virtual void setDesperateAnswer(bool desperate) { (void)desperate; }

    // The app's own chat service answers true: a question it answers needs
    // no chat answer in reserve.
    virtual bool isChatBot() const { return false; }
};

}  // namespace quorva
