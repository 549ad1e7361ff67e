#pragma once
// The answer record every provider fills and the dialog engine and the answer
// views read: the text, how the service understood the question, pictures,
// related answers, links, and the code of the service that answered.
//
// Source codes (sourceAPI, and the code of every provider report):
//   0 knowledge engine, 1 encyclopedia, 2 direct-answer service,
//   3, 4, 5 the other chat services, 6 the app's own chat service and canned
//   answers, 7 no answer found (only ever sent by a question), 8 places and
//   movies. After 0 to 2 a question tries its fallbacks.

#include "app/dialog/IAnswer.h"
#include "Frameworks/foundation/Value.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorva {

class Image;

class Answer : public IAnswer {
public:
    static constexpr int knowledgeEngineAPI = 0;
    static constexpr int encyclopediaAPI = 1;
    static constexpr int directAnswerAPI = 2;
    static constexpr int chatBotAPI = 6;
    static constexpr int noAnswerAPI = 7;
    static constexpr int placesAndMoviesAPI = 8;

    Answer();
    // An answer of the app's own chat service (code 6) starts with the chat
    // picture.
    explicit Answer(int sourceAPI);
    ~Answer() override = default;
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;

    // A flag of the record that the answer services never set.
    bool status() const { return status_; }
    void setStatus(bool status) { status_ = status; }
    bool answerIsFake() const override { return answerIsFake_; }
    void setAnswerIsFake(bool fake) { answerIsFake_ = fake; }
    std::optional<std::string> answerString() const override { return answerString_; }
    void setAnswerString(std::optional<std::string> text) { answerString_ = std::move(text); }
    int sourceAPI() const override { return sourceAPI_.load(); }
    void setSourceAPI(int api) override { sourceAPI_.store(api); }
    const std::optional<std::string>& inputInterpretation() const { return inputInterpretation_; }
    void setInputInterpretation(std::optional<std::string> text) { inputInterpretation_ = std::move(text); }
    const std::optional<std::string>& titleStringWiki() const { return titleStringWiki_; }
    void setTitleStringWiki(std::optional<std::string> title) { titleStringWiki_ = std::move(title); }

    const std::vector<foundation::Data>& answerdata() const { return answerdata_; }
    const std::vector<std::shared_ptr<Image>>& images() const { return images_; }
    const std::vector<std::shared_ptr<Answer>>& relatedAnswers() const { return relatedAnswers_; }
    const std::vector<std::string>& wikiLinks() const { return wikiLinks_; }
    const std::vector<std::string>& officialLinks() const { return officialLinks_; }

    // The places of a place answer; nothing for every other answer.
    virtual std::optional<foundation::Array> placesResultArray() const { return std::nullopt; }

    // Moves the pictures of that kind to the front of the list; both groups
    // keep their order.
    void movePicturesOfKindFirst(int kind);
    // An image already in the list is not added again.
    void addImage(const std::shared_ptr<Image>& image);
    void addRelatedAnswer(const std::shared_ptr<Answer>& answer);
    void addWikiLinkInfo(const std::string& link);
    void addOfficialInfo(const std::string& link);
    // Nothing is not added.
    void addVoiceData(const std::optional<foundation::Data>& data);

    void addImages(const std::vector<std::shared_ptr<Image>>& images);
    void addRelatedAnswers(const std::vector<std::shared_ptr<Answer>>& answers);
    void addWikiLinks(const std::vector<std::string>& links);
    void addOfficialLinks(const std::vector<std::string>& links);
    void addVoiceDatas(const std::vector<std::optional<foundation::Data>>& datas);

private:
    bool status_ = false;
    bool answerIsFake_ = false;
    std::optional<std::string> answerString_;
    std::vector<foundation::Data> answerdata_;
    std::vector<std::shared_ptr<Image>> images_;
    std::vector<std::shared_ptr<Answer>> relatedAnswers_;
    std::vector<std::string> wikiLinks_;
    std::vector<std::string> officialLinks_;
    std::atomic<int> sourceAPI_{0};
    std::optional<std::string> inputInterpretation_;
    std::optional<std::string> titleStringWiki_;
};

}  // namespace quorva
