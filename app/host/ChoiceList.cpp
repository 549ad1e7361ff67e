/*
 * Lists what is still open to choose in a contact or music follow-up, in the order of the
 * context's own array.
 */
#include "app/host/ChoiceList.h"

#include "app/dialog/RecepientContext.h"
#include "app/dialog/TrackContext.h"

namespace quorva {

std::vector<std::string> offeredChoices(const Context& followUp)
{
    std::vector<std::string> choices;
    if (const auto* recipients = dynamic_cast<const RecepientContext*>(&followUp); recipients && !recipients->recepient()) {
        // A contact without a name still takes up an entry, so positions in the result match
        // positions in the array.
        for (const std::shared_ptr<ContactWrapper>& contact : recipients->recepientArray())
            choices.push_back(contact->contactName().value_or("(no name)"));
    } else if (const auto* tracks = dynamic_cast<const TrackContext*>(&followUp); tracks && !tracks->songItem()) {
        for (const std::shared_ptr<IMediaItemCollection>& song : tracks->songsArray())
            choices.push_back(song->representativeItemTitle().value_or("(no title)"));
    }
    return choices;
}

}  // namespace quorva
