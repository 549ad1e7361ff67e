/*
 * Fills the lists of an answer record. The plural adders go through the singular ones, so a rule
 * such as skipping missing voice data is kept in one place. Links and related answers are appended
 * as they come, repeats included.
 */
#include "app/answers/Answer.h"

#include "app/answers/Image.h"
#include "Frameworks/foundation/Log.h"

#include <algorithm>

namespace quorva {

Answer::Answer() = default;

Answer::Answer(int sourceAPI) : sourceAPI_(sourceAPI)
{
    // Only construction adds the picture; a later setSourceAPI changes the code and leaves the
    // images alone.
    if (sourceAPI == chatBotAPI) {
        APP_LOG("Answer for Chatbot allocated. Now should show an image");
        addImage(Image::zandrelBotImage());
    }
}

void Answer::movePicturesOfKindFirst(int kind)
{
    // With kind 2, resolutions 1, 2, 3, 2 become 2, 2, 1, 3. The list must hold no null pointers,
    // since the test reads each image.
    std::stable_partition(images_.begin(), images_.end(),
                          [kind](const std::shared_ptr<Image>& image) { return image->resolution() == kind; });
}

void Answer::addImage(const std::shared_ptr<Image>& image)
{
    // Compares pointers, not contents: two separate Image objects for the same picture are both
    // kept.
    if (std::find(images_.begin(), images_.end(), image) == images_.end())
        images_.push_back(image);
}

void Answer::addRelatedAnswer(const std::shared_ptr<Answer>& answer)
{
    relatedAnswers_.push_back(answer);
}

void Answer::addWikiLinkInfo(const std::string& link)
{
    wikiLinks_.push_back(link);
}

void Answer::addOfficialInfo(const std::string& link)
{
    officialLinks_.push_back(link);
}

void Answer::addVoiceData(const std::optional<foundation::Data>& data)
{
    if (data)
        answerdata_.push_back(*data);
}

void Answer::addImages(const std::vector<std::shared_ptr<Image>>& images)
{
    for (const std::shared_ptr<Image>& image : images)
        addImage(image);
}

void Answer::addRelatedAnswers(const std::vector<std::shared_ptr<Answer>>& answers)
{
    for (const std::shared_ptr<Answer>& answer : answers)
        addRelatedAnswer(answer);
}

void Answer::addWikiLinks(const std::vector<std::string>& links)
{
    for (const std::string& link : links)
        addWikiLinkInfo(link);
}

void Answer::addOfficialLinks(const std::vector<std::string>& links)
{
    for (const std::string& link : links)
        addOfficialInfo(link);
}

void Answer::addVoiceDatas(const std::vector<std::optional<foundation::Data>>& datas)
{
    for (const std::optional<foundation::Data>& data : datas)
        addVoiceData(data);
}

}  // namespace quorva
