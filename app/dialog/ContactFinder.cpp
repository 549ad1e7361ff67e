/*
 * Turns the words of a request into address-book contacts. matchingContactsForStringContactType
 * drives the search: it hands the whole text, then shorter beginnings of it, to
 * exactMatchContactType, and falls back to the phonetic search when none of them finds anybody.
 * The text that hit is stored in each contact as its keyword, which later lets a request cut the
 * name out of its words. Exceptions stop inside the methods, which log them, so a caller sees a
 * failure only as fewer contacts or none.
 */
#include "app/dialog/ContactFinder.h"

#include "app/dialog/AddressManager.h"
#include "app/dialog/Constants.h"
#include "app/dialog/Metaphone.h"
#include "Frameworks/contacts/AddressBook.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/StringUtils.h"

#include <exception>

namespace quorva {

namespace {

// Used for logging only. Two contacts, the second without a name, give "(Anna, (no name))".
std::string namesOf(const ContactWrappers& wrappers)
{
    std::string names = "(";
    for (const std::shared_ptr<ContactWrapper>& wrapper : wrappers) {
        // A size of 1 means that only the opening bracket is there, so no comma is due yet.
        if (names.size() > 1)
            names += ", ";
        names += wrapper->contactName().value_or("(no name)");
    }
    return names + ")";
}

// The wrapper must have been made with the same contactType, because its constructor fills only
// the lists that type asks for.
bool hasWhatTheTypeNeeds(const ContactWrapper& wrapper, int contactType)
{
    if (contactType == ContactWrapper::kPhoneNumbers)
        return !wrapper.phoneNumbers().empty();
    if (contactType == ContactWrapper::kEmailIds)
        return wrapper.emailIds() && !wrapper.emailIds()->empty();
    return false;
}

// The name is put in upper case first, as the spoken text is, so that both sides reach the coder
// in the same form. A missing name gives an empty code.
std::string nameCode(const std::optional<std::string>& name)
{
    return name ? Metaphone::metaphone(foundation::uppercased(*name)) : std::string();
}

}  // namespace

ContactWrappers ContactFinder::matchingContactsForStringContactType(const std::string& text, int contactType)
{
    ContactWrappers found;
    try {
        const std::vector<WordWrapper> words = Constants::wordsInSentence(text);
        // Without words there is nothing to look up, so the address book is not touched.
        if (words.empty())
            return found;
        found = exactMatchContactType(text, contactType);
        // Each round cuts the text where a word starts, going from the last word to the first. In
        // "text my sister please" the words start at 0, 5, 8 and 15, so the fronts are "text my
        // sister ", "text my ", "text " and "". The blank before the cut stays in the front, and
        // so in the keyword. Testing found before last-- ends the loop at the first hit.
        for (std::size_t last = words.size(); found.empty() && last-- > 0;) {
            const std::string front = foundation::substringWithRange(text, {0, words[last].range.location});
            found = exactMatchContactType(front, contactType);
        }
        if (found.empty())
            found = metaphoneSearchWithContactType(text, contactType).value_or(ContactWrappers{});
    } catch (const std::exception& error) {
        APP_LOG("Contact matching exception : %s", error.what());
    }
    return found;
}

ContactWrappers ContactFinder::exactMatchContactType(const std::string& name, int contactType)
{
    ContactWrappers kept;
    try {
        const std::shared_ptr<contacts::AddressBook> book = contacts::AddressBook::create();
        // Only logged: the search does not wait for the answer.
        if (Constants::LatestDevice()) {
            // The callback captures nothing, so it may run after this method has returned.
            book->requestAccess([](bool granted) {
                if (granted)
                    APP_LOG("granted");
            });
        }
        ContactWrappers people;
        for (const contacts::PersonRef& person : book->peopleWithName(name))
            people.push_back(std::make_shared<ContactWrapper>(person, contactType));
        APP_LOG("contacts=%s", namesOf(people).c_str());
        for (const std::shared_ptr<ContactWrapper>& wrapper : people) {
            // The keyword is the exact text searched for, not the contact's name.
            wrapper->setKeyword(name);
            if (hasWhatTheTypeNeeds(*wrapper, contactType))
                kept.push_back(wrapper);
        }
        APP_LOG("Matching contacts : %s", namesOf(kept).c_str());
    } catch (const std::exception& error) {
        APP_LOG("exception : %s", error.what());
    }
    return kept;
}

std::optional<ContactWrappers> ContactFinder::metaphoneSearchWithContactType(const std::string& text, int contactType)
{
    (void)contactType;
    try {
        struct SoundOfName {
            std::shared_ptr<ContactWrapper> contact;
            std::string firstName;
            std::string lastName;
        };
        std::vector<SoundOfName> everyone;
        for (std::shared_ptr<ContactWrapper>& contact : AddressManager::readAddressBook()) {
            // The reference is taken before the shared pointer is moved in the next statement. The
            // person stays alive because the moved pointer, now in the list, still owns the
            // wrapper.
            const contacts::Person& person = *contact->contact();
            everyone.push_back({std::move(contact), nameCode(person.firstName()), nameCode(person.lastName())});
        }

        ContactWrappers matches;
        for (const std::string& piece : foundation::componentsSeparatedByCharacters(foundation::uppercased(text), " \t")) {
            const std::string code = Metaphone::metaphone(piece);
            // A piece without letters sounds like nothing, not like a name without letters.
            if (code.empty())
                continue;
            for (const SoundOfName& person : everyone) {
                // One test covers both names, so a person whose first and last name share the code
                // is added once for this word.
                if (person.firstName == code || person.lastName == code)
                    matches.push_back(person.contact);
            }
        }
        if (matches.empty())
            return std::nullopt;
        return matches;
    } catch (const std::exception& error) {
        APP_LOG("exception : %s", error.what());
        return std::nullopt;
    }
}

}  // namespace quorva
