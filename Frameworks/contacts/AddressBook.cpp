/*
 * Loads people from a vCard file and searches them by name. The path comes from one shared
 * setting, the file is read whole, and VCardReader turns its text into shared person records.
 * Problems in the text are only logged, so the readable cards still make a book. A search splits
 * both the query and the names with wordsOf(), so the two sides are cut by the same rules.
 */
#include "Frameworks/contacts/AddressBook.h"

#include "Frameworks/contacts/VCardReader.h"
#include "Frameworks/foundation/AtomicFile.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/StringUtils.h"
#include "Frameworks/foundation/StorePathSetting.h"

#include <algorithm>
#include <optional>

namespace contacts {

namespace {

// Built on first use, so it is ready whatever the order in which other static objects are
// initialised.
foundation::StorePathSetting& storePathSetting()
{
    static foundation::StorePathSetting setting("contacts.vcf");
    return setting;
}

std::vector<std::string> wordsOf(std::string_view text)
{
    std::vector<std::string> words;
    for (foundation::WordToken& token : foundation::wordTokens(text))
        words.push_back(std::move(token.word));
    return words;
}

// Anchored ties the match to the start of the name word: "ber" fits "Berg", "erg" does not.
bool beginsWith(const std::string& nameWord, const std::string& word)
{
    const auto options = foundation::StringOptions::CaseInsensitive |
                         foundation::StringOptions::DiacriticInsensitive | foundation::StringOptions::Anchored;
    return foundation::rangeOfString(nameWord, word, options).found();
}

// The order of the words does not matter: "ber an" finds Anna Berg, since each search word is
// tried against both names. A missing name adds no words.
bool nameMatches(const Person& person, const std::vector<std::string>& searchWords)
{
    std::vector<std::string> nameWords = wordsOf(person.firstName().value_or(""));
    for (std::string& word : wordsOf(person.lastName().value_or("")))
        nameWords.push_back(std::move(word));
    return std::all_of(searchWords.begin(), searchWords.end(), [&](const std::string& word) {
        return std::any_of(nameWords.begin(), nameWords.end(),
                           [&](const std::string& nameWord) { return beginsWith(nameWord, word); });
    });
}

}  // namespace

std::shared_ptr<AddressBook> AddressBook::create()
{
    return createFromFile(storePath());
}

std::shared_ptr<AddressBook> AddressBook::createFromFile(const std::string& path)
{
    const std::optional<std::string> contents = foundation::readWholeFile(path);
    // A file that exists but cannot be read also ends here, as an empty book.
    if (!contents) {
        APP_LOG("No address book at %s", path.c_str());
        return std::make_shared<AddressBook>(std::vector<PersonRef>{});
    }
    VCardReadResult result = VCardReader::read(*contents);
    for (const std::string& problem : result.problems)
        APP_LOG("%s: %s", path.c_str(), problem.c_str());
    return std::make_shared<AddressBook>(std::move(result.people));
}

void AddressBook::setStorePath(std::string path)
{
    storePathSetting().set(std::move(path));
}

std::string AddressBook::storePath()
{
    return storePathSetting().path();
}

AddressBook::AddressBook(std::vector<PersonRef> people) : people_(std::move(people)) {}

void AddressBook::requestAccess(const std::function<void(bool granted)>& completion) const
{
    if (completion)
        completion(true);
}

std::vector<PersonRef> AddressBook::peopleWithName(std::string_view text) const
{
    const std::vector<std::string> searchWords = wordsOf(text);
    std::vector<PersonRef> matches;
    // Without this return everybody would match, because all_of is true for an empty list.
    if (searchWords.empty())
        return matches;
    for (const PersonRef& person : people_) {
        if (nameMatches(*person, searchWords))
            matches.push_back(person);
    }
    return matches;
}

}  // namespace contacts
